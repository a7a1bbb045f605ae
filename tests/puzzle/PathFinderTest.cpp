/*
 * Builds small parking boards from text and checks how routes across them are found: walking the
 * lots, searching cell paths, reducing those to waypoints, listing reachable lots and computing
 * road offsets. Build turns strings into nodes, lots and vehicles made by runtime_ and stores the
 * lots in grid_, which the tests then hand to PathFinder and GridUtils. At reads a lot back by
 * group, line and index, so a board has to be built before it is asked for one. Paths are compared
 * as lists of lot pointers, so both identity and order count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "puzzle/board/GridUtils.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/board/PathFinder.h"
#include "puzzle/board/Vehicle.h"

namespace {

using GamePlay::Components::GridUtils;
using GamePlay::Components::ParkingLot;
using GamePlay::Components::PathFinder;
using GamePlay::Components::Vehicle;
using GamePlay::Data::GridData;
using GamePlay::Data::GridGroup;

// Lots made in code, keyed "g l p"; occupied ones get a bare vehicle.
class PathFinderTest : public ::testing::Test {
  protected:
    // The lower flag comes first, so {true, false} in the boards below is a group with just a
    // lower road.
    struct Roads {
        bool lower = true;
        bool upper = false;
    };

    // `layout`: one string per line of each group, 'o' free, 'V' vehicle,
    // 'X' obstacle, 'i' invisible.
    void Build(const std::vector<std::pair<Roads, std::vector<std::string>>>& groups) {
        for (size_t g = 0; g < groups.size(); ++g) {
            GridGroup group;
            group.hasLowerRoad = groups[g].first.lower;
            group.hasUpperRoad = groups[g].first.upper;
            const auto& lines = groups[g].second;
            for (size_t l = 0; l < lines.size(); ++l) {
                GamePlay::Data::GridLine line;
                for (size_t p = 0; p < lines[l].size(); ++p) {
                    const char c = lines[l][p];
                    host::Node* node = runtime_.CreateNode("P");
                    auto* lot = node->AddComponent<ParkingLot>();
                    // The coordinate is group, line, index, the same order At takes. 'V' is a
                    // plain lot here like 'o'; the vehicle placed below is what makes it occupied.
                    lot->Init(c == 'i', c == 'X', false, {int32_t(g), int32_t(l), int32_t(p)});
                    if (c == 'V') {
                        auto* vehicle = runtime_.CreateNode("V")->AddComponent<Vehicle>();
                        lot->PlaceVehicle(vehicle, false);
                    }
                    line.parkingLots.push_back(lot);
                }
                // The line is copied into the group, so it goes in once its lots are complete; the
                // group is stored in grid_ in the same way.
                group.lines.push_back(line);
            }
            grid_.gridGroups.push_back(group);
        }
    }
    ParkingLot* At(int g, int l, int p) const { return GridUtils::LotAt(grid_, g, l, p); }

    host::Runtime runtime_;
    GridData grid_;
};

// Walking the grid in place gives what AllLots copies out: the same lots in
// the same order, gaps (unset lots, empty lines and groups) skipped.
TEST_F(PathFinderTest, LotsWalkedInPlaceAreAllLotsInOrder) {
    // Five lots in the first group and four in the second make nine, free and occupied alike. The
    // list is taken before the gaps go in and stays the reference for the later checks.
    Build({{{true, false}, {"oVo", "Vo"}}, {{true, true}, {"o", "VVo"}}});
    std::vector<ParkingLot*> expected = GridUtils::AllLots(grid_);
    ASSERT_EQ(expected.size(), 9u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), GridUtils::Lots(grid_).begin(),
                           GridUtils::Lots(grid_).end()));

    // Gaps everywhere: at the front, inside and at the end of lines, empty
    // lines and an empty group.
    grid_.gridGroups[0].lines[0].parkingLots.insert(
        grid_.gridGroups[0].lines[0].parkingLots.begin(), nullptr);
    // The order of the edits matters: lines[1] is still "Vo" here, because the empty line goes in
    // front of it in the next step. The null lands between its two lots.
    grid_.gridGroups[0].lines[1].parkingLots.insert(
        grid_.gridGroups[0].lines[1].parkingLots.begin() + 1, nullptr);
    grid_.gridGroups[0].lines.insert(grid_.gridGroups[0].lines.begin() + 1, {});
    // With the empty group in the middle, back() still means the group of "o" and "VVo", so the
    // next two edits put a null at the end of its last line and a line of nulls after it.
    grid_.gridGroups.insert(grid_.gridGroups.begin() + 1, GridGroup{});
    grid_.gridGroups.back().lines.back().parkingLots.push_back(nullptr);
    grid_.gridGroups.back().lines.push_back({{nullptr, nullptr}, false});
    EXPECT_EQ(GridUtils::AllLots(grid_), expected);
    const std::vector<ParkingLot*> walked(GridUtils::Lots(grid_).begin(),
                                          GridUtils::Lots(grid_).end());
    EXPECT_EQ(walked, expected);

    GridData empty;
    EXPECT_TRUE(GridUtils::Lots(empty).begin() == GridUtils::Lots(empty).end());
    // The group and its line are not empty, but they hold just a null, so begin has to skip
    // forward and already equal end.
    empty.gridGroups.push_back(GridGroup{{{{nullptr}, false}}, false, true});
    EXPECT_TRUE(GridUtils::Lots(empty).begin() == GridUtils::Lots(empty).end());
}

TEST_F(PathFinderTest, EveryPathStartsAtTheStartAndEndsAtTheGoal) {
    Build({{{true, true}, {"VoVo", "oVoo", "ooVo"}}});
    // The start holds a vehicle itself, so occupancy must block the other lots but not the one the
    // search leaves from. The IsFree check in the loop also keeps the start from being tried as a
    // goal.
    ParkingLot* start = At(0, 1, 1);
    int reachable = 0;
    for (ParkingLot* goal : GridUtils::AllLots(grid_)) {
        if (!goal->IsFree())
            continue;
        const auto path = PathFinder::FindPath(grid_, start, goal);
        ASSERT_FALSE(path.empty()) << goal->Coord().line << " " << goal->Coord().index;
        EXPECT_EQ(path.front(), start);
        EXPECT_EQ(path.back(), goal);
        // Road cells are null in a cell path; none may be left in what FindPath returns.
        for (ParkingLot* waypoint : path)
            EXPECT_NE(waypoint, nullptr);
        ++reachable;
    }
    // The three lines have 2, 3 and 3 free lots, which makes 8. The count shows that the loop did
    // check goals and did not skip them.
    EXPECT_EQ(reachable, 8);
}

TEST_F(PathFinderTest, WaypointsAreWhereTheVehicleTurns) {
    Build({{{true, false}, {"oooo", "oooo"}}});
    struct Case {
        const char* name;
        int toLine, toIndex;
        std::vector<std::pair<int, int>> expected;  // (line, index)
    };
    const Case cases[] = {
        {"neighbour", 0, 1, {{0, 0}, {0, 1}}},
        {"along the line", 0, 3, {{0, 0}, {0, 3}}},
        {"up then along", 1, 2, {{0, 0}, {1, 0}, {1, 2}}},
    };
    for (const Case& c : cases) {
        const auto path = PathFinder::FindPath(grid_, At(0, 0, 0), At(0, c.toLine, c.toIndex));
        std::vector<std::pair<int, int>> got;
        for (ParkingLot* lot : path)
            got.emplace_back(lot->Coord().line, lot->Coord().index);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

// The vehicle at index 1 and the full second line leave the lower road as the one way from index 0
// to index 3. FindCellPath marks road cells with null, and ReduceToWaypoints removes them, which
// leaves just the two ends.
TEST_F(PathFinderTest, BlockedLineGoesRoundByTheRoad) {
    Build({{{true, false}, {"oVoo", "VVVV"}}});
    const auto cells = PathFinder::FindCellPath(grid_, At(0, 0, 0), At(0, 0, 3));
    ASSERT_FALSE(cells.empty());
    EXPECT_NE(std::find(cells.begin(), cells.end(), nullptr), cells.end());  // road cells
    const auto path = PathFinder::ReduceToWaypoints(cells);
    EXPECT_EQ(path, (std::vector<ParkingLot*>{At(0, 0, 0), At(0, 0, 3)}));
}

// In the second check the goal (0, 1, 1) has the free lot (0, 1, 2) beside it, so its vehicle, not
// a lack of access, leaves the path empty.
TEST_F(PathFinderTest, NoWayGivesNothing) {
    // No roads, the start boxed in by vehicles and an obstacle.
    Build({{{false, false}, {"oVoo", "XVoo"}}});
    EXPECT_TRUE(PathFinder::FindPath(grid_, At(0, 0, 0), At(0, 0, 3)).empty());
    // An occupied goal is never reached.
    EXPECT_TRUE(PathFinder::FindPath(grid_, At(0, 0, 2), At(0, 1, 1)).empty());
}

// The expected answer is worked out with FindPath for each pair of lots, occupied starts included,
// so the two searches have to agree. Vectors are compared, so ReachableLots must also list its
// lots in AllLots order.
TEST_F(PathFinderTest, ReachableLotsAreTheFreeLotsFindPathGetsTo) {
    const std::vector<std::vector<std::pair<Roads, std::vector<std::string>>>> boards = {
        {{{true, true}, {"VoVo", "oVoo", "ooVo"}}},
        {{{false, false}, {"oVoo", "XVoo"}}},
        {{{true, false}, {"oVoo", "VVVV"}}},
        {{{false, false}, {"oioV", "VVoV"}}, {{true, false}, {"ooXo", "VoVV"}}},
    };
    for (size_t b = 0; b < boards.size(); ++b) {
        SCOPED_TRACE("board " + std::to_string(b));
        // Build appends, so the previous board has to go before the next one is made.
        grid_ = {};
        Build(boards[b]);
        int some = 0;
        for (ParkingLot* from : GridUtils::AllLots(grid_)) {
            std::vector<const ParkingLot*> expected;
            for (ParkingLot* to : GridUtils::AllLots(grid_)) {
                const auto path = to->IsFree() ? PathFinder::FindPath(grid_, from, to)
                                               : std::vector<ParkingLot*>{};
                if (!path.empty() && path.back() == to)
                    expected.push_back(to);
            }
            EXPECT_EQ(PathFinder::ReachableLots(grid_, from), expected)
                << "from " << from->Coord().group << " " << from->Coord().line << " "
                << from->Coord().index;
            some += static_cast<int>(expected.size());
        }
        // Two empty lists also compare equal; asking for at least one reachable lot per board
        // keeps the comparison from passing on nothing.
        EXPECT_GT(some, 0);
    }
    // A null start is accepted and gives an empty list.
    EXPECT_TRUE(PathFinder::ReachableLots(grid_, nullptr).empty());
}

// With one line and no roads, index 1 is the sole link between index 0 and index 3, so a path
// exists just when the invisible lot can be crossed. It lies on a straight run and is therefore no
// waypoint.
TEST_F(PathFinderTest, InvisibleLotsAreOpenGround) {
    Build({{{false, false}, {"oioo"}}});
    const auto path = PathFinder::FindPath(grid_, At(0, 0, 0), At(0, 0, 3));
    EXPECT_EQ(path, (std::vector<ParkingLot*>{At(0, 0, 0), At(0, 0, 3)}));
}

// Cell lists are written by hand, so no search takes part. In the last case the run (1, 0, 0), (1,
// 0, 1) lies between two roads, and just its last lot stays. In the case before it, the run ends
// the path, so both its ends stay and the middle lot (1, 0, 1) goes.
TEST_F(PathFinderTest, ReductionDropsPassThroughLotsOfOtherGroups) {
    Build({{{true, false}, {"oooo"}}, {{true, false}, {"oooo"}}, {{true, false}, {"oooo"}}});
    struct Case {
        const char* name;
        std::vector<ParkingLot*> cells;
        std::vector<ParkingLot*> expected;
    };
    const Case cases[] = {
        {"short paths stay", {At(0, 0, 0), At(0, 0, 1)}, {At(0, 0, 0), At(0, 0, 1)}},
        {"roads go", {At(0, 0, 0), nullptr, nullptr, At(0, 0, 3)}, {At(0, 0, 0), At(0, 0, 3)}},
        {"runs keep their ends",
         {At(0, 0, 0), nullptr, At(1, 0, 0), At(1, 0, 1), At(1, 0, 2)},
         {At(0, 0, 0), At(1, 0, 0), At(1, 0, 2)}},
        {"passing through a group",
         {At(0, 0, 0), nullptr, At(1, 0, 0), At(1, 0, 1), nullptr, At(2, 0, 1)},
         {At(0, 0, 0), At(1, 0, 1), At(2, 0, 1)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathFinder::ReduceToWaypoints(c.cells), c.expected) << c.name;
}

// The sign gives the side: the first of three lines is offset down to the lower road, the last one
// up to the upper road, and the middle line has no offset.
TEST_F(PathFinderTest, RoadOffsetsFollowTheRoads) {
    GridGroup single;
    single.lines.resize(1);
    single.hasLowerRoad = true;
    single.hasUpperRoad = true;
    EXPECT_FLOAT_EQ(GridUtils::RoadOffset(single, 0), 1.65f);  // a single line takes the upper road
    GridGroup three;
    three.lines.resize(3);
    three.hasLowerRoad = true;
    three.hasUpperRoad = true;
    EXPECT_FLOAT_EQ(GridUtils::RoadOffset(three, 0), -1.65f);
    EXPECT_FLOAT_EQ(GridUtils::RoadOffset(three, 1), 0.0f);
    EXPECT_FLOAT_EQ(GridUtils::RoadOffset(three, 2), 1.65f);
    // Without the upper road the last line drops to 0; it does not turn to the lower road on the
    // far side of the group.
    three.hasUpperRoad = false;
    EXPECT_FLOAT_EQ(GridUtils::RoadOffset(three, 2), 0.0f);
}

}  // namespace
