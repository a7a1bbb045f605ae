/*
 * Plays levels frame by frame on a session's runtime and gathers a JSON entry for each decided
 * attempt. RunStart installs the stop check and starts the session, then PlayLevels loops: notice
 * loads from outside, let the bot act, step the runtime, take the board's first state, note a
 * decision, and after a pause record it and load again. LevelFlow says when an attempt is decided,
 * and its load counter tells the loop's own loads from others.
 */
#include "app/LevelPlayer.h"

#include <chrono>
#include <string>
#include <utility>

#include "app/Autoplayer.h"
#include "app/FramePacer.h"
#include "app/GameSession.h"
#include "app/LevelFlow.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/scene/SceneManager.h"
#include "puzzle/board/GarageController.h"
#include "puzzle/board/GridUtils.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/board/Vehicle.h"
#include "puzzle/control/FillController.h"
#include "puzzle/control/SortController.h"
#include "puzzle/services/GamePlayService.h"

namespace app {

using GamePlay::Components::FillController;
using GamePlay::Components::GridUtils;
using GamePlay::Components::SortController;
using GamePlay::Components::Vehicle;
using nlohmann::json;

namespace {

// A moment after the result, as a result page would take, the next level.
constexpr int64_t kFramesAfterResult = 78;

// Pads to four entries, so a vehicle with two seats gives its two colours and two NONE, and an
// empty lot gives four NONE.
json SeatsJson(const Vehicle* vehicle) {
    json seats = json::array();
    if (vehicle) {
        for (auto colour : vehicle->SeatColors())
            seats.push_back(std::string(GamePlay::Data::ToString(colour)));
    }
    while (seats.size() < 4)
        seats.push_back("NONE");
    return seats;
}

// One attempt being played.
struct Attempt {
    // Moved into the report once recorded, so the attempt must be replaced or the loop left right
    // after.
    json entry;
    int64_t startFrame = 0;
    double startTime = 0;  // the runtime's clock
    std::chrono::steady_clock::time_point wallStart;
    bool boardSeen = false;
    // -1 while undecided; afterwards the frame count at which the decision was seen, from which
    // the pause before the next level is measured.
    int64_t decidedFrame = -1;
};

Attempt NewAttempt(const Core::Services::GamePlay::GamePlayService& service,
                   const host::Runtime& runtime, int64_t frame) {
    Attempt a;
    a.startFrame = frame;
    a.startTime = runtime.Time().time;
    a.wallStart = std::chrono::steady_clock::now();
    const auto& level = service.CurrentLevel();
    // The result stays null until the attempt is decided, and initialBoard stays null when no
    // started board was ever seen.
    a.entry = {{"levelNumber", service.LevelNumber()},
               {"index", service.CurrentLevelIndex()},
               {"scene", level.scene},
               {"result", nullptr},
               {"movesUsed", 0},
               {"moveCount", level.moveCount},
               {"fillAttempts", 0},
               {"frames", 0},
               {"seconds", 0.0},
               {"wallSeconds", 0.0},
               {"initialBoard", nullptr}};
    return a;
}

}  // namespace

json BoardJson(const SortController& board) {
    json lots = json::array();
    for (const auto* lot : GridUtils::AllLots(board.Grid())) {
        const auto& c = lot->Coord();
        lots.push_back({{"group", c.group},
                        {"line", c.line},
                        {"index", c.index},
                        {"blocked", lot->isBlocked},
                        {"obstacle", lot->isObstacle},
                        {"seats", SeatsJson(lot->GetVehicle())}});
    }
    json garages = json::array();
    for (const auto* garage : board.Garages()) {
        // Stays an empty array when there is no garage or no neighbouring lot. A null garage still
        // gets an entry, so positions in the output match those in Garages().
        json neighbour = json::array();
        if (const auto* lot = garage ? garage->NeighborParkingLot() : nullptr)
            neighbour = {lot->Coord().group, lot->Coord().line, lot->Coord().index};
        json vehicles = json::array();
        if (garage) {
            for (const Vehicle* vehicle : garage->Queue())
                vehicles.push_back(SeatsJson(vehicle));
        }
        garages.push_back({{"neighbor", neighbour}, {"vehicles", vehicles}});
    }
    return {{"lots", lots}, {"garages", garages}};
}

// Works on its own copy, so the caller's report keeps its times. A report without levels comes
// back unchanged.
json WithoutWallTimes(json report) {
    if (report.contains("levels")) {
        for (auto& level : report["levels"])
            level.erase("wallSeconds");
    }
    return report;
}

RunStart::RunStart(std::function<bool()> stopping) : stopping_(std::move(stopping)) {
    // The check is set on the class, not on one board, so only one RunStart should live at a time:
    // the end of either would clear it for both. It is in place before Begin starts the session.
    FillController::SetStopCheck(stopping_);
}

RunStart::~RunStart() {
    FillController::SetStopCheck(nullptr);
}

Core::Services::GamePlay::GamePlayService* RunStart::Begin(GameSession& session,
                                                           PlayResult& result) {
    // Tested before the session starts. A null return with interrupted set means stopped early;
    // with both interrupted and started false it means there were no levels.
    if (stopping_()) {
        result.interrupted = true;
        result.report["interrupted"] = true;
        return nullptr;
    }
    session.Start();
    auto* service = session.GamePlay();
    if (!service || !service->HasLevels()) {
        host::log::Error("Nothing to play: the game-play service has no levels");
        return nullptr;
    }
    result.started = true;
    return service;
}

PlayResult PlayLevels(GameSession& session, const PlaySettings& settings) {
    PlayResult result;
    result.report = {{"seed", session.Seed()},
                     {"played", 0},
                     {"completed", 0},
                     {"interrupted", false},
                     {"levels", json::array()}};
    // Copies the pointer out of the settings; a null one means the run is never asked to stop.
    auto stopping = [quit = settings.quit] { return quit && quit->load(); };
    RunStart start(stopping);
    auto* service = start.Begin(session, result);
    if (!service)
        return result;
    host::Runtime& runtime = session.Runtime();
    LevelFlow flow(*service);
    flow.Begin();
    std::optional<Autoplayer> bot;
    if (settings.bot)
        bot.emplace(runtime, session.Seed());

    FramePacer pacer(settings.fast);
    int64_t frame = 0, played = 0, completed = 0;
    Attempt attempt = NewAttempt(*service, runtime, frame);
    // Read after flow.Begin() has counted the first level, so that load is not mistaken for one
    // from outside.
    uint64_t loads = flow.LoadedEvents();
    bool finished = false;
    bool anyBoard = false;
    // A decided attempt goes into the report; true once enough were played.
    auto record = [&] {
        // The counts and the log line come first because the entry is moved away below. With
        // attempts set to 3, the third call is the first to return true; with no limit it always
        // returns false.
        ++played;
        if (attempt.entry["result"] == ToString(LevelOutcome::Complete))
            ++completed;
        host::log::Info("Level {} (index {}): {} after {} moves",
                        attempt.entry["levelNumber"].get<int>(), attempt.entry["index"].get<int>(),
                        attempt.entry["result"].get<std::string>(),
                        attempt.entry["movesUsed"].get<int>());
        result.report["levels"].push_back(std::move(attempt.entry));
        return settings.attempts && played >= *settings.attempts;
    };
    while (!stopping()) {
        // A limit of 100 steps frames 0 to 99. Reaching it counts as finished, not interrupted,
        // and an attempt still undecided or in its pause after the result gets no entry.
        if (settings.frameLimit && frame >= *settings.frameLimit) {
            finished = true;
            break;
        }
        // Runs before the load counter is compared, so a level loaded by this call is noticed in
        // the same pass, before the bot moves.
        if (settings.beforeFrame)
            settings.beforeFrame(frame);
        if (flow.LoadedEvents() != loads) {
            // Someone else loaded a level (a key): an attempt still being
            // played is void, a decided one counts.
            loads = flow.LoadedEvents();
            if (attempt.decidedFrame >= 0) {
                if (record()) {
                    finished = true;
                    break;
                }
            } else {
                host::log::Info(
                    "Level {} was loaded from outside; the attempt at level {} is dropped",
                    service->LevelNumber(), attempt.entry["levelNumber"].get<int>());
            }
            if (bot)
                bot->Reset();
            attempt = NewAttempt(*service, runtime, frame);
        }
        if (bot && !flow.Decided()) {
            // The frame cap is looked at only when the bot is not stuck, so an attempt is given up
            // once. Without a bot neither test runs and the level waits for as long as it takes.
            if (bot->BeforeFrame(flow) == Autoplayer::Status::Stuck) {
                host::log::Warning("Autoplay: no move left on level {}; giving it up",
                                   service->LevelNumber());
                flow.GiveUp();
            } else if (frame - attempt.startFrame >= settings.frameCapPerLevel) {
                host::log::Warning("Autoplay: level {} took too long; giving it up",
                                   service->LevelNumber());
                flow.GiveUp();
            }
        }
        runtime.Step(pacer.Next(runtime));
        // Counted after the step, so everything below sees the number of frames completed.
        ++frame;

        // Right after the board filled itself, before anyone touched it.
        if (!attempt.boardSeen) {
            const SortController* board = SortController::Find(runtime);
            if (board && board->IsStarted() && !board->IsInert()) {
                attempt.boardSeen = true;
                attempt.entry["initialBoard"] = BoardJson(*board);
                if (board->Fill())
                    attempt.entry["fillAttempts"] = board->Fill()->LastFillAttempts();
            }
        }
        // The equality holds on a single frame of each attempt, so the error is logged once and
        // not on every later frame.
        if (!attempt.boardSeen && !flow.Decided() &&
            frame - attempt.startFrame == kFramesForABoard && !SortController::Find(runtime) &&
            !runtime.Scenes().HasPendingLoad()) {
            host::log::Error("Level {}: its board scene {} did not load; {}",
                             attempt.entry["levelNumber"].get<int>(),
                             attempt.entry["scene"].get<std::string>(),
                             !anyBoard ? "nothing to play, stopping"
                             : bot     ? "the bot gives the level up"
                                       : "waiting for another level");
            if (!anyBoard) {
                // Not one board came up: there is nothing to play.
                result.started = false;
                break;
            }
            if (bot)
                flow.GiveUp();
        }
        // Stays true for the rest of the run, so a later level whose scene does not load no longer
        // ends it.
        anyBoard = anyBoard || attempt.boardSeen;
        // Taken once, on the first frame that sees the decision, so moves and times leave out the
        // pause that follows. An attempt begun at frame 100 and decided at 400 reports 300 frames,
        // and the next level loads at 478. A give-up made before the step is picked up here after
        // it.
        if (flow.Decided() && attempt.decidedFrame < 0) {
            attempt.decidedFrame = frame;
            const int64_t frames = frame - attempt.startFrame;
            const std::chrono::duration<double> wall =
                std::chrono::steady_clock::now() - attempt.wallStart;
            attempt.entry["result"] = std::string(ToString(*flow.Decided()));
            attempt.entry["movesUsed"] = flow.MovesUsed();
            attempt.entry["frames"] = frames;
            attempt.entry["seconds"] = runtime.Time().time - attempt.startTime;
            attempt.entry["wallSeconds"] = wall.count();
        }
        if (attempt.decidedFrame >= 0 && frame - attempt.decidedFrame >= kFramesAfterResult) {
            if (record()) {
                finished = true;
                break;
            }
            flow.LoadNext();
            // Takes over the count after the loop's own load; otherwise the next pass would treat
            // it as one from outside and drop the new attempt.
            loads = flow.LoadedEvents();
            if (bot)
                bot->Reset();
            attempt = NewAttempt(*service, runtime, frame);
        }
    }
    result.report["played"] = played;
    result.report["completed"] = completed;
    // A quit that arrives once the asked attempts or the frame limit are done does not mark the
    // run as interrupted.
    result.interrupted = !finished && stopping();
    result.report["interrupted"] = result.interrupted;
    result.frames = frame;
    return result;
}

}  // namespace app
