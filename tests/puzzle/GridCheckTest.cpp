/*
 * Checks that a board is played only if the level data has the same shape as the scene: groups,
 * lines, lots and garages. A mismatch is found before the fill, so the board stays empty and
 * ignores taps, and the reason names the place and both counts. The last test calls the check
 * directly on a grid made by hand.
 */
#include <gtest/gtest.h>

#include <functional>

#include "BoardFixture.h"
#include "puzzle/board/GridUtils.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/control/FillController.h"
#include "puzzle/control/SortController.h"
#include "puzzle/services/GamePlayService.h"
#include "puzzle/services/ServiceLocator.h"

namespace puzzle_test {
namespace {

using GamePlay::Components::GridUtils;
using host::log::Level;

class GridCheckTest : public BoardTest {};

TEST_F(GridCheckTest, BoardThatDoesNotMatchItsLevelStaysStill) {
    struct Case {
        const char* name;
        std::function<void(BoardLayout&)> spoil;
        const char* reason;
    };
    // Each case changes only the level side of the layout, and the scene keeps its one line of
    // five lots. The reason is a fragment of the full text.
    const Case cases[] = {
        {"lots", [](BoardLayout& s) { s.levelGroups[0].lines[0].pop_back(); },
         "group 0 line 0 has 4 lots in the level data, 5 in the scene"},
        {"lines",
         [](BoardLayout& s) { s.levelGroups[0].lines.push_back(s.levelGroups[0].lines[0]); },
         "group 0 has 2 lines in the level data, 1 in the scene"},
        {"groups", [](BoardLayout& s) { s.levelGroups.push_back(s.levelGroups[0]); },
         "the level data has 2 grid groups, the scene 1"},
        {"garages",
         [](BoardLayout& s) {
             // One entry in the list means one garage, whatever its value. The 2 is its vehicle
             // count and does not appear in the message.
             s.overrideGarageCounts = true;
             s.levelGarageCounts = {2};
         },
         "the level data counts vehicles for 1 garages, the scene has 0"},
    };
    for (const Case& c : cases) {
        // Without this an error logged by the previous case could satisfy the log check.
        log_.Clear();
        BoardLayout layout = ThreeVehicleLine();
        // The level starts as an exact copy of the scene, so the spoiled part is the only
        // difference.
        layout.levelGroups = layout.groups;
        c.spoil(layout);
        LoadBoard(layout);
        ASSERT_NE(Board(), nullptr) << c.name;
        EXPECT_TRUE(Board()->IsInert()) << c.name;
        EXPECT_NE(Board()->RejectReason().find(c.reason), std::string::npos)
            << c.name << ": " << Board()->RejectReason();
        EXPECT_TRUE(log_.Contains(Level::Error, "level 1 (scene Board_T) does not match its board"))
            << c.name;
        for (auto* lot : GridUtils::AllLots(Board()->Grid()))
            EXPECT_TRUE(lot->IsEmpty()) << c.name;  // nothing filled
        // Zero attempts shows that the fill was never started, not that it failed.
        EXPECT_EQ(Board()->Fill()->LastFillAttempts(), 0) << c.name;
        Tap(0, 0, 0);
        EXPECT_EQ(Board()->SelectedLot(), nullptr) << c.name;
        // The next case loads a board of its own, so the services of this one are dropped first.
        Core::Locator::ServiceLocator::Reset();
        gamePlay_.reset();
    }
}

// The counterpart of the cases above: the same layout, left unspoiled, is accepted without a
// reason.
TEST_F(GridCheckTest, MatchingBoardIsPlayed) {
    LoadBoard(ThreeVehicleLine());
    EXPECT_FALSE(Board()->IsInert());
    EXPECT_TRUE(Board()->RejectReason().empty());
    EXPECT_EQ(Lot(0, 0, 3)->Coord(), (GamePlay::Data::LotCoord{0, 0, 3}));
    EXPECT_TRUE(Lot(0, 0, 3)->isEmptyAtStart);
}

TEST(GridCheck, TheSameSceneLotTwiceIsAMismatch) {
    host::Runtime runtime;
    auto* lot = runtime.CreateNode("P")->AddComponent<GamePlay::Components::ParkingLot>();
    GamePlay::Data::GridData grid;
    grid.gridGroups.resize(1);
    grid.gridGroups[0].lines.resize(1);
    // Both entries point to one lot. The level below also has two lots, so all counts agree and
    // only the comparison of the lots themselves can find the fault.
    grid.gridGroups[0].lines[0].parkingLots = {lot, lot};
    GamePlay::Data::LevelData level;
    level.levelDataGridGroups.resize(1);
    level.levelDataGridGroups[0].lines.resize(1);
    level.levelDataGridGroups[0].lines[0].ParkingLots.resize(2);
    const std::string reason =
        GamePlay::Components::SortController::CheckLevelMatchesGrid(level, grid, 0);
    EXPECT_NE(reason.find("group 0 line 0 lot 1 is the same scene lot as group 0 line 0 lot 0"),
              std::string::npos)
        << reason;
}

}  // namespace
}  // namespace puzzle_test
