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

// Halves of three colours, each pair apart: a move joins one pair at most,
// so a search stopped after the second depth still knows three moves are
// the least.
MadeBoard ThreePairs() {
    return MakeBoard(Drawn({"1.2.3.1.2.3"}, {{1, 1, 0, 0}, {2, 2, 0, 0}, {3, 3, 0, 0}}));
}

SolveResult SolveWithin(const BoardModel& model, const BoardState& start, int64_t states) {
    SolveLimits limits;
    limits.maxSeconds = 1e9;
    limits.maxStates = states;
    return Solve(model, start, limits);
}

TEST(SolverLimitsTest, AWayAsShortAsTheSearchedDepthsAllowIsTheFewest) {
    const MadeBoard made = ThreePairs();
    ASSERT_EQ(made.error, "");
    const BoardModel model(made.layout, std::mt19937_64(1));
    const SolveResult full = SolveWithin(model, made.state, 1000000);
    ASSERT_EQ(full.status, SolveStatus::Fewest);
    ASSERT_EQ(full.moves.size(), 3u);
    EXPECT_EQ(full.lowerBound, static_cast<int>(full.moves.size()));
    // Stopped early at every size: the bound never passes the fewest, and a
    // way no longer than the bound is reported as the fewest.
    int provenEarly = 0;
    for (int64_t states = 2; states < full.statesSeen; ++states) {
        SCOPED_TRACE("states " + std::to_string(states));
        const SolveResult part = SolveWithin(model, made.state, states);
        EXPECT_GE(part.lowerBound, 1);
        EXPECT_LE(part.lowerBound, static_cast<int>(full.moves.size()));
        if (part.status == SolveStatus::Fewest) {
            EXPECT_EQ(part.moves.size(), full.moves.size());
            ++provenEarly;
        } else if (part.status == SolveStatus::Found) {
            EXPECT_GT(static_cast<int>(part.moves.size()), part.lowerBound);
            EXPECT_GE(part.moves.size(), full.moves.size());
        }
        if (!part.moves.empty()) {
            BoardState state = made.state;
            for (const Move& move : part.moves)
                ASSERT_TRUE(model.Apply(state, move));
            EXPECT_EQ(state.outcome, Outcome::Complete);
        }
    }
    // Once the second depth is searched in full, the beam's three moves prove it.
    EXPECT_GT(provenEarly, 0);
}

TEST(SolverLimitsTest, AnUnclearableBoardHasNoBound) {
    const MadeBoard made = MakeBoard(Drawn({"1.2"}, {{1, 1, 1, 0}, {2, 2, 2, 2}}));
    ASSERT_EQ(made.error, "");
    const BoardModel model(made.layout, std::mt19937_64(1));
    const SolveResult result = SolveWithin(model, made.state, 1000);
    EXPECT_EQ(result.status, SolveStatus::NoSolution);
    EXPECT_EQ(result.lowerBound, 0);
}

// The compact keys the search keeps boards in.
TEST(BoardCodecTest, KeysGiveTheBoardBackAndTellBoardsApart) {
    DrawnBoard drawn = Drawn({"1.2x", "3#.."}, {{1, 2, 3, 0}, {12, 12, 0, 0}, {31, 1, 1, 1}});
    drawn.garages.push_back({0, 0, 3, {{4, 4, 0, 0}, {5, 0, 0, 0}}});
    const MadeBoard made = MakeBoard(drawn);
    ASSERT_EQ(made.error, "");
    BoardState state = made.state;
    state.lots[1].complete = true;
    state.lots[1].hasVehicle = true;
    state.lots[1].seats = {7, 7, 7, 7};
    state.garageNext[0] = 1;
    state.draws = 99;
    const BoardCodec codec(made.layout, state);
    // Three bytes a lot, one a garage, one for the outcome.
    EXPECT_EQ(codec.KeySize(), state.lots.size() * 3 + 2);
    std::vector<uint8_t> key(codec.KeySize()), other(codec.KeySize());
    ASSERT_TRUE(codec.Encode(state, key.data()));
    const BoardState back = codec.Decode(key.data(), state.draws);
    EXPECT_TRUE(back.SameBoard(state)) << Describe(made.layout, back);
    EXPECT_EQ(back.draws, 99u);

    // One seat, one flag, the garage or the outcome changed: another key.
    std::vector<BoardState> changed(4, state);
    changed[0].lots[0].seats[2] = 2;
    changed[1].lots[1].complete = false;
    changed[2].garageNext[0] = 2;
    changed[3].outcome = Outcome::Stuck;
    for (const BoardState& c : changed) {
        ASSERT_TRUE(codec.Encode(c, other.data()));
        EXPECT_NE(key, other);
        EXPECT_TRUE(codec.Decode(other.data(), 0).SameBoard(c));
    }
    // A board of another shape is refused.
    BoardState smaller = state;
    smaller.lots.pop_back();
    EXPECT_FALSE(codec.Encode(smaller, other.data()));
}

TEST(BoardCodecTest, ColoursPastFiveBitsTakeAByteASeat) {
    DrawnBoard drawn = Drawn({"1.2"}, {{40, 1, 0, 0}, {1, 40, 0, 0}});
    const MadeBoard made = MakeBoard(drawn);
    ASSERT_EQ(made.error, "");
    const BoardCodec codec(made.layout, made.state);
    EXPECT_EQ(codec.KeySize(), made.state.lots.size() * 5 + 1);
    std::vector<uint8_t> key(codec.KeySize());
    ASSERT_TRUE(codec.Encode(made.state, key.data()));
    EXPECT_TRUE(codec.Decode(key.data(), 0).SameBoard(made.state));
}

}  // namespace
