// parklane-solve: the solver's fewest moves for every level of a level list,
// per seed, as CSV on stdout, for the level generator (tools/make_levels.py).
//
//     parklane-solve --resources DIR [--seeds N] [--first-seed S]
//                    [--from I] [--to J] [--states N] [--seconds T]
//
// Each board is filled by the game itself (a headless session of that level
// and seed) and solved by the board model, so the counts are the game's.
// Rows: index,seed,status,moves,bound,states (status: fewest, found,
// unsolvable, unknown, or "noboard" when the level did not come up; moves
// empty unless solved; bound: no way through takes fewer moves; states: the
// boards the search kept).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/MoveReplayer.h"
#include "host/core/Log.h"
#include "puzzle/data/LevelData.h"
#include "puzzle/model/Solver.h"
#include "puzzle/services/GamePlayService.h"

namespace {

int Usage(const char* why) {
    std::fprintf(stderr,
                 "parklane-solve: %s\nusage: parklane-solve --resources DIR [--seeds N] "
                 "[--first-seed S] [--from I] [--to J] [--states N] [--seconds T]\n",
                 why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string resources;
    long seeds = 5, firstSeed = 1, from = 1, to = -1, states = 20000;
    double seconds = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return Usage(("missing value after " + arg).c_str());
        const std::string value = argv[++i];
        char* end = nullptr;
        const long number = std::strtol(value.c_str(), &end, 10);
        const bool whole = end && *end == '\0' && !value.empty();
        if (arg == "--resources")
            resources = value;
        else if (arg == "--seconds")
            seconds = std::strtod(value.c_str(), nullptr);
        else if (!whole)
            return Usage((arg + " needs a whole number, not '" + value + "'").c_str());
        else if (arg == "--seeds")
            seeds = number;
        else if (arg == "--first-seed")
            firstSeed = number;
        else if (arg == "--from")
            from = number;
        else if (arg == "--to")
            to = number;
        else if (arg == "--states")
            states = number;
        else
            return Usage(("unknown option '" + arg + "'").c_str());
    }
    if (resources.empty())
        return Usage("--resources is needed");
    host::log::SetLevel("off");
    std::string error;
    const auto list = GamePlay::Data::LevelDataScriptable::Load(
        resources, Core::Services::GamePlay::GamePlayService::kLevelListName, error);
    if (!list) {
        std::fprintf(stderr, "parklane-solve: %s\n", error.c_str());
        return 1;
    }
    const long last = to < 0 ? static_cast<long>(list->levelData.size()) - 1 : to;
    std::printf("index,seed,status,moves,bound,states\n");
    for (long index = std::max(1L, from); index <= last; ++index) {
        for (long k = 0; k < seeds; ++k) {
            const auto seed = static_cast<uint64_t>(firstSeed + k);
            app::MoveReplayer game(resources, static_cast<int>(index), seed);
            if (!game.Ready()) {
                std::printf("%ld,%llu,noboard,,,\n", index, static_cast<unsigned long long>(seed));
                continue;
            }
            const auto& start = game.Start();
            const GamePlay::Model::BoardModel model(start.layout, start.stream);
            GamePlay::Model::SolveLimits limits;
            limits.maxStates = states;
            limits.maxSeconds = seconds;
            const auto result = GamePlay::Model::Solve(model, start.state, limits);
            const bool solved = result.status == GamePlay::Model::SolveStatus::Fewest ||
                                result.status == GamePlay::Model::SolveStatus::Found;
            std::printf("%ld,%llu,%s,%s,%d,%lld\n", index, static_cast<unsigned long long>(seed),
                        GamePlay::Model::ToString(result.status),
                        solved ? std::to_string(result.moves.size()).c_str() : "",
                        result.lowerBound, static_cast<long long>(result.statesSeen));
            std::fflush(stdout);
        }
    }
    return 0;
}
