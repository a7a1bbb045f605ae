/*
 * Loads boards from small layouts and checks how colours are dealt to the vehicles on the lots and
 * in the garage queues. Each test describes a layout, loads it with a seed or the default one, and
 * reads the seats back through the shared helpers, which see board and queue as one set. The rules
 * under test are that no vehicle starts complete, neighbours share no colour and passengers come
 * in fours. The later tests use layouts that cannot keep these rules and pin down what the
 * fallback keeps, up to a board that is not played.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "BoardFixture.h"
#include "host/scene/SceneManager.h"
#include "puzzle/board/GarageController.h"
#include "puzzle/board/GridUtils.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/board/Vehicle.h"
#include "puzzle/control/FillController.h"
#include "puzzle/control/SortController.h"
#include "puzzle/data/Random.h"
#include "puzzle/services/GamePlayService.h"

namespace puzzle_test {
namespace {

using GamePlay::Components::GridUtils;
using GamePlay::Components::ParkingLot;
using GamePlay::Components::Vehicle;
using host::log::Level;

// Complete means every seat holds the same real colour. Four RED is complete, three RED and a NONE
// is not, and an all-NONE vehicle is ruled out by the first test. The vehicle must have at least
// one seat, because the first colour is read unchecked.
bool StartsComplete(const Vehicle& vehicle) {
    const auto colors = vehicle.SeatColors();
    return colors[0] != ColorType::NONE &&
           std::all_of(colors.begin(), colors.end(), [&](ColorType c) { return c == colors[0]; });
}

// Free seats are left out, since two neighbours with a free seat each would otherwise seem to
// share a colour.
std::set<ColorType> ColoursOf(const Vehicle& vehicle) {
    std::set<ColorType> colours;
    for (ColorType c : vehicle.SeatColors()) {
        if (c != ColorType::NONE)
            colours.insert(c);
    }
    return colours;
}

class FillTest : public BoardTest {
  protected:
    // Every vehicle on the board and in the garages.
    std::vector<Vehicle*> AllVehicles() const {
        // Board vehicles come first in grid order, then each garage's queue from the front. The
        // seed test compares whole lists, so this order must stay stable.
        std::vector<Vehicle*> vehicles;
        for (ParkingLot* lot : GridUtils::AllLots(Board()->Grid())) {
            // Lots may be empty, by layout or because the fill was refused.
            if (lot->GetVehicle())
                vehicles.push_back(lot->GetVehicle());
        }
        for (auto* garage : Board()->Garages()) {
            for (Vehicle* v : garage->Queue())
                vehicles.push_back(v);
        }
        return vehicles;
    }
    // Counts seated passengers per colour over board and garages. A colour nobody wears has no
    // entry at all, so comparing with an exact map also proves that no other colour was dealt.
    std::map<ColorType, int> Passengers() const {
        std::map<ColorType, int> counts;
        for (Vehicle* v : AllVehicles()) {
            for (ColorType c : v->SeatColors()) {
                if (c != ColorType::NONE)
                    counts[c] += 1;
            }
        }
        return counts;
    }
};

// Three lines of four lots give 12 board vehicles, and two garages with two each bring the total
// to 16. Ten units of four passengers make 40, which leaves 24 of the 64 seats free, so the fill
// has room to keep neighbours apart.
BoardLayout GridWithGarages() {
    BoardLayout layout;
    layout.groups = {Line(4, true, true)};
    layout.groups[0].lines.push_back(std::vector<LotFlags>(4));
    layout.groups[0].lines.push_back(std::vector<LotFlags>(4));
    // Each entry is group, line, lot and number of queued vehicles.
    layout.garages = {{0, 0, 0, 2}, {0, 2, 3, 2}};
    layout.colorVariety = 6;
    layout.matchingPassengerCount = 10;
    return layout;
}

class FillRulesTest : public FillTest, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(FillRulesTest, NoVehicleStartsCompleteAndNeighboursShareNoColour) {
    LoadBoard(GridWithGarages(), GetParam());
    // This has to hold before the colours are checked, because the fallback may break the
    // neighbour rule. With it, the checks below would fail for a reason that is not theirs.
    ASSERT_FALSE(Board()->Fill()->LastFillFellBack());
    EXPECT_EQ(AllVehicles().size(), 16u);
    for (Vehicle* v : AllVehicles()) {
        EXPECT_FALSE(StartsComplete(*v));
        EXPECT_GE(v->PassengerCount(), 1);  // everyone got one in the first round
    }
    for (ParkingLot* lot : GridUtils::AllLots(Board()->Grid())) {
        // Every lot of this layout is filled, so the vehicles of both lots are dereferenced
        // without a null check.
        for (ParkingLot* next : GridUtils::AdjacentLots(Board()->Grid(), *lot)) {
            std::set<ColorType> shared;
            const auto mine = ColoursOf(*lot->GetVehicle());
            const auto theirs = ColoursOf(*next->GetVehicle());
            // The intersection needs sorted input, which the two sets provide.
            std::set_intersection(mine.begin(), mine.end(), theirs.begin(), theirs.end(),
                                  std::inserter(shared, shared.begin()));
            EXPECT_TRUE(shared.empty()) << lot->Coord().line << "/" << lot->Coord().index;
        }
    }
    int total = 0;
    for (const auto& [color, count] : Passengers()) {
        // A colour only leaves in full vehicles of four, so any remainder would stay on the board
        // for good.
        EXPECT_EQ(count % 4, 0) << static_cast<int>(color);
        // With a variety of 6 no colour may have a value above 6.
        EXPECT_LE(static_cast<int>(color), 6);
        total += count;
    }
    // Ten units of four: nobody was dropped for lack of a seat.
    EXPECT_EQ(total, 40);
}

// Each value is the seed of one load, so a failing case can be repeated exactly.
INSTANTIATE_TEST_SUITE_P(Seeds, FillRulesTest, ::testing::Values(1, 2, 3, 4, 5, 6));

// Queued vehicles take part in the fill like those on the board: the three of them get passengers
// before they are ever released.
TEST_F(FillTest, GarageVehiclesAreLabelledAndQueued) {
    BoardLayout layout = ThreeVehicleLine();
    layout.garages = {{0, 0, 4, 3}};
    layout.colorVariety = 3;
    layout.matchingPassengerCount = 4;
    LoadBoard(layout);
    auto* garage = Garage(0);
    ASSERT_EQ(garage->Count(), 3u);
    for (Vehicle* v : garage->Queue()) {
        EXPECT_GE(v->PassengerCount(), 1);
        EXPECT_FALSE(StartsComplete(*v));
    }
    EXPECT_NE(VehicleAt(0, 0, 4), nullptr);  // the garage's lot got a board vehicle
}

// Two units would cover only two of the three colours. The fill raises the number to one unit per
// colour, so 12 passengers are seated instead of 8, exactly the seats of three vehicles.
TEST_F(FillTest, FewerUnitsThanColoursStillGiveFourOfEach) {
    BoardLayout layout = ThreeVehicleLine();
    layout.colorVariety = 3;
    layout.matchingPassengerCount = 2;
    LoadBoard(layout);
    EXPECT_EQ(Passengers(), (std::map<ColorType, int>{
                                {ColorType::RED, 4}, {ColorType::BLUE, 4}, {ColorType::GREEN, 4}}));
}

// The refusal comes before anything is placed, so the lots hold no vehicles at all rather than
// vehicles without passengers.
TEST_F(FillTest, TooFewVehiclesIsRefused) {
    BoardLayout layout = ThreeVehicleLine();
    layout.matchingPassengerCount = 4;  // more units than the three vehicles
    LoadBoard(layout);
    EXPECT_TRUE(log_.Contains(
        Level::Error, "Vehicle count should be at least 4 times the matching passenger count"));
    EXPECT_TRUE(AllVehicles().empty());
}

TEST_F(FillTest, OneSeedGivesTheSameBoard) {
    // Reseeds and reloads the scene that is already registered, so only the seed can change the
    // result. Colours are returned by value because each reload replaces the vehicles they were
    // read from.
    auto boardAfterSeed = [this](uint64_t seed) {
        GamePlay::Random::SeedAll(seed);
        runtime_.Scenes().LoadScene("Board_T");
        // One frame has to run after the load before the board is read.
        runtime_.Step(kFrame);
        std::vector<std::vector<ColorType>> colours;
        for (Vehicle* v : AllVehicles())
            colours.push_back(v->SeatColors());
        return colours;
    };
    // Sets up the services and the scene; its own colours are not compared.
    LoadBoard(GridWithGarages(), 42);
    const auto first = boardAfterSeed(42);
    EXPECT_EQ(boardAfterSeed(42), first);
    // Two seeds may happen to give the same board, so it is enough that one of the four differs
    // from the first.
    bool differs = false;
    for (uint64_t seed = 43; seed < 47; ++seed)
        differs = differs || boardAfterSeed(seed) != first;
    EXPECT_TRUE(differs);
}

// Two neighbouring vehicles and one colour: the neighbour rule can never hold.
TEST_F(FillTest, ImpossibleLevelStopsAfterBoundedAttempts) {
    BoardLayout layout;
    layout.groups = {Line(2)};
    layout.colorVariety = 1;
    layout.matchingPassengerCount = 2;
    LoadBoard(layout);
    auto* fill = Board()->Fill();
    // The search must use up its whole budget before it falls back, and then stop.
    EXPECT_EQ(fill->LastFillAttempts(), GamePlay::Components::FillController::kMaxAttempts);
    EXPECT_TRUE(fill->LastFillFellBack());
    EXPECT_TRUE(log_.Contains(Level::Error, "level 1 (scene Board_T)"));
    EXPECT_TRUE(log_.Contains(Level::Error, "found no colour assignment in 10000 attempts"));
    // Still a board to play and to clear: of the eight RED only six find a
    // seat (no vehicle may start complete), and only one vehicle's worth is
    // kept, so RED can still fill a vehicle and leave.
    const auto vehicles = AllVehicles();
    ASSERT_EQ(vehicles.size(), 2u);
    for (Vehicle* v : vehicles)
        EXPECT_FALSE(StartsComplete(*v));
    // No vehicle can hold more than three of the four RED, so both neighbours carry RED here: the
    // fallback gives up the neighbour rule but not the other two.
    EXPECT_EQ(Passengers(), (std::map<ColorType, int>{{ColorType::RED, 4}}));
    EXPECT_TRUE(log_.Contains(Level::Warning, "6 of 8 passenger(s) of RED found a seat"));
    EXPECT_FALSE(Board()->IsInert());
}

// Whatever the fallback keeps, every colour fills whole vehicles.
TEST_F(FillTest, BestEffortKeepsEveryColourInFours) {
    // Which passengers find a seat depends on the seed, so several are tried.
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        BoardLayout layout;
        layout.groups = {Line(3)};
        layout.colorVariety = 2;
        layout.matchingPassengerCount = 3;  // every seat, and neighbours that cannot stay apart
        LoadBoard(layout, seed);
        ASSERT_TRUE(Board()->Fill()->LastFillFellBack()) << seed;
        int total = 0;
        for (const auto& [color, count] : Passengers()) {
            EXPECT_EQ(count % 4, 0) << ToString(color) << " seed " << seed;
            total += count;
        }
        // Zero is also a multiple of four, so an empty board would pass the check above without
        // this one.
        EXPECT_GT(total, 0) << seed;
    }
}

// One vehicle and four RED: the fourth would complete it, and three cannot
// ever leave. Nothing playable is left, so the board stays still.
TEST_F(FillTest, NoClearableAssignmentLeavesTheBoardInert) {
    BoardLayout layout;
    layout.groups = {Line(2)};
    // The second lot stays free, which leaves one vehicle and a place it could drive to.
    layout.groups[0].lines[0][1].empty = true;
    layout.colorVariety = 1;
    layout.matchingPassengerCount = 1;
    LoadBoard(layout);
    EXPECT_TRUE(Board()->IsInert());
    EXPECT_NE(Board()->RejectReason().find("cleared"), std::string::npos)
        << Board()->RejectReason();
    EXPECT_TRUE(log_.Contains(Level::Error, "the board is not played"));
    EXPECT_TRUE(Passengers().empty());
    int moves = 0;
    const auto sub = gamePlay_->MoveMade().Subscribe([&](auto*) { ++moves; });
    // On a live board these two taps would select the vehicle and send it to the free lot, so no
    // selection and no move show that input is ignored.
    Tap(0, 0, 0);
    Tap(0, 0, 1);
    Run(1.0f);
    EXPECT_EQ(Board()->SelectedLot(), nullptr);
    EXPECT_EQ(moves, 0);
}

TEST_F(FillTest, EasyLevelNeedsFewAttempts) {
    LoadBoard(ThreeVehicleLine());
    EXPECT_GE(Board()->Fill()->LastFillAttempts(), 1);
    // Far below the cap of 10000. A jump here means that the search has become much less
    // effective, even if it still succeeds.
    EXPECT_LT(Board()->Fill()->LastFillAttempts(), 100);
    EXPECT_FALSE(Board()->Fill()->LastFillFellBack());
}

}  // namespace
}  // namespace puzzle_test
