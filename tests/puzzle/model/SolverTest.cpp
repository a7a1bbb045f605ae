// The solver on small boards whose fewest moves are known by hand.
#include <gtest/gtest.h>

#include "puzzle/model/BoardModel.h"
#include "puzzle/model/Solver.h"

namespace {

using namespace GamePlay::Model;

struct Case {
    const char* name;
    DrawnBoard board;
    SolveStatus status;
    size_t moves;  // for Fewest
};

std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
}

DrawnBoard Drawn(std::vector<std::string> rows, std::vector<Seats> vehicles) {
    DrawnBoard board;
    board.rows = std::move(rows);
    board.vehicles = std::move(vehicles);
    return board;
}

DrawnBoard WithGarage(DrawnBoard board, DrawnBoard::Garage garage) {
    board.garages.push_back(std::move(garage));
    return board;
}

class SolverTest : public ::testing::TestWithParam<Case> {};

TEST_P(SolverTest, FindsTheFewestMovesOrSaysWhy) {
    const Case& c = GetParam();
    const MadeBoard made = MakeBoard(c.board);
    ASSERT_EQ(made.error, "");
    const BoardModel model(made.layout, std::mt19937_64(5));
    SolveLimits limits;
    limits.maxSeconds = 1e9;  // bounded by states only: the same answer on any machine
    limits.maxStates = 50000;
    const SolveResult result = Solve(model, made.state, limits);
    EXPECT_EQ(ToString(result.status), std::string(ToString(c.status)));
    if (c.status == SolveStatus::Fewest) {
        ASSERT_EQ(result.moves.size(), c.moves);
        // The moves really clear it.
        BoardState state = made.state;
        for (const Move& move : result.moves)
            ASSERT_TRUE(model.Apply(state, move));
        EXPECT_EQ(state.outcome, Outcome::Complete);
    }
}

// Colours: 1 and 2. One line of lots next to a road below.
INSTANTIATE_TEST_SUITE_P(
    HandMade, SolverTest,
    ::testing::Values(
        // Two vehicles of two and two reds side by side would already have
        // merged; apart, one move brings them together: 1 move.
        Case{"one move joins two halves", Drawn({"1.1"}, {{1, 1, 0, 0}, {1, 1, 0, 0}}),
             SolveStatus::Fewest, 1},
        // Red and blue mixed in two vehicles apart: one move next to each
        // other swaps them into a red and a blue vehicle.
        Case{"one move sorts two mixed vehicles", Drawn({"1..2"}, {{1, 1, 2, 2}, {2, 2, 1, 1}}),
             SolveStatus::Fewest, 1},
        // Two red halves and two blue halves, each pair apart: a move joins
        // one pair, and no single move can join both.
        Case{"two pairs apart take two moves", Drawn({"1.2.1.2"}, {{1, 1, 0, 0}, {2, 2, 0, 0}}),
             SolveStatus::Fewest, 2},
        // The garage holds the second half of the reds: the board vehicle
        // must leave the garage's lot so the garage sends it out next to it.
        Case{"a garage release",
             WithGarage(Drawn({"1.."}, {{1, 1, 0, 0}}), {0, 0, 0, {{1, 1, 0, 0}}}),
             SolveStatus::Fewest, 1},
        // Every lot full and no two neighbours share a colour: nothing moves.
        Case{"a full board cannot be cleared", Drawn({"12"}, {{1, 1, 1, 0}, {2, 2, 2, 0}}),
             SolveStatus::NoSolution, 0},
        // Red in one vehicle only three times, so it never makes four.
        Case{"three of a colour never leave", Drawn({"1.2"}, {{1, 1, 1, 0}, {2, 2, 2, 2}}),
             SolveStatus::NoSolution, 0}));

TEST(SolverLimitsTest, ReportsUnknownWhenTheLimitsRunOut) {
    const MadeBoard made =
        MakeBoard(Drawn({"1.2.3.", "......"}, {{1, 2, 3, 0}, {2, 3, 1, 0}, {3, 1, 2, 0}}));
    ASSERT_EQ(made.error, "");
    const BoardModel model(made.layout, std::mt19937_64(1));
    SolveLimits limits;
    limits.maxSeconds = 1e9;
    limits.maxStates = 3;
    limits.beamWidth = 1;
    limits.maxDepth = 2;
    const SolveResult result = Solve(model, made.state, limits);
    EXPECT_NE(result.status, SolveStatus::Fewest);
    EXPECT_NE(result.status, SolveStatus::NoSolution);
}

}  // namespace
