/*
 * Checks how passenger moves between vehicles are planned: which neighbours take part, which
 * colour leads, which seats are taken, and which plan wins. Each test sets seat colours on the
 * board loaded in SetUp, calls one SortPlanner step by itself and reads the SortData it returns;
 * an empty optional means there is nothing to do. No plan is carried out here, so the board
 * changes just through the tests' own edits.
 */
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "Colors.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/board/Seat.h"
#include "puzzle/board/Vehicle.h"
#include "puzzle/control/SortController.h"
#include "puzzle/control/SortPlanner.h"

namespace puzzle_test {
namespace {

using namespace colors;

using GamePlay::Components::ParkingLot;
using GamePlay::Components::SortPlanner;
using GamePlay::Data::SortData;

// Lots 0, 1 and 4 of one line hold vehicles.
class SortPlannerTest : public BoardTest {
  protected:
    void SetUp() override { LoadBoard(ThreeVehicleLine()); }
    // The target must be lot 0, 1 or 4, because its vehicle and seat are dereferenced at once. The
    // source lots are given by hand, so SortPartners plays no part.
    std::optional<SortData> PlanFor(int target, size_t seat, std::vector<ParkingLot*> with) {
        return SortPlanner::ColourPlan(Board()->Grid(), *Lot(0, 0, target),
                                       *VehicleAt(0, 0, target)->Seats()[seat], with);
    }
};

// Two of the four seats already have A, so 4 - 2 = 2 are needed. The neighbour has exactly two A
// seats, which is what makes Fills true.
TEST_F(SortPlannerTest, PullsWhatFillsTheVehicle) {
    SetColors(0, 0, 0, {A, A, _, _});
    SetColors(0, 0, 1, {A, A, B, B});
    auto plan = PlanFor(0, 0, {Lot(0, 0, 1)});
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->color, A);
    EXPECT_EQ(plan->needed, 2);
    EXPECT_EQ(plan->sourceSeats.size(), 2u);
    EXPECT_TRUE(plan->Fills());
    EXPECT_EQ(plan->betterLot, nullptr);
}

// The neighbour could supply the missing colour several times over, but its set of four is
// complete and is not broken up.
TEST_F(SortPlannerTest, NeighbourWithFourOfTheColourIsNeverRobbed) {
    SetColors(0, 0, 0, {A, B, _, _});
    SetColors(0, 0, 1, {A, A, A, A});
    EXPECT_FALSE(PlanFor(0, 0, {Lot(0, 0, 1)}));
}

TEST_F(SortPlannerTest, NothingToTakeIsNoPlan) {
    SetColors(0, 0, 0, {A, A, _, _});
    SetColors(0, 0, 1, {B, B, C, C});
    EXPECT_FALSE(PlanFor(0, 0, {Lot(0, 0, 1)}));
}

// A holds three seats and B one, so the rarer colour is taken, from seat 3, where B sits.
TEST_F(SortPlannerTest, EmptyVehicleTakesTheOddOneOut) {
    SetColors(0, 0, 1, {});
    SetColors(0, 0, 0, {A, A, A, B});
    auto plan = SortPlanner::EmptyVehiclePlan(*Lot(0, 0, 1), {Lot(0, 0, 0)});
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->color, B);
    ASSERT_EQ(plan->sourceSeats.size(), 1u);
    EXPECT_EQ(plan->sourceSeats[0], VehicleAt(0, 0, 0)->Seats()[3]);
    EXPECT_EQ(plan->needed, 3);
    SetColors(0, 0, 0, {A, A, A, A});  // one colour only: nothing to take
    EXPECT_FALSE(SortPlanner::EmptyVehiclePlan(*Lot(0, 0, 1), {Lot(0, 0, 0)}));
}

// Each colour is represented by its first seat. A occurs twice, so seat 1 leads; B and C occur
// once each and follow in seat order, 0 then 3. Seat 2 repeats A and is left out.
TEST_F(SortPlannerTest, LeadSeatsGoMostFrequentFirst) {
    SetColors(0, 0, 0, {B, A, A, C});
    const auto leads = SortPlanner::LeadSeats(*VehicleAt(0, 0, 0));
    const auto& seats = VehicleAt(0, 0, 0)->Seats();
    EXPECT_EQ(leads, (std::vector<GamePlay::Components::Seat*>{seats[1], seats[0], seats[3]}));
}

// A plan fills when it has as many source seats as it needs, so plan(3, 3) wins over plan(2, 1),
// and over plan(1, 1) because it comes earlier. A better lot wins even with one passenger against
// two. In the third case both bring one passenger, so the smaller need, 2 against 3, decides.
TEST_F(SortPlannerTest, ChoiceTakesAFillingPlanElseABetterLotElseTheMostPassengers) {
    auto plan = [](int needed, int sources, ParkingLot* better) {
        SortData d;
        d.needed = needed;
        d.sourceSeats.resize(static_cast<size_t>(sources));
        d.betterLot = better;
        return d;
    };
    ParkingLot* elsewhere = Lot(0, 0, 4);
    struct Case {
        const char* name;
        std::vector<SortData> plans;
        size_t expected;
    };
    const std::vector<Case> cases = {
        {"first fills", {plan(2, 1, nullptr), plan(3, 3, nullptr), plan(1, 1, nullptr)}, 1},
        {"better lot wins", {plan(3, 2, nullptr), plan(3, 1, elsewhere)}, 1},
        {"more passengers", {plan(3, 1, nullptr), plan(2, 1, nullptr)}, 1},
        {"ties keep the first", {plan(2, 1, nullptr), plan(2, 1, nullptr)}, 0},
    };
    for (const Case& c : cases) {
        auto chosen = SortPlanner::Choose(c.plans);
        ASSERT_TRUE(chosen) << c.name;
        const SortData& want = c.plans[c.expected];
        EXPECT_EQ(chosen->needed, want.needed) << c.name;
        EXPECT_EQ(chosen->sourceSeats.size(), want.sourceSeats.size()) << c.name;
        EXPECT_EQ(chosen->betterLot, want.betterLot) << c.name;
    }
    EXPECT_FALSE(SortPlanner::Choose({}));
}

// Lot 4 holds a vehicle too but is not next to lot 1, so it is no partner. Once vehicle 0 is
// marked complete, no neighbour is left.
TEST_F(SortPlannerTest, PartnersLeaveOutEmptyAndCompleteNeighbours) {
    const auto partners = SortPlanner::SortPartners(Board()->Grid(), *Lot(0, 0, 1));
    EXPECT_EQ(partners, std::vector<ParkingLot*>{Lot(0, 0, 0)});  // lot 2 is empty
    VehicleAt(0, 0, 0)->isComplete = true;
    EXPECT_TRUE(SortPlanner::SortPartners(Board()->Grid(), *Lot(0, 0, 1)).empty());
}

}  // namespace
}  // namespace puzzle_test
