#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/LevelPlayer.h"

namespace host {
class PointerInput;
}

namespace app {

class GameSession;
class ReportStream;

struct PagePlaySettings {
    // The bot plays (board and pages); without it the player does.
    bool bot = true;
    // Stop once this many level records are written; none: play on.
    std::optional<int64_t> attempts;
    bool fast = true;
    std::optional<int64_t> frameLimit;
    // A level the bot cannot finish is given up after this long.
    int64_t frameCapPerLevel = 60 * 60 * 60;
    const std::atomic<bool>* quit = nullptr;
    // Where the bot's taps go: the display's input, so they reach the UI
    // first as a finger's do. Null: an input of the bot's own.
    host::PointerInput* input = nullptr;
    // Each level record goes here as it ends; none are kept in memory then.
    ReportStream* stream = nullptr;
    // Without a stream: whether the records are kept in the result's report.
    // A run that writes no report keeps only its counts, so a long one does
    // not grow by a record a level.
    bool keepLevels = true;
    // The simulated trackers' log files (the rotated one first), whose
    // events are counted by name for the run summary (none: no counts).
    std::vector<std::filesystem::path> analyticsLogs;
    // Around every frame (the window's keys, the film strip's pictures).
    std::function<void(int64_t frame)> beforeFrame;
    std::function<void(int64_t frame)> afterFrame;
};

// Plays the game as a person does once the game scene's launch has
// finished: the bot taps the board through the input path, and on the win,
// lose and revive pages taps a button its seeded policy chooses; the pages
// grant the money and load the levels. Every level played ends in a record:
// {"levelNumber", "index", "scene", "result", "page", "presses": [{"button",
// "placement", "outcome", "reward"}], "revives", "vehicles", "moneyBefore",
// "moneyAfter", "expectedGrant", "movesUsed", "moveCount", "frames",
// "seconds"}. The summary holds the final balance, the ad counters, the
// language, "zel_newtxui", the analytics events by name, and the balance
// check: the money gained must equal the sum of the records' grants.
PlayResult PlayThroughPages(GameSession& session, const PagePlaySettings& settings);

// Counts the "track" lines of simulated analytics logs by event name; a
// missing file counts nothing, a line that is not JSON is skipped.
nlohmann::json CountAnalyticsEvents(const std::vector<std::filesystem::path>& logs);

}  // namespace app
