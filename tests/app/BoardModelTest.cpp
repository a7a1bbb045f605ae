// The board model against the real game: for every shipped level and a few
// seeds, the same moves reach the same boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "app/Game.h"
#include "app/MoveReplayer.h"
#include "puzzle/data/LevelData.h"
#include "puzzle/model/BoardModel.h"
#include "puzzle/model/Solver.h"
#include "puzzle/services/GamePlayService.h"

namespace {

namespace Model = GamePlay::Model;

size_t ShippedLevels() {
    std::string error;
    const auto list = GamePlay::Data::LevelDataScriptable::Load(
        app::ResourcesRoot(), Core::Services::GamePlay::GamePlayService::kLevelListName, error);
    return list ? list->levelData.size() : 0;
}

constexpr uint64_t kSeeds[] = {1, 2, 3};

// Who sits in which vehicle, complete flags and garages; the order of the
// seats within a vehicle is left out (see the note in the report of the
// board model: the game's seat grouping runs on its own clock).
Model::BoardState Seated(Model::BoardState state) {
    for (auto& lot : state.lots)
        std::sort(lot.seats.begin(), lot.seats.end());
    return state;
}
constexpr int kMovesPerGame = 14;

TEST(BoardModelTest, PlaysLikeTheGameMoveByMove) {
    const size_t levels = ShippedLevels();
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
                ASSERT_TRUE(Seated(real).SameBoard(Seated(state)))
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
