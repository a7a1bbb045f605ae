// The board's plain decisions, as tables: what a tap does, which way a
// complete vehicle leaves.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "puzzle/board/VehicleExit.h"
#include "puzzle/control/TapDecision.h"

namespace {

using GamePlay::Components::DecideTap;
using GamePlay::Components::TapAction;
using GamePlay::Components::TapFacts;
using GamePlay::Data::ColorType;
namespace VehicleExit = GamePlay::Components::VehicleExit;
using Route = VehicleExit::Route;

// The rows fix which fact wins. Closed input ignores the tap even when a move is ready. Next comes
// a busy lot, which cancels a selection or, without one, does nothing. With a lot selected, a move
// needs its vehicle, an empty target and a path that reaches it; the rows lacking one of these are
// denied. With nothing selected, an occupied lot is selected and an empty one ignored.
TEST(TapDecision, WhatATapDoes) {
    struct Case {
        const char* name;
        // Rows fill these facts by position and all are booleans, so reordering the fields of
        // TapFacts would change what the rows mean without a compile error.
        TapFacts facts;
        TapAction expected;
    };
    // inputOpen, busyLot, selected, selectedHasVehicle, targetEmpty, pathReachesTarget
    const Case cases[] = {
        {"input off", {false, false, false, false, false, false}, TapAction::Ignore},
        {"input off, a move ready", {false, false, true, true, true, true}, TapAction::Ignore},
        {"busy lot, nothing selected", {true, true, false, false, false, false}, TapAction::Ignore},
        {"busy lot cancels the selection",
         {true, true, true, true, false, false},
         TapAction::CancelSelection},
        {"empty reachable lot", {true, false, true, true, true, true}, TapAction::Move},
        {"empty lot out of reach", {true, false, true, true, true, false}, TapAction::Deny},
        {"occupied lot (or the selected one)",
         {true, false, true, true, false, false},
         TapAction::Deny},
        {"selected lot lost its vehicle", {true, false, true, false, true, true}, TapAction::Deny},
        {"a vehicle, nothing selected",
         {true, false, false, false, false, false},
         TapAction::Select},
        {"an empty lot, nothing selected",
         {true, false, false, false, true, false},
         TapAction::Ignore},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideTap(c.facts), c.expected) << c.name;
}

TEST(VehicleExit, WhichRouteAVehicleTakes) {
    struct Case {
        const char* name;
        VehicleExit::Column column;
        Route expected;
    };
    // roadOffset, upperRoad, lowerRoad, clearAbove, clearBelow, line, lineCount, anyDetour
    const Case cases[] = {
        {"on the road line", {-1.65f, false, true, false, false, 0, 1, false}, Route::OwnRoad},
        {"on the upper road line", {1.65f, true, true, false, false, 2, 3, true}, Route::OwnRoad},
        {"inner line, both open, upper half",
         {0, true, true, true, true, 2, 4, false},
         Route::UpperRoad},
        {"inner line, both open, lower half",
         {0, true, true, true, true, 0, 4, false},
         Route::LowerRoad},
        {"inner line, only up open, lower half",
         {0, true, true, true, false, 0, 4, false},
         Route::UpperRoad},
        {"inner line, only down open, upper half",
         {0, true, true, false, true, 3, 5, false},
         Route::LowerRoad},
        {"column clear above but no upper road",
         {0, false, true, true, false, 1, 3, true},
         Route::Detour},
        {"boxed in, a road lot reachable",
         {0, true, true, false, false, 1, 3, true},
         Route::Detour},
        {"boxed in for good", {0, true, true, false, false, 1, 3, false}, Route::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VehicleExit::ChooseRoute(c.column), c.expected) << c.name;
}

TEST(VehicleExit, ShortestDetourTakesTheFirstOnATie) {
    EXPECT_EQ(VehicleExit::ShortestDetour({}), std::nullopt);
    // A length of 0 stands for no path and is passed over, so a list of zeros gives no result,
    // just like an empty list.
    EXPECT_EQ(VehicleExit::ShortestDetour({0, 0}), std::nullopt);
    // The result is an index, not a length: the zero is skipped, 3 beats 4, and the first 3 is at
    // index 2.
    EXPECT_EQ(VehicleExit::ShortestDetour({0, 4, 3, 3}), std::optional<size_t>(2));
    EXPECT_EQ(VehicleExit::ShortestDetour({2, 2}), std::optional<size_t>(0));
}

TEST(VehicleExit, SideAndTurn) {
    // Five lots: 0..2 leave to the left, 3 and 4 to the right.
    EXPECT_FALSE(VehicleExit::ExitsRight(2, 5));
    EXPECT_TRUE(VehicleExit::ExitsRight(3, 5));
    // The middle lot of an odd line goes left, and so does the only lot of a line of one.
    EXPECT_FALSE(VehicleExit::ExitsRight(0, 1));
    // The sign depends on both the side and the road offset: leaving right with a positive offset
    // turns by 90, and changing either one flips it. For a left exit, an offset of 0 turns the
    // same way as a negative one.
    EXPECT_FLOAT_EQ(VehicleExit::ExitTurn(true, 1.65f), 90.0f);
    EXPECT_FLOAT_EQ(VehicleExit::ExitTurn(true, -1.65f), -90.0f);
    EXPECT_FLOAT_EQ(VehicleExit::ExitTurn(false, -1.65f), 90.0f);
    EXPECT_FLOAT_EQ(VehicleExit::ExitTurn(false, 0.0f), 90.0f);
    EXPECT_FLOAT_EQ(VehicleExit::ExitTurn(false, 1.65f), -90.0f);
}

TEST(VehicleExit, OnlyAFullVehicleOfOneColourLeavesWithTheReward) {
    constexpr ColorType R = ColorType::RED;
    constexpr ColorType B = ColorType::BLUE;
    constexpr ColorType _ = ColorType::NONE;
    struct Case {
        std::vector<ColorType> seats;
        bool expected;
    };
    // Equal seats are not enough: four empty ones match each other and still give false, as does a
    // vehicle without seats.
    const Case cases[] = {
        {{R, R, R, R}, true},  {{_, _, _, _}, false}, {{R, R, R, _}, false},
        {{R, R, R, B}, false}, {{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VehicleExit::LeavesFull(c.seats), c.expected) << testing::PrintToString(c.seats);
}

}  // namespace
