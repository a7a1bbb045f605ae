// The board model against the real game: for every shipped level and a few
// seeds, the same moves reach the same boards.
#include <gtest/gtest.h>

#include <random>

#include "app/Game.h"
#include "app/MoveReplayer.h"
#include "puzzle/data/LevelData.h"
#include "puzzle/model/BoardModel.h"
#include "puzzle/model/Solver.h"
#include "puzzle/services/GamePlayService.h"

namespace {

namespace Model = GamePlay::Model;

size_t ShippedLevelCount() {
    std::string error;
    const auto list = GamePlay::Data::LevelDataScriptable::Load(
        app::ResourcesRoot(), Core::Services::GamePlay::GamePlayService::kLevelListName, error);
    return list ? list->levelData.size() : 0;
}

constexpr uint64_t kSeeds[] = {1, 2, 3};
constexpr int kMovesPerGame = 14;

TEST(BoardModelTest, PlaysLikeTheGameMoveByMove) {
    const size_t levels = ShippedLevelCount();
    ASSERT_GT(levels, 1u);
    int compared = 0;
    // Index 1 is the tutorial, whose hands allow only the moves they show.
    for (size_t index = 2; index < levels; ++index) {
        for (uint64_t seed : kSeeds) {
            SCOPED_TRACE("level index " + std::to_string(index) + " seed " + std::to_string(seed));
            app::MoveReplayer game(app::ResourcesRoot(), static_cast<int>(index), seed);
            ASSERT_TRUE(game.Ready());
            const app::BoardSnapshot& start = game.Start();
            ASSERT_EQ(start.error, "");
            const Model::BoardModel model(start.layout, start.stream);
            Model::BoardState state = start.state;
            // Moves picked at random among the legal ones, so the games
            // wander over boards the bot would not reach.
            std::mt19937_64 pick(seed * 7919 + index);
            for (int m = 0; m < kMovesPerGame && !game.Decided(); ++m) {
                const auto moves = model.Moves(state);
                ASSERT_FALSE(moves.empty()) << Model::Describe(start.layout, state);
                const Model::Move move = moves[pick() % moves.size()];
                ASSERT_TRUE(model.Apply(state, move));
                ASSERT_TRUE(game.Play(move)) << "move " << m;
                if (state.outcome == Model::Outcome::Complete || game.Decided()) {
                    EXPECT_EQ(state.outcome == Model::Outcome::Complete,
                              game.Decided() == app::LevelOutcome::Complete)
                        << "after move " << m;
                    break;
                }
                const Model::BoardState real = game.State();
                ASSERT_TRUE(real.SameBoard(state))
                    << "after move " << m << " (" << move.from << " to " << move.to << ")\ngame:\n"
                    << Model::Describe(start.layout, real) << "model:\n"
                    << Model::Describe(start.layout, state);
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 100);
}

}  // namespace

namespace {

// The solver's moves, tapped into the game, clear the board in exactly as
// many moves.
TEST(SolverReplayTest, TheGameClearsTheBoardInTheSolversMoves) {
    const size_t levels = ShippedLevelCount();
    ASSERT_GT(levels, 1u);
    int solved = 0, tried = 0;
    // Every fifth level: the early and the big boards, garages and holes,
    // in a time a test run can spend.
    for (size_t index = 2; index < levels; index += 5) {
        for (uint64_t seed : {uint64_t{1}, uint64_t{2}}) {
            SCOPED_TRACE("level index " + std::to_string(index) + " seed " + std::to_string(seed));
            app::MoveReplayer game(app::ResourcesRoot(), static_cast<int>(index), seed);
            ASSERT_TRUE(game.Ready());
            const app::BoardSnapshot& start = game.Start();
            const Model::BoardModel model(start.layout, start.stream);
            Model::SolveLimits limits;
            limits.maxStates = 1500;
            limits.beamWidth = 60;
            limits.maxSeconds = 1e9;  // states only: the same answer on any machine
            const Model::SolveResult result = Model::Solve(model, start.state, limits);
            ++tried;
            if (result.status != Model::SolveStatus::Fewest &&
                result.status != Model::SolveStatus::Found)
                continue;
            ++solved;
            for (size_t m = 0; m < result.moves.size(); ++m) {
                ASSERT_FALSE(game.Decided()) << "decided before move " << m;
                ASSERT_TRUE(game.Play(result.moves[m])) << "move " << m;
            }
            EXPECT_EQ(game.Decided(), app::LevelOutcome::Complete);
            EXPECT_EQ(game.MovesUsed(), static_cast<int>(result.moves.size()));
        }
    }
    // The small boards are proven, most big ones found by the beam.
    EXPECT_GE(solved * 4, tried * 3) << solved << " of " << tried;
}

}  // namespace
