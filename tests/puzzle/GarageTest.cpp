/*
 * Follows a garage that feeds one lot: its counter, the scale of its queued vehicles and the
 * hand-over when the lot is emptied. Emptying the lot takes the front vehicle out of the queue at
 * once and blocks the lot, and the release event comes only after the drive has played out. The
 * tests step time by hand to look at the states in between.
 */
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "host/core/Node.h"
#include "host/ui/Text.h"
#include "puzzle/board/GarageController.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/board/Seat.h"
#include "puzzle/board/Vehicle.h"
#include "puzzle/control/SortController.h"
#include "puzzle/services/GamePlayService.h"

namespace puzzle_test {
namespace {

using Core::Services::GamePlay::LevelResult;
using GamePlay::Components::GarageController;
using GamePlay::Components::ParkingLot;
using GamePlay::Components::Vehicle;

class GarageTest : public BoardTest {
  protected:
    // The garage serves lot 4 and queues three vehicles, next to the three that start on lots 0, 1
    // and 4.
    void SetUp() override {
        BoardLayout layout = ThreeVehicleLine();
        layout.garages = {{0, 0, 4, 3}};
        layout.colorVariety = 3;
        layout.matchingPassengerCount = 4;
        LoadBoard(layout);
    }
    std::string CountText() { return Garage(0)->VehicleCountText()->text; }
};

TEST_F(GarageTest, ShowsItsQueueWithOnlyTheFrontVehicleVisible) {
    GarageController* garage = Garage(0);
    ASSERT_EQ(garage->Count(), 3u);
    EXPECT_EQ(CountText(), "3");
    // Hidden vehicles already exist at scale zero; they are not created when their turn comes.
    EXPECT_EQ(garage->Queue()[0]->Node().LocalScale(), (host::Vec3{1, 1, 1}));
    EXPECT_EQ(garage->Queue()[1]->Node().LocalScale(), (host::Vec3{0, 0, 0}));
    EXPECT_EQ(garage->Queue()[2]->Node().LocalScale(), (host::Vec3{0, 0, 0}));
}

TEST_F(GarageTest, EmptiedLotGetsTheFrontVehicleAndTheNextOneShows) {
    GarageController* garage = Garage(0);
    ParkingLot* lot = Lot(0, 0, 4);
    // Both pointers are taken before the lot is emptied, because the queue then moves up and index
    // 0 is a different vehicle.
    Vehicle* front = garage->Queue()[0];
    Vehicle* next = garage->Queue()[1];
    int released = 0;
    const auto sub = garage->OnVehicleReleased.Subscribe([&](GarageController*, ParkingLot* at) {
        EXPECT_EQ(at, lot);
        ++released;
    });

    EmptyLot(0, 0, 4);
    // Count and lot change at once, before the vehicle has moved. Code that looks at the lot must
    // therefore check isBlocked too, not just whether it has a vehicle.
    EXPECT_EQ(CountText(), "2");
    EXPECT_EQ(lot->GetVehicle(), front);
    EXPECT_TRUE(lot->isBlocked);  // driving in
    lot->Click();                 // taps on it do nothing meanwhile
    EXPECT_EQ(Board()->SelectedLot(), nullptr);

    Run(0.7f);
    // At 0.7 s the next vehicle is still slightly below full size and nothing is released. The
    // event falls between 0.7 s and 0.9 s.
    EXPECT_NEAR(next->Node().LocalScale().x, 0.9f, 1e-4f);
    EXPECT_EQ(released, 0);
    Run(0.2f);
    EXPECT_EQ(released, 1);  // after the drive and the short settle
    EXPECT_FALSE(lot->isBlocked);
    EXPECT_NEAR(glm::distance(front->Node().Position(), lot->Node().Position()), 0, 1e-3f);
    EXPECT_EQ(garage->Queue()[0], next);
}

TEST_F(GarageTest, LevelIsNotWonWhileAGarageHoldsVehicles) {
    std::vector<LevelResult> results;
    const auto sub = gamePlay_->LevelResultChanged().Subscribe(
        [&](auto*, LevelResult r) { results.push_back(r); });
    // Takes every passenger off the board but leaves the three vehicles, so only the queue stands
    // between this board and a win.
    for (int p : {0, 1, 4})
        SetColors(0, 0, p, {});
    // Drives a vehicle to a free lot so that the board settles again after the change.
    Tap(0, 0, 0);
    Tap(0, 0, 2);
    RunUntilIdle();
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(Board()->ResultReported());
}

TEST_F(GarageTest, RefillingReusesQueuedVehiclesWithFreshLabels) {
    GarageController* garage = Garage(0);
    // A copy, because the result below is bound by reference and could otherwise be compared with
    // itself.
    const std::vector<Vehicle*> before = garage->Queue();
    // A leftover label that the refill has to wipe.
    garage->Queue()[0]->Seats()[0]->colorLabel = ColorType::RED;
    const auto& again = garage->GetVehicles();
    EXPECT_EQ(again, before);
    for (Vehicle* v : again) {
        for (auto* seat : v->Seats())
            EXPECT_EQ(seat->colorLabel, ColorType::NONE);
    }
}

}  // namespace
}  // namespace puzzle_test
