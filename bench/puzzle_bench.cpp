// The board's own cost: a frame while a sort cascades, the filling of the
// largest level, and path finding on the largest grid.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Autoplayer.h"
#include "app/BoardFraming.h"
#include "app/Game.h"
#include "app/GameSession.h"
#include "app/LevelFlow.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/device/Preferences.h"
#include "host/render/HostComponents.h"
#include "host/render/SceneDrawer.h"
#include "host/render/SdlRenderer.h"
#include "host/scene/SceneManager.h"
#include "host/scene/Template.h"
#include "host/ui/UiSystem.h"
#include "puzzle/RegisterComponents.h"
#include "puzzle/board/GarageController.h"
#include "puzzle/board/GridUtils.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/board/PathFinder.h"
#include "puzzle/control/FillController.h"
#include "puzzle/control/SortController.h"
#include "puzzle/data/LevelData.h"
#include "puzzle/data/Random.h"
#include "puzzle/services/GamePlayService.h"

namespace {

using GamePlay::Components::GridUtils;
using GamePlay::Components::ParkingLot;
using GamePlay::Components::PathFinder;
using GamePlay::Components::SortController;
using GamePlay::Data::LevelData;

constexpr float kFrame = 1.0f / 60;

std::vector<LevelData> Levels() {
    std::string error;
    auto list = GamePlay::Data::LevelDataScriptable::Load(
        app::ResourcesRoot(), Core::Services::GamePlay::GamePlayService::kLevelListName, error);
    return list ? list->levelData : std::vector<LevelData>{};
}

int LotCount(const LevelData& level) {
    int n = 0;
    for (const auto& group : level.levelDataGridGroups)
        for (const auto& line : group.lines)
            n += static_cast<int>(line.ParkingLots.size());
    return n;
}

// The shipped level with the most vehicles (the busiest), and on a tie the
// most lots (the largest).
int BiggestLevel() {
    const auto levels = Levels();
    int best = 1;
    for (int i = 1; i < static_cast<int>(levels.size()); ++i) {
        const auto& a = levels[static_cast<size_t>(i)];
        const auto& b = levels[static_cast<size_t>(best)];
        if (a.vehicleCount > b.vehicleCount ||
            (a.vehicleCount == b.vehicleCount && LotCount(a) > LotCount(b)))
            best = i;
    }
    return best;
}

std::unique_ptr<app::GameSession> Session(int level, uint64_t seed) {
    app::SessionSettings s;
    s.resourcesRoot = app::ResourcesRoot();
    s.seed = seed;
    s.preferences = std::make_unique<host::MemoryPreferences>();
    s.startLevel = level;
    return std::make_unique<app::GameSession>(std::move(s));
}

bool Cascading(const SortController* board) {
    return board && (board->DrainDepth() > 0 || board->SortQueueSize() > 0);
}

// Games are replayed from a fixed set of seeds so every run times the same
// boards.
constexpr uint64_t kCascadeSeeds = 16;

// The busiest level played by the bot from a fixed set of seeds, stopped
// at the frames in which a sort is under way.
struct CascadeRun {
    int level = BiggestLevel();
    uint64_t seed = 1;
    std::unique_ptr<app::GameSession> session;
    std::unique_ptr<host::UiSystem> ui;  // the UI pass runs in every frame, as in the game
    std::unique_ptr<app::LevelFlow> flow;
    std::unique_ptr<app::Autoplayer> bot;

    explicit CascadeRun(int level = BiggestLevel()) : level(level) { Restart(); }
    ~CascadeRun() {
        bot.reset();
        flow.reset();
        ui.reset();
        session.reset();
    }
    void Restart() {
        bot.reset();
        flow.reset();
        ui.reset();
        session.reset();  // one session at a time: they share the service locator
        session = Session(level, seed);
        ui = std::make_unique<host::UiSystem>(session->Runtime());
        session->Start();
        flow = std::make_unique<app::LevelFlow>(*session->GamePlay());
        flow->Begin();
        bot = std::make_unique<app::Autoplayer>(session->Runtime(), seed);
    }
    host::Runtime& Runtime() { return session->Runtime(); }
    // Plays on (untimed) until a sort is under way.
    void ToCascade() {
        for (int guard = 0; guard < 100000; ++guard) {
            if (Cascading(SortController::Find(Runtime())))
                return;
            // A decided or stuck level starts over with the next seed.
            if (flow->Decided() || bot->BeforeFrame(*flow) == app::Autoplayer::Status::Stuck) {
                seed = seed % kCascadeSeeds + 1;
                Restart();
                continue;
            }
            Runtime().Step(kFrame);
        }
    }
};

// Percentiles of per-frame times, in microseconds, as benchmark counters.
void ReportFrames(benchmark::State& state, std::vector<double> micros) {
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    auto at = [&micros](double q) {
        return micros[std::min(micros.size() - 1, static_cast<size_t>(q * micros.size()))];
    };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
    state.counters["frames"] = static_cast<double>(micros.size());
}

double MicrosSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
}

// One frame of the busiest level while passengers are being sorted across
// the board: the bot makes moves (untimed) and only the frames in which a
// sort is under way are timed, with the UI pass. Besides the mean it
// reports the median, p99 and the slowest frame.
void BM_BoardFrameDuringCascade(benchmark::State& state) {
    host::log::SetLevel("off");
    CascadeRun run;
    int64_t timed = 0;
    std::vector<double> frames;
    for (auto _ : state) {
        state.PauseTiming();
        run.ToCascade();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        run.Runtime().Step(kFrame);
        frames.push_back(MicrosSince(start));
        ++timed;
    }
    state.counters["level"] = run.level;
    state.SetItemsProcessed(timed);
    ReportFrames(state, std::move(frames));
}
BENCHMARK(BM_BoardFrameDuringCascade)->Unit(benchmark::kMicrosecond);

// Drawing that board offscreen at 540 x 960, as the game frames it, in the
// frames of a cascade: every shape the board's templates and scenery hold.
void BM_DrawBusiestBoardDuringCascade(benchmark::State& state) {
    host::log::SetLevel("off");
    CascadeRun run;
    auto renderer = host::SdlRenderer::CreateOffscreen(540, 960);
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    host::SceneDrawer drawer;
    size_t shapes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        run.Runtime().SetScreenSize(540, 960);
        run.ToCascade();
        run.Runtime().Step(kFrame);
        app::FrameBoard(run.Runtime());
        state.ResumeTiming();
        drawer.Draw(run.Runtime(), *renderer, nullptr);
        benchmark::ClobberMemory();
        shapes = drawer.meshes.LastShapeCount();
    }
    state.counters["level"] = run.level;
    state.counters["shapes"] = static_cast<double>(shapes);
    state.counters["reused_calls"] = static_cast<double>(renderer->ReusedCalls());
}
BENCHMARK(BM_DrawBusiestBoardDuringCascade)->Unit(benchmark::kMillisecond);

// The board of a level, built and set up as the board controller does at
// start, but without its services, so nothing fills it until asked.
struct StillBoard {
    host::Runtime runtime;
    SortController* board = nullptr;
    GamePlay::Components::FillController* fill = nullptr;
    LevelData level;

    explicit StillBoard(const LevelData& data) : level(data) {
        runtime.Templates().SetRoot(app::ResourcesRoot());
        host::RegisterHostComponents(runtime.Templates().Registry());
        GamePlay::RegisterComponents(runtime.Templates().Registry());
    }
    void Load() {
        runtime.Scenes().LoadScene(level.scene);
        runtime.Step(kFrame);  // Start runs; with no services it leaves the board alone
        board = SortController::Find(runtime);
        fill = board->Node().GetComponent<GamePlay::Components::FillController>();
        const auto& groups = board->Grid().gridGroups;
        for (size_t g = 0; g < groups.size(); ++g) {
            for (size_t l = 0; l < groups[g].lines.size(); ++l) {
                const auto& lots = groups[g].lines[l].parkingLots;
                for (size_t p = 0; p < lots.size(); ++p) {
                    const auto& f = level.levelDataGridGroups[g].lines[l].ParkingLots[p];
                    lots[p]->Init(f.IsInvisible, f.IsObstacle, f.IsEmpty,
                                  {static_cast<int32_t>(g), static_cast<int32_t>(l),
                                   static_cast<int32_t>(p)});
                }
            }
        }
        const auto& garages = board->Garages();
        for (size_t i = 0; i < garages.size(); ++i)
            garages[i]->vehicleNeed = level.garageVehicleCounts[i];
    }
    void Fill() {
        fill->Fill(board->Grid().gridGroups, level.vehicleCount, level.colorVariety,
                   level.matchingPassengerCount, board->Garages());
    }
};

// Filling the largest level from scratch: a new board each time, so the
// garages are empty and every attempt's vehicles are made anew.
void BM_FillLargestLevel(benchmark::State& state) {
    host::log::SetLevel("off");
    GamePlay::Random::SeedAll(7);
    const auto levels = Levels();
    const int index = BiggestLevel();
    StillBoard still(levels[static_cast<size_t>(index)]);
    int64_t attempts = 0, fills = 0;
    for (auto _ : state) {
        state.PauseTiming();
        still.Load();
        state.ResumeTiming();
        still.Fill();
        state.PauseTiming();
        attempts += still.fill->LastFillAttempts();
        ++fills;
        state.ResumeTiming();
    }
    state.counters["level"] = index;
    state.counters["attempts"] =
        benchmark::Counter(static_cast<double>(attempts) / std::max<int64_t>(fills, 1));
}
// Repetitions come from the command line (./bench asks for several).
BENCHMARK(BM_FillLargestLevel)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("max", [](const std::vector<double>& v) {
        return *std::max_element(v.begin(), v.end());
    });

// Every move the player could try on the largest grid once it is filled:
// a path from each vehicle to each empty lot.
void BM_FindPathLargestGrid(benchmark::State& state) {
    host::log::SetLevel("off");
    GamePlay::Random::SeedAll(3);
    const auto levels = Levels();
    // The largest grid, and of those the one with the most vehicles on it.
    const int index = BiggestLevel();
    StillBoard still(levels[static_cast<size_t>(index)]);
    still.Load();
    still.Fill();
    std::vector<std::pair<ParkingLot*, ParkingLot*>> pairs;
    const auto lots = GridUtils::AllLots(still.board->Grid());
    for (ParkingLot* from : lots) {
        if (from->IsEmpty() || from->isBlocked)
            continue;
        for (ParkingLot* to : lots) {
            if (to->IsEmpty() && to->IsFree() && !to->isBlocked)
                pairs.emplace_back(from, to);
        }
    }
    int64_t found = 0;
    for (auto _ : state) {
        for (const auto& [from, to] : pairs) {
            auto path = PathFinder::FindPath(still.board->Grid(), from, to);
            found += path.empty() ? 0 : 1;
            benchmark::DoNotOptimize(path);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pairs.size()));
    state.counters["level"] = index;
    state.counters["pairs"] = static_cast<double>(pairs.size());
    state.counters["reachable"] =
        static_cast<double>(found) / std::max<int64_t>(state.iterations(), 1);
}
BENCHMARK(BM_FindPathLargestGrid)->Unit(benchmark::kMicrosecond);

// One level played by the bot to its end (or 20000 frames), each frame's
// Runtime().Step timed in microseconds.
std::vector<double> TimedFrames(int level) {
    CascadeRun run(level);
    std::vector<double> micros;
    for (int frame = 0; frame < 20000; ++frame) {
        if (run.flow->Decided() ||
            run.bot->BeforeFrame(*run.flow) == app::Autoplayer::Status::Stuck)
            break;
        const auto start = std::chrono::steady_clock::now();
        run.Runtime().Step(kFrame);
        micros.push_back(MicrosSince(start));
    }
    return micros;
}

// Every shipped level played by the bot from one seed, each frame timed
// (board logic and the UI pass): the slowest frame of all, its level and
// its frame in that level, and the slowest once the first frames of each
// level (the board being set up and filled) are past.
void BM_WorstFrameEveryLevel(benchmark::State& state) {
    host::log::SetLevel("off");
    constexpr int kSetUpFrames = 10;
    const int count = static_cast<int>(Levels().size());
    std::vector<double> frames;
    double worst = 0, worstInPlay = 0;
    int worstLevel = 0, worstFrame = 0, worstInPlayLevel = 0;
    for (auto _ : state) {
        for (int level = 1; level < count; ++level) {
            const std::vector<double> timed = TimedFrames(level);
            for (size_t frame = 0; frame < timed.size(); ++frame) {
                const double micros = timed[frame];
                frames.push_back(micros);
                if (micros > worst) {
                    worst = micros;
                    worstLevel = level;
                    worstFrame = static_cast<int>(frame);
                }
                if (frame >= kSetUpFrames && micros > worstInPlay) {
                    worstInPlay = micros;
                    worstInPlayLevel = level;
                }
            }
        }
    }
    state.counters["worst_level"] = worstLevel;
    state.counters["worst_frame"] = worstFrame;
    state.counters["max_in_play_us"] = worstInPlay;
    state.counters["worst_in_play_level"] = worstInPlayLevel;
    // The level-load frame (board set-up and fill) is left out of the in-play figure.
    state.SetLabel("max_in_play_us: frames past the first " + std::to_string(kSetUpFrames) +
                   " of each level, the level-load frame aside");
    ReportFrames(state, std::move(frames));
}
BENCHMARK(BM_WorstFrameEveryLevel)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same games, each level played several times over from the same seed
// (the bot and the board are deterministic, so every replay makes the same
// frames): each frame's cost is the fastest of its replays. On a shared
// machine a single pass's slowest frame is mostly where the process was
// interrupted; this figure is the work of the slowest frame itself.
void BM_WorstFrameEveryLevelReplayed(benchmark::State& state) {
    host::log::SetLevel("off");
    constexpr int kSetUpFrames = 10;
    constexpr int kReplays = 5;
    const int count = static_cast<int>(Levels().size());
    std::vector<double> inPlay;
    double worstInPlay = 0;
    int worstInPlayLevel = 0, worstInPlayFrame = 0;
    bool sameFrames = true;
    for (auto _ : state) {
        for (int level = 1; level < count; ++level) {
            std::vector<double> fastest;
            for (int replay = 0; replay < kReplays; ++replay) {
                const std::vector<double> timed = TimedFrames(level);
                if (replay == 0)
                    fastest = timed;
                sameFrames = sameFrames && timed.size() == fastest.size();
                for (size_t frame = 0; frame < std::min(timed.size(), fastest.size()); ++frame)
                    fastest[frame] = std::min(fastest[frame], timed[frame]);
            }
            for (size_t frame = kSetUpFrames; frame < fastest.size(); ++frame) {
                inPlay.push_back(fastest[frame]);
                if (fastest[frame] > worstInPlay) {
                    worstInPlay = fastest[frame];
                    worstInPlayLevel = level;
                    worstInPlayFrame = static_cast<int>(frame);
                }
            }
        }
    }
    if (!sameFrames)
        state.SkipWithError("a replay made a different number of frames");
    state.counters["max_in_play_us"] = worstInPlay;
    state.counters["worst_in_play_level"] = worstInPlayLevel;
    state.counters["worst_in_play_frame"] = worstInPlayFrame;
    state.SetLabel("frames past the first " + std::to_string(kSetUpFrames) +
                   " of each level, each the fastest of " + std::to_string(kReplays) + " replays");
    ReportFrames(state, std::move(inPlay));
}
BENCHMARK(BM_WorstFrameEveryLevelReplayed)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

namespace {

// One vehicle and one passenger made from their templates, as the filling
// makes them: the cost of a template instantiation on its own.
void BM_InstantiateTemplate(benchmark::State& state, const char* name) {
    host::log::SetLevel("off");
    host::Runtime runtime;
    runtime.Templates().SetRoot(app::ResourcesRoot());
    host::RegisterHostComponents(runtime.Templates().Registry());
    GamePlay::RegisterComponents(runtime.Templates().Registry());
    const host::TemplateRef templ = runtime.Templates().Load(name);
    host::Node* parent = runtime.CreateNode("Parent");
    int64_t made = 0;
    for (auto _ : state) {
        host::Node* node = runtime.Templates().Instantiate(templ, parent);
        benchmark::DoNotOptimize(node);
        if (++made % 64 == 0) {
            state.PauseTiming();
            for (const auto& child : parent->Children())
                child->Destroy();
            runtime.Step(1.0f / 60);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(made);
}
BENCHMARK_CAPTURE(BM_InstantiateTemplate, Vehicle, "Templates/Vehicle")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_InstantiateTemplate, Passenger, "Templates/Passenger")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
