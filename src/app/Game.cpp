#include "app/Game.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "app/GameSession.h"
#include "app/LevelChecker.h"
#include "app/LevelPlayer.h"
#include "host/audio/SdlAudioBackend.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/device/AppInfo.h"
#include "host/device/Paths.h"
#include "host/device/SqlitePreferences.h"
#include "host/render/Display.h"
#include "puzzle/services/GamePlayService.h"

#ifndef PARKLANE_VERSION
#define PARKLANE_VERSION "0.0.0"
#endif
#ifndef PARKLANE_RESOURCES_DIR
#define PARKLANE_RESOURCES_DIR "assets/resources"
#endif

namespace app {

namespace {

std::atomic<bool> quitRequested{false};

void OnSignal(int) {
    quitRequested = true;
}

std::filesystem::path DataDir(const Options& options) {
    if (!options.dataDir.empty())
        return options.dataDir;
    if (const char* env = std::getenv("PARKLANE_DATA_DIR"); env && *env)
        return env;
    return host::Paths::DefaultPersistentDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

// Without --seed every run is a new game; the seed goes to the log so a run
// worth a second look can be replayed.
uint64_t ChooseSeed(const Options& options) {
    if (options.seed)
        return *options.seed;
    return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

bool WriteReport(const std::string& path, const nlohmann::json& report) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << report.dump(2) << '\n';
    out.close();
    if (!out) {
        host::log::Error("Cannot write the report to {}", path);
        return false;
    }
    return true;
}

int CheckShippedLevels(const Options& options) {
    CheckSettings settings;
    settings.resourcesRoot = host::Paths::ResourcesRoot();
    settings.seeds = options.seeds;
    settings.firstSeed = options.seed.value_or(1);
    const std::vector<LevelCheck> checks = CheckLevels(settings);
    std::fputs(FormatChecks(checks).c_str(), stdout);
    if (AnyNeverCompleted(checks)) {
        std::fputs("some levels were never completed\n", stdout);
        return 1;
    }
    return 0;
}

}  // namespace

std::filesystem::path ResourcesRoot() {
    if (const char* env = std::getenv("PARKLANE_RESOURCES_DIR"); env && *env)
        return env;
    return PARKLANE_RESOURCES_DIR;
}

int RunGame(const Options& options) {
    // The checker plays a hundred levels and prints its table where the log
    // goes; every tap and every hop would be a line in between.
    host::log::SetLevel(options.checkLevels && !options.logLevelGiven ? "off" : options.logLevel);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    if (!host::Paths::Configure(DataDir(options), ResourcesRoot())) {
        host::log::Error("Cannot use the data directory {}", DataDir(options).string());
        return 1;
    }
    if (options.checkLevels)
        return CheckShippedLevels(options);

    const host::AppInfo info = host::AppInfo::Collect(PARKLANE_VERSION);
    const uint64_t seed = ChooseSeed(options);
    host::log::Info("{} {} starting ({}, data in {}, seed {})", info.productName, info.version,
                    options.headless ? "headless" : "window",
                    host::Paths::PersistentDataDir().string(), seed);

    SessionSettings session;
    session.resourcesRoot = host::Paths::ResourcesRoot();
    session.seed = seed;
    session.preferences =
        std::make_unique<host::SqlitePreferences>(host::SqlitePreferences::DefaultPath());
    GameSession game(std::move(session));
    // Before the load hooks, which load the clips through the backend. When
    // audio cannot open the runtime keeps its null backend and plays silent.
    game.Runtime().SetAudioBackend(host::SdlAudioBackend::Open({.dummyDriver = options.headless}));

    // The window, or headless an offscreen picture for --screenshot; the
    // development keys act on the game-play service once it is up.
    host::Display display(game.Runtime());
    display.Open({.headless = options.headless});
    display.onClose = [] { quitRequested = true; };
    display.BindKey(host::kEscapeKey, [] { quitRequested = true; });
    display.BindKey('r', [&game] {
        if (auto* service = game.GamePlay())
            service->LoadLevel();
    });
    display.BindKey('n', [&game] {
        if (auto* service = game.GamePlay())
            service->NextLevel();
    });
    display.BindKey('p', [&game] {
        if (auto* service = game.GamePlay())
            service->PreviousLevel();
    });
    display.BindKey('s', [&display] { display.SaveNextScreenshot(); });
    display.DriveFrames();

    PlaySettings play;
    play.bot = options.autoplay.has_value();
    play.attempts = options.autoplay;
    play.fast = options.fast;
    play.frameLimit = options.frames;
    play.quit = &quitRequested;
    const PlayResult result = PlayLevels(game, play);
    host::log::Info("Parklane stopped after {} frames", result.frames);
    if (!options.screenshotPath.empty() && !display.SaveScreenshot(options.screenshotPath))
        return 1;

    if (options.autoplay) {
        const auto& report = result.report;
        host::log::Info("Autoplay: {} of {} levels completed", report["completed"].get<int>(),
                        report["played"].get<int>());
        if (!options.reportPath.empty() && !WriteReport(options.reportPath, report))
            return 1;
        if (!result.started)
            return 1;
    }
    return 0;
}

}  // namespace app
