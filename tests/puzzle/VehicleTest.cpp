#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "Colors.h"
#include "host/core/CompletionSignal.h"
#include "host/core/Node.h"
#include "host/render/Outline.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/board/Passenger.h"
#include "puzzle/board/Seat.h"
#include "puzzle/board/Vehicle.h"
#include "puzzle/control/SortController.h"
#include "puzzle/services/GamePlayService.h"

namespace puzzle_test {
namespace {

using namespace colors;

using GamePlay::Components::Passenger;
using GamePlay::Components::Seat;
using GamePlay::Components::Vehicle;

class VehicleTest : public BoardTest {
  protected:
    void SetUp() override { LoadBoard(ThreeVehicleLine()); }
};

TEST_F(VehicleTest, SortByTypeGathersColoursAtTheFront) {
    struct Case {
        std::vector<ColorType> before;
        std::vector<ColorType> after;
    };
    const Case cases[] = {
        {{B, A, A, C}, {A, A, B, C}}, {{A, B, B, A}, {A, A, B, B}}, {{A, B, A, _}, {A, A, B, _}},
        {{_, _, A, B}, {B, A, _, _}},  // gaps close from the back first
        {{B, A, B, B}, {B, B, B, A}}, {{A, A, A, A}, {A, A, A, A}}, {{_, _, _, _}, {_, _, _, _}},
    };
    for (const Case& c : cases) {
        SetColors(0, 0, 0, c.before);
        Vehicle* vehicle = VehicleAt(0, 0, 0);
        host::Task<void> sort = vehicle->SortByType(true);
        EXPECT_TRUE(sort.IsCompleted());
        EXPECT_EQ(vehicle->SeatColors(), c.after);
    }
}

// The check the drain uses to leave a vehicle out says "moves" exactly when
// the sort itself changes the seats: every seating of up to three colours.
TEST_F(VehicleTest, SortWouldMovePassengersExactlyWhenTheSortChangesSeats) {
    const ColorType options[] = {_, A, B, C};
    int moving = 0;
    for (int code = 0; code < 4 * 4 * 4 * 4; ++code) {
        std::vector<ColorType> seating;
        for (int k = code, i = 0; i < 4; ++i, k /= 4)
            seating.push_back(options[k % 4]);
        SetColors(0, 0, 0, seating);
        Vehicle* vehicle = VehicleAt(0, 0, 0);
        const bool predicted = vehicle->SortWouldMovePassengers();
        host::Task<void> sort = vehicle->SortByType(true);
        ASSERT_TRUE(sort.IsCompleted());
        const bool changed = vehicle->SeatColors() != seating;
        EXPECT_EQ(predicted, changed) << "seating " << code;
        // Sorted seats stay as they are.
        EXPECT_FALSE(vehicle->SortWouldMovePassengers()) << "seating " << code;
        moving += changed ? 1 : 0;
    }
    EXPECT_GT(moving, 0);
    EXPECT_LT(moving, 4 * 4 * 4 * 4);
}

TEST_F(VehicleTest, SortedPassengersHopIntoTheirSeats) {
    SetColors(0, 0, 0, {B, A, A, C});
    Vehicle* vehicle = VehicleAt(0, 0, 0);
    vehicle->SortByType(false).Forget();
    EXPECT_TRUE(vehicle->AnySeatAnimating());
    Run(1.0f);
    EXPECT_FALSE(vehicle->AnySeatAnimating());
    for (Seat* seat : vehicle->Seats()) {
        Passenger* p = seat->GetPassenger();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Node().Parent(), &seat->Node());
        EXPECT_NEAR(glm::distance(p->Node().Position(), seat->Node().Position()), 0, 1e-4f);
        for (host::Node* part : p->Parts())
            EXPECT_EQ(part->Parent(), &p->Node());  // reattached
    }
}

TEST_F(VehicleTest, SortWaitingWhileItsPassengersAreTakenEndsQuietly) {
    SetColors(0, 0, 0, {B, A, A, C});
    SetColors(0, 0, 1, {_, _, _, _});
    Vehicle* vehicle = VehicleAt(0, 0, 0);
    Vehicle* other = VehicleAt(0, 0, 1);
    vehicle->SortByType(false).Forget();  // animating: the next sort waits
    host::Task<void> waiting = vehicle->SortByType(false);
    // A neighbour pulls every passenger away before the wait ends.
    for (size_t i = 0; i < vehicle->Seats().size(); ++i)
        Seat::SwapPassengers(*vehicle->Seats()[i], *other->Seats()[i]);
    Run(1.0f);
    EXPECT_TRUE(waiting.IsCompleted());
    EXPECT_EQ(vehicle->SeatColors(), (std::vector<ColorType>{_, _, _, _}));
}

TEST_F(VehicleTest, CountsAndEmptySeats) {
    SetColors(0, 0, 0, {A, _, B, A});
    Vehicle* vehicle = VehicleAt(0, 0, 0);
    const auto counts = vehicle->CountColors();
    ASSERT_EQ(counts.Size(), 2u);
    EXPECT_EQ(counts[0].first, A);
    EXPECT_EQ(counts[0].second, 2);
    EXPECT_TRUE(vehicle->HasEmptySeat());
    EXPECT_FALSE(vehicle->AllSeatsEmpty());
    SetColors(0, 0, 0, {});
    EXPECT_TRUE(vehicle->AllSeatsEmpty());
}

TEST_F(VehicleTest, UTurnOverTheRoadReversesTheSeats) {
    // Lot 0 to lot 3: the way along the line is blocked by lot 1, so the
    // vehicle goes out onto the road and comes back in facing the other way.
    SetColors(0, 0, 0, {A, B, C, _});
    Vehicle* vehicle = VehicleAt(0, 0, 0);
    Seat* frontBefore = vehicle->Seats()[0];
    Seat* backBefore = vehicle->Seats()[3];
    Passenger* first = frontBefore->GetPassenger();
    const host::Quat partTurn = first->Parts()[0]->Rotation();

    Tap(0, 0, 0);
    Tap(0, 0, 3);
    // The seat list is reversed at once and the passengers swap ends, so
    // they keep their order in the direction of travel.
    EXPECT_EQ(vehicle->Seats()[0], backBefore);
    EXPECT_EQ(vehicle->Seats()[3], frontBefore);
    EXPECT_EQ(vehicle->Seats()[0]->GetPassenger(), first);
    EXPECT_EQ(vehicle->SeatColors(), (std::vector<ColorType>{A, B, C, _}));
    RunUntilIdle();
    EXPECT_EQ(VehicleAt(0, 0, 3), vehicle);
    EXPECT_NEAR(glm::distance(vehicle->Node().Position(), Lot(0, 0, 3)->Node().Position()), 0,
                1e-3f);
    // The vehicle turned round in two quarter turns; its passengers turned
    // round inside it, so in the world they face the way they did.
    const host::Vec3 forward = vehicle->Node().Forward();
    EXPECT_NEAR(forward.z, -1.0f, 1e-3f);
    const host::Quat partNow = first->Parts()[0]->Rotation();
    EXPECT_NEAR(std::abs(glm::dot(partNow, partTurn)), 1.0f, 1e-3f);
    const host::Quat inVehicle = glm::inverse(vehicle->Node().Rotation()) * partNow;
    EXPECT_LT(std::abs(glm::dot(inVehicle, partTurn)), 1e-3f);
}

TEST_F(VehicleTest, SameColourVehicleKeepsItsSeatsOnAUTurn) {
    SetColors(0, 0, 0, {A, A, A, A});
    Vehicle* vehicle = VehicleAt(0, 0, 0);
    Seat* front = vehicle->Seats()[0];
    vehicle->BuildMove(Board()->Grid(), std::make_shared<host::CompletionSignal>(), Lot(0, 0, 0),
                       Lot(0, 0, 3), true, true);
    EXPECT_EQ(vehicle->Seats()[0], front);
}

TEST_F(VehicleTest, SegmentTimeHasAFloor) {
    EXPECT_FLOAT_EQ(Vehicle::SegmentTime(1.0f), 0.25f);
    EXPECT_FLOAT_EQ(Vehicle::SegmentTime(10.0f), 0.85f);
}

TEST_F(VehicleTest, SelectionPulsesAndStopsWhereItStarted) {
    Vehicle* vehicle = VehicleAt(0, 0, 4);
    vehicle->ShowSelected();
    Run(0.1f);
    EXPECT_GT(vehicle->Node().LocalScale().x, 1.0f);
    Run(0.3f);
    vehicle->StopSelected();
    EXPECT_FALSE(vehicle->IsShowingSelected());
    EXPECT_EQ(vehicle->Node().LocalPosition(), (host::Vec3{0, 0, 0}));
    EXPECT_EQ(vehicle->Node().LocalScale(), (host::Vec3{1, 1, 1}));
}

TEST_F(VehicleTest, DeniedShakeEndsBackInPlace) {
    Vehicle* vehicle = VehicleAt(0, 0, 4);
    vehicle->ShakeDenied();
    Run(0.13f);
    EXPECT_NE(vehicle->Node().LocalPosition().z, 0.0f);
    Run(0.3f);
    EXPECT_NEAR(vehicle->Node().LocalPosition().z, 0.0f, 1e-5f);
}

TEST_F(VehicleTest, CompleteVehicleOnTheRoadLineExitsStraight) {
    int rewards = 0;
    const auto sub = gamePlay_->VehicleCompleted().Subscribe([&](auto*, host::Vec3) { ++rewards; });
    SetColors(0, 0, 0, {A, A, A, A});
    Vehicle* vehicle = VehicleAt(0, 0, 0);
    host::Weak<Vehicle> weak(vehicle);
    const host::Vec3 start = vehicle->Node().Position();
    EXPECT_TRUE(Lot(0, 0, 0)->TryCompleteVehicle(Board()->Grid()));
    EXPECT_TRUE(Lot(0, 0, 0)->IsEmpty());
    EXPECT_TRUE(vehicle->isComplete);
    EXPECT_TRUE(vehicle->IsRoofShown());
    EXPECT_TRUE(vehicle->BusTop()->ActiveSelf());
    EXPECT_EQ(Played("VehicleLeavingSound"), 1u);
    EXPECT_EQ(rewards, 1);
    Run(0.4f);
    ASSERT_TRUE(weak.IsLive());
    EXPECT_NEAR(vehicle->Node().Position().z, start.z - 1.65f, 1e-3f);  // out to the road
    Run(0.6f);
    ASSERT_TRUE(weak.IsLive());
    EXPECT_LT(vehicle->Node().Position().x, start.x - 5);  // off to the left
    Run(0.2f);
    EXPECT_FALSE(weak);  // gone once the exit ended
}

TEST_F(VehicleTest, UnfilledVehicleDoesNotLeave) {
    SetColors(0, 0, 0, {A, A, A, _});
    EXPECT_FALSE(Lot(0, 0, 0)->TryCompleteVehicle(Board()->Grid()));
    SetColors(0, 0, 0, {A, A, A, B});
    EXPECT_FALSE(Lot(0, 0, 0)->TryCompleteVehicle(Board()->Grid()));
    EXPECT_NE(VehicleAt(0, 0, 0), nullptr);
    EXPECT_FALSE(VehicleAt(0, 0, 0)->isComplete);
}

class BoxedInVehicleTest : public BoardTest {
  protected:
    void SetUp() override {
        // Two full lines, the lower road only: the middle of the back line
        // has neither a straight way out nor a free lot on the road line.
        BoardLayout layout;
        layout.groups = {Line(3)};
        layout.groups[0].lines.push_back(std::vector<LotFlags>(3));
        layout.colorVariety = 6;
        layout.matchingPassengerCount = 6;
        LoadBoard(layout);
    }
};

TEST_F(BoxedInVehicleTest, StaysWithItsRoofAndLeavesOnceAWayOpens) {
    int rewards = 0;
    const auto sub = gamePlay_->VehicleCompleted().Subscribe([&](auto*, host::Vec3) { ++rewards; });
    SetColors(0, 1, 1, {A, A, A, A});
    Vehicle* vehicle = VehicleAt(0, 1, 1);
    host::Weak<Vehicle> weak(vehicle);
    EXPECT_TRUE(Lot(0, 1, 1)->TryCompleteVehicle(Board()->Grid()));
    EXPECT_EQ(VehicleAt(0, 1, 1), vehicle);  // stays
    EXPECT_TRUE(vehicle->isComplete);
    EXPECT_TRUE(vehicle->IsRoofShown());
    EXPECT_EQ(rewards, 1);
    Run(1.0f);
    EXPECT_TRUE(weak.IsLive());

    EmptyLot(0, 0, 1);  // the lot in front of it empties: a straight way down
    EXPECT_TRUE(Lot(0, 1, 1)->IsEmpty());
    Run(1.5f);
    EXPECT_FALSE(weak);
    EXPECT_EQ(rewards, 1);  // no second reward
}

}  // namespace
}  // namespace puzzle_test
