// The board model's cost: one move played to rest, and a bounded solve, on
// shipped boards filled by the game.
#include <benchmark/benchmark.h>

#include "app/Game.h"
#include "app/MoveReplayer.h"
#include "puzzle/model/BoardModel.h"
#include "puzzle/model/Solver.h"

namespace {

namespace Model = GamePlay::Model;

void BM_ModelMove(benchmark::State& state) {
    app::MoveReplayer game(app::ResourcesRoot(), static_cast<int>(state.range(0)), 1);
    if (!game.Ready()) {
        state.SkipWithError("the level did not come up");
        return;
    }
    const auto& start = game.Start();
    const Model::BoardModel model(start.layout, start.stream);
    const auto moves = model.Moves(start.state);
    size_t i = 0;
    for (auto _ : state) {
        // Each pass starts from a fresh copy of the opening board, so no move lands on top of an
        // earlier one; the copy is part of the measured time.
        Model::BoardState board = start.state;
        // The opening moves are taken in turn and wrap round, so the figure is an average over
        // them rather than the cost of one.
        benchmark::DoNotOptimize(model.Apply(board, moves[i++ % moves.size()]));
    }
}
BENCHMARK(BM_ModelMove)->Arg(5)->Arg(24);

void BM_Solve(benchmark::State& state) {
    app::MoveReplayer game(app::ResourcesRoot(), static_cast<int>(state.range(0)), 1);
    if (!game.Ready()) {
        state.SkipWithError("the level did not come up");
        return;
    }
    const auto& start = game.Start();
    const Model::BoardModel model(start.layout, start.stream);
    Model::SolveLimits limits;
    limits.maxStates = 2000;
    // A limit this long leaves the state cap as the one that counts, so the work done does not
    // hang on the machine's speed.
    limits.maxSeconds = 1e9;
    for (auto _ : state)
        benchmark::DoNotOptimize(Model::Solve(model, start.state, limits));
}
BENCHMARK(BM_Solve)->Arg(5)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace
