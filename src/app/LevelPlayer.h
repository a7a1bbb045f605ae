#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

namespace GamePlay::Components {
class SortController;
}
namespace Core::Services::GamePlay {
class GamePlayService;
}

namespace app {

class GameSession;

struct PlaySettings {
    // Stop once this many attempts are decided; none: play on.
    std::optional<int64_t> attempts;
    // The bot plays; without it the levels wait for taps.
    bool bot = true;
    bool fast = true;
    // Frames of the whole run (--frames).
    std::optional<int64_t> frameLimit;
    // The bot gives a level up after this long, so nothing hangs: an hour at
    // 60 frames a second.
    int64_t frameCapPerLevel = 60 * 60 * 60;
    // Set from a signal handler to stop between frames (and to cut a long
    // board filling short).
    const std::atomic<bool>* quit = nullptr;
    // Called before each frame with its number, as the window's keys would
    // act between frames (tests reload a level through it).
    std::function<void(int64_t)> beforeFrame;
};

struct PlayResult {
    // {"seed", "played", "completed", "interrupted", "levels": [...]}, one entry per decided
    // attempt (see PlayLevels).
    nlohmann::json report;
    int64_t frames = 0;
    // False when the game had no levels to play, or the first level's board
    // scene could not be loaded.
    bool started = false;
    // Stopped by `quit` before the asked attempts (or the frame limit) were
    // done; the report says so too ("interrupted").
    bool interrupted = false;
};

// Plays the board alone, without the game's pages (the level checker and
// the board's own tests): after a win the next level loads, after a loss or
// when the moves ran out the same one again, each a moment after the
// result. The game itself goes through its pages (PlayThroughPages).
// A level loaded from outside (the R, N and P keys) ends the attempt being
// played without an entry and starts a new one.
// Every decided attempt adds {"levelNumber", "index", "scene", "result",
// "movesUsed", "moveCount", "fillAttempts", "frames", "seconds",
// "wallSeconds", "initialBoard"} to the report.
PlayResult PlayLevels(GameSession& session, const PlaySettings& settings);

// The start of a run, the same for every player. While it lives, a board
// filling itself (which can take long: a huge garage count) stops as soon
// as `stopping` says so. Begin starts the session and gives its game-play
// service; null when the run is over before it began, stopped already or
// with no levels to play (logged), and `result` says which.
class RunStart {
  public:
    explicit RunStart(std::function<bool()> stopping);
    ~RunStart();
    RunStart(const RunStart&) = delete;
    RunStart& operator=(const RunStart&) = delete;

    Core::Services::GamePlay::GamePlayService* Begin(GameSession& session, PlayResult& result);

  private:
    std::function<bool()> stopping_;
};

// The board as it stands: every lot with its seats' colours, and the
// garages' queues.
nlohmann::json BoardJson(const GamePlay::Components::SortController& board);

// The report without what differs between two runs of the same seed.
nlohmann::json WithoutWallTimes(nlohmann::json report);

}  // namespace app
