/*
 * Measures how hard each level is by letting the bot play it once per seed and, if asked, solving
 * the same boards on worker threads. CheckLevels runs the sessions one after another on the
 * calling thread and queues a snapshot of each board in a SolvePool; after the last level it
 * collects the answers and folds them into the matching checks. The remaining functions turn those
 * checks into a text table, a CSV and a pass or fail answer. One optional quit flag stops both the
 * bot's loops and the workers.
 */
#include "app/LevelChecker.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "app/GameSession.h"
#include "app/LevelPlayer.h"
#include "app/MoveReplayer.h"
#include "host/device/Preferences.h"
#include "puzzle/data/LevelData.h"
#include "puzzle/model/Solver.h"
#include "puzzle/services/GamePlayService.h"

namespace app {

namespace {

// Takes a copy because it sorts. An odd count gives the middle value, an even one the mean of the
// middle two: 9, 3, 7, 5 sorts to 3, 5, 7, 9 and gives 6. An empty list gives 0, so callers that
// must tell "no data" from zero check for it themselves.
double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One board to solve: a level's filled board for one seed.
struct SolveJob {
    // Needed because jobs finish in any order; it ties a result back to its level.
    size_t check = 0;  // index into the checks
    BoardSnapshot start;
    GamePlay::Model::SolveResult result;
};

// Solves boards on worker threads while the bot plays on the caller's.
// The solver is pure: a job needs nothing but its own snapshot.
class SolvePool {
  public:
    SolvePool(int threads, const GamePlay::Model::SolveLimits& limits,
              const std::atomic<bool>* quit)
        : limits_(limits), quit_(quit) {
        // Threads start in the constructor body, when the mutex, the condition and the queues they
        // use are already constructed.
        for (int i = 0; i < threads; ++i)
            workers_.emplace_back([this] { Work(); });
    }
    // Covers an early exit, as a joinable std::thread must not be destroyed. After an explicit
    // Finish there are no workers left to join, so the second call does no harm.
    ~SolvePool() { Finish(); }
    SolvePool(const SolvePool&) = delete;
    SolvePool& operator=(const SolvePool&) = delete;

    void Add(std::unique_ptr<SolveJob> job) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            waiting_.push_back(std::move(job));
        }
        wake_.notify_one();
    }
    // Waits for every job added; the solved ones in the order they ended.
    std::vector<std::unique_ptr<SolveJob>> Finish() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Set under the mutex so that a worker cannot miss it between testing its wait
            // condition and going to sleep.
            closed_ = true;
        }
        wake_.notify_all();
        // Once the workers are joined nothing else touches `done_`, which is why it is moved out
        // below without the lock.
        for (std::thread& worker : workers_)
            worker.join();
        workers_.clear();
        return std::move(done_);
    }

  private:
    void Work() {
        for (;;) {
            std::unique_ptr<SolveJob> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return closed_ || !waiting_.empty(); });
                // Closing alone does not end a worker: it keeps taking jobs until the queue is
                // empty. The quit flag does end it, leaving queued jobs unsolved, so Finish may
                // return fewer jobs than were added. The flag is read between jobs here, not
                // during a solve.
                if (waiting_.empty() || (quit_ && quit_->load()))
                    return;
                job = std::move(waiting_.front());
                waiting_.pop_front();
            }
            // Solving runs outside the lock, so workers solve in parallel; the job belongs to this
            // thread alone until it is pushed to `done_`.
            const GamePlay::Model::BoardModel model(job->start.layout, job->start.stream);
            job->result = GamePlay::Model::Solve(model, job->start.state, limits_);
            std::lock_guard<std::mutex> lock(mutex_);
            done_.push_back(std::move(job));
        }
    }

    const GamePlay::Model::SolveLimits limits_;
    const std::atomic<bool>* quit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::unique_ptr<SolveJob>> waiting_;
    std::vector<std::unique_ptr<SolveJob>> done_;
    bool closed_ = false;
    std::vector<std::thread> workers_;
};

int SolverThreads(int asked) {
    if (asked > 0)
        return asked;
    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1 thread,
    // and 16 cores give 4.
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, 4u));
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
    std::unique_ptr<SolvePool> pool;
    if (settings.solve) {
        GamePlay::Model::SolveLimits limits;
        limits.maxStates = settings.solverStates;
        limits.maxSeconds = settings.solverSeconds;
        pool = std::make_unique<SolvePool>(SolverThreads(settings.solverThreads), limits,
                                           settings.quit);
    }
    // Starts at 1, so entry 0 of the list is never checked; a list of 21 entries gives levels 1 to
    // 20.
    for (size_t index = 1; index < list->levelData.size() && !stopping(); ++index) {
        const auto& level = list->levelData[index];
        LevelCheck check;
        check.index = static_cast<int>(index);
        check.scene = level.scene;
        check.colours = level.colorVariety;
        check.vehicles = level.vehicleCount;
        check.moveCount = level.moveCount;
        check.garages = static_cast<int>(level.garageVehicleCounts.size());
        std::vector<double> moves, fills;
        for (int64_t k = 0; k < settings.seeds && !stopping(); ++k) {
            SessionSettings session;
            session.resourcesRoot = settings.resourcesRoot;
            // Consecutive seeds: firstSeed 100 with 3 seeds plays 100, 101 and 102.
            session.seed = settings.firstSeed + static_cast<uint64_t>(k);
            // Fresh in-memory preferences for each run, so no progress carries over from one seed
            // or level to the next.
            session.preferences = std::make_unique<host::MemoryPreferences>();
            session.startLevel = static_cast<int32_t>(index);
            if (pool) {
                // The same board the bot gets: same level, same seed.
                MoveReplayer board(settings.resourcesRoot, static_cast<int>(index), session.seed);
                if (board.Ready()) {
                    auto job = std::make_unique<SolveJob>();
                    // This level's check is not in the vector yet, so the current size is the
                    // index it will get. That holds because the push after the seed loop also
                    // happens when the loop breaks off.
                    job->check = checks.size();
                    job->start = board.Start();
                    pool->Add(std::move(job));
                }
            }
            GameSession game(std::move(session));
            PlaySettings play;
            play.attempts = 1;
            play.quit = settings.quit;
            const PlayResult played = PlayLevels(game, play);
            // An interrupted run is not counted; the level keeps the figures of its earlier seeds.
            if (played.interrupted)
                break;
            ++check.runs;
            const auto& entries = played.report["levels"];
            if (entries.empty()) {
                // A run without a level entry still counts in `runs`, which lowers the completion
                // rate, but adds nothing to the medians.
                check.results.push_back("none");
                continue;
            }
            const auto& entry = entries.front();
            const std::string result = entry["result"].get<std::string>();
            check.results.push_back(result);
            // Fill attempts are sampled from failed runs too, while moves are taken from completed
            // ones only.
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
    if (pool) {
        std::vector<std::vector<double>> fewest(checks.size()), bounds(checks.size());
        // Blocks until the workers are done, so it comes after the last bot run, when no more jobs
        // can be added.
        for (const auto& job : pool->Finish()) {
            using GamePlay::Model::SolveStatus;
            const auto& r = job->result;
            LevelCheck& check = checks[job->check];
            if (r.status == SolveStatus::Fewest || r.status == SolveStatus::Found) {
                fewest[job->check].push_back(static_cast<double>(r.moves.size()));
                ++check.solverAnswers;
            }
            // Proven answers are a subset of `solverAnswers`: a Found result counts there but not
            // here.
            check.provenFewest += r.status == SolveStatus::Fewest ? 1 : 0;
            // Every solved job gives a lower bound, even one that ended without a solution.
            bounds[job->check].push_back(r.lowerBound);
        }
        for (size_t i = 0; i < checks.size(); ++i) {
            // With no answer the field keeps its initial value, which lets DifficultyCsv tell
            // "unknown" from a real median.
            if (!fewest[i].empty())
                checks[i].medianFewest = Median(fewest[i]);
            checks[i].medianBound = Median(bounds[i]);
        }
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
        // The dashes stay when no run completed, since a median of 0 moves would read as a
        // measurement.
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
        "level,scene,colours,vehicles,garages,moveCount,fewest,slack,completion,botMedianMoves,"
        "proven,bound\n";
    char line[256];
    for (const LevelCheck& c : checks) {
        char fewest[32] = "", slack[32] = "", bot[32] = "";
        // A negative median means the solver gave no answer, and both fields stay empty. Otherwise
        // slack is the move allowance minus the median: 30 moves against 24.5 gives 5.5.
        if (c.medianFewest >= 0) {
            std::snprintf(fewest, sizeof fewest, "%g", c.medianFewest);
            std::snprintf(slack, sizeof slack, "%g", c.moveCount - c.medianFewest);
        }
        if (c.completed > 0)
            std::snprintf(bot, sizeof bot, "%g", c.medianMovesUsed);
        // A fraction from 0 to 1, printed with two decimals: 2 of 3 runs gives 0.67. A level with
        // no counted runs gets 0 instead of a division by zero.
        const double rate = c.runs > 0 ? static_cast<double>(c.completed) / c.runs : 0;
        std::snprintf(line, sizeof line, "%d,%s,%d,%d,%d,%d,%s,%s,%.2f,%s,%d,%g\n", c.index,
                      c.scene.c_str(), c.colours, c.vehicles, c.garages, c.moveCount, fewest, slack,
                      rate, bot, c.provenFewest, c.medianBound);
        out += line;
    }
    return out;
}

bool AnyNeverCompleted(const std::vector<LevelCheck>& checks) {
    // An empty list counts as a failure, as CheckLevels returns one when the level list does not
    // load. A level whose runs were all cut short has 0 completions and counts too.
    return checks.empty() || std::any_of(checks.begin(), checks.end(),
                                         [](const LevelCheck& c) { return c.completed == 0; });
}

}  // namespace app
