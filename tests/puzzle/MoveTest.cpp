#include <gtest/gtest.h>

#include <random>
#include <string>

#include "BoardFixture.h"
#include "Colors.h"
#include "host/physics/Camera.h"
#include "host/physics/PointerInput.h"
#include "puzzle/board/GarageController.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/board/Vehicle.h"
#include "puzzle/control/SortController.h"
#include "puzzle/services/GamePlayService.h"

namespace puzzle_test {
namespace {

using namespace colors;

using Core::Services::GamePlay::LevelResult;
using GamePlay::Components::Vehicle;
using host::log::Level;

class MoveTest : public BoardTest {
  protected:
    void SetUp() override {
        LoadBoard(ThreeVehicleLine());
        subs_.push_back(gamePlay_->MoveMade().Subscribe([this](auto*) { ++moves_; }));
        subs_.push_back(gamePlay_->BoardSettled().Subscribe([this](auto*) { ++settled_; }));
        subs_.push_back(gamePlay_->LevelResultChanged().Subscribe(
            [this](auto*, LevelResult r) { results_.push_back(r); }));
        // Colours that sort nothing, so only the taps change the board.
        SetColors(0, 0, 0, {R, R, B, _});
        SetColors(0, 0, 1, {B, B, R, _});
        SetColors(0, 0, 4, {R, B, _, _});
        haptics_.ClearRecorded();
        log_.Clear();
    }
    size_t Haptic(host::HapticKind kind) const {
        const auto recorded = haptics_.Recorded();
        return static_cast<size_t>(std::count(recorded.begin(), recorded.end(), kind));
    }

    int moves_ = 0;
    int settled_ = 0;
    std::vector<LevelResult> results_;
    std::vector<host::Subscription> subs_;
};

TEST_F(MoveTest, TapOnAVehicleSelectsItAndLightsTheReachableLots) {
    Tap(0, 0, 0);
    EXPECT_EQ(Board()->SelectedLot(), Lot(0, 0, 0));
    EXPECT_TRUE(log_.Contains(Level::Info, "NEW lot selected, and it has vehicle"));
    EXPECT_EQ(Haptic(host::HapticKind::MediumImpact), 1u);
    EXPECT_EQ(Played("ButtonClickedSound"), 1u);
    Vehicle* vehicle = VehicleAt(0, 0, 0);
    EXPECT_FLOAT_EQ(vehicle->OutlineWidth(), 2.7f);
    EXPECT_TRUE(vehicle->IsShowingSelected());
    EXPECT_TRUE(Lot(0, 0, 2)->IsHighlighted());
    EXPECT_TRUE(Lot(0, 0, 3)->IsHighlighted());  // round by the road
    EXPECT_FALSE(Lot(0, 0, 1)->IsHighlighted());
    EXPECT_FALSE(Lot(0, 0, 4)->IsHighlighted());
}

TEST_F(MoveTest, TapOnAnEmptyLotWithNothingSelectedDoesNothing) {
    Tap(0, 0, 2);
    EXPECT_EQ(Board()->SelectedLot(), nullptr);
    EXPECT_TRUE(haptics_.Recorded().empty());
    EXPECT_EQ(moves_, 0);
}

TEST_F(MoveTest, TapOnAReachableEmptyLotMovesTheVehicle) {
    Vehicle* vehicle = VehicleAt(0, 0, 4);
    Tap(0, 0, 4);
    Tap(0, 0, 3);
    EXPECT_TRUE(log_.Contains(Level::Info, "Selected lot is EMPTY, can move towards to the lot"));
    EXPECT_EQ(moves_, 1);
    EXPECT_EQ(Haptic(host::HapticKind::MediumImpact), 2u);
    EXPECT_EQ(Board()->SelectedLot(), nullptr);
    EXPECT_TRUE(Lot(0, 0, 4)->IsEmpty());
    EXPECT_TRUE(Lot(0, 0, 3)->isReserved);
    EXPECT_FALSE(Lot(0, 0, 3)->IsHighlighted());
    EXPECT_FLOAT_EQ(vehicle->OutlineWidth(), 0.0f);
    RunUntilIdle();
    EXPECT_EQ(VehicleAt(0, 0, 3), vehicle);
    EXPECT_FALSE(Lot(0, 0, 3)->isReserved);
    EXPECT_NEAR(glm::distance(vehicle->Node().Position(), Lot(0, 0, 3)->Node().Position()), 0,
                1e-3f);
    EXPECT_EQ(settled_, 1);
    EXPECT_TRUE(results_.empty());
}

TEST_F(MoveTest, TapOnAnOccupiedLotIsDenied) {
    struct Case {
        const char* name;
        int second;
    };
    for (const Case& c : {Case{"other vehicle", 1}, Case{"the selected lot", 0}}) {
        haptics_.ClearRecorded();
        Tap(0, 0, 0);
        Tap(0, 0, c.second);
        EXPECT_EQ(Haptic(host::HapticKind::HeavyImpact), 1u) << c.name;
        EXPECT_TRUE(
            log_.Contains(Level::Info, "Selected lot has another vehicle, cannot move there"));
        EXPECT_EQ(Board()->SelectedLot(), nullptr) << c.name;
        EXPECT_FLOAT_EQ(VehicleAt(0, 0, 0)->OutlineWidth(), 0.0f);
        EXPECT_FALSE(VehicleAt(0, 0, 0)->IsShowingSelected());
        EXPECT_FALSE(Lot(0, 0, 2)->IsHighlighted());
        Run(0.5f);  // the shake plays out
        EXPECT_NEAR(VehicleAt(0, 0, 0)->Node().LocalPosition().z, 0, 1e-5f);
    }
    EXPECT_EQ(moves_, 0);
}

TEST_F(MoveTest, TapOnALotWithAVehicleOnItsWayOnlyCancelsTheSelection) {
    Tap(0, 0, 4);
    Tap(0, 0, 3);  // the vehicle drives to lot 3, which is reserved meanwhile
    Tap(0, 0, 0);  // select another one
    ASSERT_EQ(Board()->SelectedLot(), Lot(0, 0, 0));
    Tap(0, 0, 3);
    EXPECT_EQ(Board()->SelectedLot(), nullptr);
    EXPECT_FLOAT_EQ(VehicleAt(0, 0, 0)->OutlineWidth(), 0.0f);
    EXPECT_FALSE(Lot(0, 0, 2)->IsHighlighted());
    EXPECT_EQ(moves_, 1);
    EXPECT_TRUE(haptics_.Recorded().size() == 3u);  // no feedback for the cancel
    RunUntilIdle();
    EXPECT_NE(VehicleAt(0, 0, 3), nullptr);
}

TEST_F(MoveTest, TapsAreIgnoredWhilePausedOrInputIsOff) {
    gamePlay_->SetPaused(true);
    Tap(0, 0, 0);
    EXPECT_EQ(Board()->SelectedLot(), nullptr);
    gamePlay_->SetPaused(false);
    gamePlay_->SetInputEnabled(false);
    Tap(0, 0, 0);
    EXPECT_EQ(Board()->SelectedLot(), nullptr);
    gamePlay_->SetInputEnabled(true);
    Tap(0, 0, 0);
    EXPECT_EQ(Board()->SelectedLot(), Lot(0, 0, 0));
}

TEST_F(MoveTest, APressOnTheScreenReachesTheLotUnderIt) {
    host::PointerInput input(runtime_);
    host::Camera* camera = host::Camera::Main(runtime_);
    ASSERT_NE(camera, nullptr);
    const host::Vec3 screen = camera->WorldToScreenPoint(Lot(0, 0, 4)->Node().Position());
    EXPECT_TRUE(input.Press({screen.x, screen.y}));
    input.Release({screen.x, screen.y});
    EXPECT_EQ(Board()->SelectedLot(), Lot(0, 0, 4));
}

TEST_F(MoveTest, ArrivalPullsMatchingPassengersAndTheFullVehicleLeaves) {
    // Lot 4 holds two RED, lot 1 two RED and two BLUE: driving to lot 2,
    // next to lot 1, the vehicle pulls both RED and leaves full.
    SetColors(0, 0, 4, {R, R, _, _});
    SetColors(0, 0, 1, {R, R, B, B});
    SetColors(0, 0, 0, {B, B, _, _});
    int rewards = 0;
    const auto sub = gamePlay_->VehicleCompleted().Subscribe([&](auto*, host::Vec3) { ++rewards; });
    host::Weak<Vehicle> mover(VehicleAt(0, 0, 4));
    Tap(0, 0, 4);
    Tap(0, 0, 2);
    RunUntilIdle();
    Run(2.0f);
    EXPECT_FALSE(mover);  // drove off full of RED
    EXPECT_GE(Played("PassengerMoveSound"), 2u);
    // Lot 1 then took the BLUE of lot 0 and left too; the cleared board is
    // reported won exactly once, and the last (empty) vehicle drives off.
    EXPECT_EQ(results_, std::vector<LevelResult>{LevelResult::Complete});
    EXPECT_TRUE(Board()->ResultReported());
    EXPECT_GE(rewards, 2);
    Run(2.0f);
    EXPECT_EQ(results_.size(), 1u);
    EXPECT_EQ(preferences_.GetInt("LastLevel"), 2);
}

TEST_F(MoveTest, BoardSettlesOnlyWhenNoVehicleIsDriving) {
    // Arriving in lot 2, the GREEN vehicle takes the GREEN of lot 1; while
    // those passengers hop, the RED vehicle of lot 0 drives round to lot 3.
    constexpr ColorType G = ColorType::GREEN;
    SetColors(0, 0, 4, {G, G, _, _});
    SetColors(0, 0, 1, {B, B, G, _});
    SetColors(0, 0, 0, {R, R, _, _});
    std::vector<int> inTransit;
    const auto sub = gamePlay_->BoardSettled().Subscribe(
        [&](auto*) { inTransit.push_back(Board()->VehiclesInTransit()); });
    Tap(0, 0, 4);
    Tap(0, 0, 2);
    for (int frame = 0; frame < 600 && !VehicleAt(0, 0, 2); ++frame)
        runtime_.Step(kFrame);
    ASSERT_NE(VehicleAt(0, 0, 2), nullptr);
    Tap(0, 0, 0);
    Tap(0, 0, 3);
    ASSERT_EQ(moves_, 2);
    RunUntilIdle();
    Run(1.0f);
    EXPECT_EQ(ColorsAt(0, 0, 2), (std::vector<ColorType>{G, G, G, _}));
    EXPECT_EQ(ColorsAt(0, 0, 3), (std::vector<ColorType>{R, R, _, _}));
    // Both moves came to rest together: one BoardSettled, with nothing on
    // the road.
    EXPECT_EQ(inTransit, std::vector<int>{0});
}

TEST_F(MoveTest, OneMoveThatSortsSeveralLotsSettlesOnce) {
    // The vehicle driven to lot 2 takes RED from lot 1, which then takes
    // BLUE from lot 0: sorting runs in several drains, the board settles once.
    SetColors(0, 0, 4, {R, R, ColorType::GREEN, _});
    SetColors(0, 0, 1, {R, B, B, _});
    SetColors(0, 0, 0, {B, ColorType::GREEN, ColorType::YELLOW, _});
    Tap(0, 0, 4);
    Tap(0, 0, 2);
    RunUntilIdle();
    Run(1.0f);
    ASSERT_GE(Played("PassengerMoveSound"), 2u);  // something was sorted
    EXPECT_TRUE(results_.empty());
    EXPECT_EQ(moves_, 1);
    EXPECT_EQ(settled_, 1);
}

TEST_F(MoveTest, EmptyVehiclesOfAClearedBoardLeaveWithoutAReward) {
    // RED fills the moved vehicle, BLUE then fills one of lots 0 and 1; the
    // other is empty when the board is cleared and just drives off.
    SetColors(0, 0, 4, {R, R, _, _});
    SetColors(0, 0, 1, {R, R, B, B});
    SetColors(0, 0, 0, {B, B, _, _});
    int rewards = 0;
    const auto sub = gamePlay_->VehicleCompleted().Subscribe([&](auto*, host::Vec3) { ++rewards; });
    host::Weak<Vehicle> first(VehicleAt(0, 0, 0));
    host::Weak<Vehicle> second(VehicleAt(0, 0, 1));
    Tap(0, 0, 4);
    Tap(0, 0, 2);
    RunUntilIdle();
    Run(3.0f);
    ASSERT_EQ(results_, std::vector<LevelResult>{LevelResult::Complete});
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);   // every vehicle drove off
    EXPECT_EQ(rewards, 2);  // RED and BLUE, not the empty one
    EXPECT_EQ(Played("VehicleLeavingSound"), 2u);
}

class RandomTapsTest : public BoardTest, public ::testing::WithParamInterface<uint64_t> {};

// Taps anywhere at any pace: every BoardSettled finds the board at rest,
// comes after a move (never twice for one settling), and the last moves of
// an undecided level are always followed by one.
TEST_P(RandomTapsTest, BoardSettledOnlyAtRestAndOncePerSettling) {
    BoardLayout layout;
    layout.groups = {Line(5, true, true)};
    layout.groups[0].lines.push_back(std::vector<LotFlags>(5));
    layout.groups[0].lines[1][1].empty = true;
    layout.groups[0].lines[1][3].empty = true;
    layout.groups[0].lines[0][2].empty = true;
    layout.garages = {{0, 0, 0, 2}};
    layout.colorVariety = 4;
    layout.matchingPassengerCount = 9;
    LoadBoard(layout, GetParam());
    std::string events;
    int notAtRest = 0;
    std::vector<host::Subscription> subs;
    subs.push_back(gamePlay_->MoveMade().Subscribe([&](auto*) { events += 'M'; }));
    subs.push_back(gamePlay_->BoardSettled().Subscribe([&](auto*) {
        events += 'S';
        if (Board()->VehiclesInTransit() > 0 || !Board()->IsIdle())
            ++notAtRest;
    }));
    std::mt19937 random(static_cast<uint32_t>(GetParam()));
    for (int tap = 0; tap < 400 && !Board()->ResultReported(); ++tap) {
        const int line = static_cast<int>(random() % 2);
        const int index = static_cast<int>(random() % 5);
        Tap(0, line, index);
        Run(static_cast<float>(random() % 40) * kFrame);
    }
    RunUntilIdle();
    Run(1.0f);
    ASSERT_NE(events.find('M'), std::string::npos);
    EXPECT_EQ(notAtRest, 0) << events;
    EXPECT_EQ(events.find("SS"), std::string::npos) << events;
    EXPECT_NE(events.front(), 'S') << events;
    if (!Board()->ResultReported()) {
        EXPECT_EQ(events.back(), 'S') << events;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomTapsTest, ::testing::Values(1, 2, 3, 4));

class StuckBoardTest : public BoardTest {};

TEST_F(StuckBoardTest, FullBoardWithNothingToSortFailsOnce) {
    // Lot 3 starts empty; the garage refills lot 0 once its vehicle drives
    // off to lot 3, and then no lot is free and no colour matches a neighbour.
    BoardLayout layout;
    layout.groups = {Line(4)};
    layout.groups[0].lines[0][3].empty = true;
    layout.garages = {{0, 0, 0, 1}};
    layout.colorVariety = 3;
    layout.matchingPassengerCount = 3;
    LoadBoard(layout);
    std::vector<LevelResult> results;
    const auto sub = gamePlay_->LevelResultChanged().Subscribe(
        [&](auto*, LevelResult r) { results.push_back(r); });
    SetColors(Garage(0)->Queue().at(0), {ColorType::PINK, ColorType::PINK, ColorType::WHITE, _});
    SetColors(0, 0, 0, {R, R, ColorType::PURPLE, _});
    SetColors(0, 0, 1, {B, B, ColorType::YELLOW, _});
    SetColors(0, 0, 2, {ColorType::GREEN, ColorType::GREEN, ColorType::ORANGE, _});
    Tap(0, 0, 0);
    Tap(0, 0, 3);
    RunUntilIdle();
    EXPECT_EQ(results, std::vector<LevelResult>{LevelResult::Fail});
    EXPECT_TRUE(Board()->ResultReported());
    EXPECT_TRUE(gamePlay_->IsPaused());
    EXPECT_FALSE(gamePlay_->IsLevelCompleted());
}

}  // namespace
}  // namespace puzzle_test
