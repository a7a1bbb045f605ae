#include "app/LevelChecker.h"

#include <algorithm>
#include <cstdio>

#include "app/GameSession.h"
#include "app/LevelPlayer.h"
#include "host/device/Preferences.h"
#include "puzzle/data/LevelData.h"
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
        std::vector<double> moves, fills;
        for (int64_t k = 0; k < settings.seeds && !stopping(); ++k) {
            SessionSettings session;
            session.resourcesRoot = settings.resourcesRoot;
            session.seed = settings.firstSeed + static_cast<uint64_t>(k);
            session.preferences = std::make_unique<host::MemoryPreferences>();
            session.startLevel = static_cast<int32_t>(index);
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

bool AnyNeverCompleted(const std::vector<LevelCheck>& checks) {
    return checks.empty() || std::any_of(checks.begin(), checks.end(),
                                         [](const LevelCheck& c) { return c.completed == 0; });
}

}  // namespace app
