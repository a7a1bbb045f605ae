#include "app/LevelChecker.h"

#include <algorithm>
#include <cstdio>

#include "app/GameSession.h"
#include "app/LevelPlayer.h"
#include "app/MoveReplayer.h"
#include "host/device/Preferences.h"
#include "puzzle/data/LevelData.h"
#include "puzzle/model/Solver.h"
#include "puzzle/services/GamePlayService.h"

namespace app {

namespace {

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

std::vector<LevelCheck> CheckLevels(const CheckSettings& settings) {
    using Core::Services::GamePlay::GamePlayService;
    std::string error;
    const auto list = GamePlay::Data::LevelDataScriptable::Load(
        settings.resourcesRoot, GamePlayService::kLevelListName, error);
    if (!list) {
        std::fprintf(stderr, "level check: %s\n", error.c_str());
        return {};
    }
    std::vector<LevelCheck> checks;
    auto stopping = [&] { return settings.quit && settings.quit->load(); };
    for (size_t index = 1; index < list->levelData.size() && !stopping(); ++index) {
        const auto& level = list->levelData[index];
        LevelCheck check;
        check.index = static_cast<int>(index);
        check.scene = level.scene;
        check.colours = level.colorVariety;
        check.vehicles = level.vehicleCount;
        check.moveCount = level.moveCount;
        check.garages = static_cast<int>(level.garageVehicleCounts.size());
        std::vector<double> moves, fills, fewest;
        for (int64_t k = 0; k < settings.seeds && !stopping(); ++k) {
            SessionSettings session;
            session.resourcesRoot = settings.resourcesRoot;
            session.seed = settings.firstSeed + static_cast<uint64_t>(k);
            session.preferences = std::make_unique<host::MemoryPreferences>();
            session.startLevel = static_cast<int32_t>(index);
            if (settings.solve) {
                // The same board the bot gets: same level, same seed.
                MoveReplayer board(settings.resourcesRoot, static_cast<int>(index), session.seed);
                if (board.Ready()) {
                    const auto& start = board.Start();
                    const GamePlay::Model::BoardModel model(start.layout, start.stream);
                    GamePlay::Model::SolveLimits limits;
                    limits.maxStates = settings.solverStates;
                    limits.maxSeconds = settings.solverSeconds;
                    const auto solved = GamePlay::Model::Solve(model, start.state, limits);
                    if (solved.status == GamePlay::Model::SolveStatus::Fewest ||
                        solved.status == GamePlay::Model::SolveStatus::Found)
                        fewest.push_back(static_cast<double>(solved.moves.size()));
                }
            }
            GameSession game(std::move(session));
            PlaySettings play;
            play.attempts = 1;
            play.quit = settings.quit;
            const PlayResult played = PlayLevels(game, play);
            if (played.interrupted)
                break;
            ++check.runs;
            const auto& entries = played.report["levels"];
            if (entries.empty()) {
                check.results.push_back("none");
                continue;
            }
            const auto& entry = entries.front();
            const std::string result = entry["result"].get<std::string>();
            check.results.push_back(result);
            fills.push_back(entry["fillAttempts"].get<double>());
            if (result == "Complete") {
                ++check.completed;
                moves.push_back(entry["movesUsed"].get<double>());
                check.mostMovesUsed = std::max(check.mostMovesUsed, entry["movesUsed"].get<int>());
            }
        }
        check.medianMovesUsed = Median(moves);
        check.medianFillAttempts = Median(fills);
        check.solverAnswers = static_cast<int>(fewest.size());
        if (!fewest.empty())
            check.medianFewest = Median(fewest);
        checks.push_back(std::move(check));
    }
    return checks;
}

std::string FormatChecks(const std::vector<LevelCheck>& checks) {
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line, "%5s  %-15s %7s %8s %5s  %9s  %10s  %8s  %s\n", "level",
                  "scene", "colours", "vehicles", "moves", "completed", "median use", "most use",
                  "fill tries");
    out += line;
    for (const LevelCheck& c : checks) {
        const std::string rate = std::to_string(c.completed) + "/" + std::to_string(c.runs);
        char median[32] = "-", most[32] = "-";
        if (c.completed > 0) {
            std::snprintf(median, sizeof median, "%.1f", c.medianMovesUsed);
            std::snprintf(most, sizeof most, "%d", c.mostMovesUsed);
        }
        std::snprintf(line, sizeof line, "%5d  %-15s %7d %8d %5d  %9s  %10s  %8s  %.0f\n", c.index,
                      c.scene.c_str(), c.colours, c.vehicles, c.moveCount, rate.c_str(), median,
                      most, c.medianFillAttempts);
        out += line;
    }
    return out;
}

std::string DifficultyCsv(const std::vector<LevelCheck>& checks) {
    std::string out =
        "level,scene,colours,vehicles,garages,moveCount,fewest,slack,completion,botMedianMoves\n";
    char line[256];
    for (const LevelCheck& c : checks) {
        char fewest[32] = "", slack[32] = "", bot[32] = "";
        if (c.medianFewest >= 0) {
            std::snprintf(fewest, sizeof fewest, "%g", c.medianFewest);
            std::snprintf(slack, sizeof slack, "%g", c.moveCount - c.medianFewest);
        }
        if (c.completed > 0)
            std::snprintf(bot, sizeof bot, "%g", c.medianMovesUsed);
        const double rate = c.runs > 0 ? static_cast<double>(c.completed) / c.runs : 0;
        std::snprintf(line, sizeof line, "%d,%s,%d,%d,%d,%d,%s,%s,%.2f,%s\n", c.index,
                      c.scene.c_str(), c.colours, c.vehicles, c.garages, c.moveCount, fewest, slack,
                      rate, bot);
        out += line;
    }
    return out;
}

bool AnyNeverCompleted(const std::vector<LevelCheck>& checks) {
    return checks.empty() || std::any_of(checks.begin(), checks.end(),
                                         [](const LevelCheck& c) { return c.completed == 0; });
}

}  // namespace app
