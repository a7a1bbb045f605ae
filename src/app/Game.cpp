#include "app/Game.h"

#include <SDL.h>
#include <fstream>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/BoardFraming.h"
#include "app/GameSession.h"
#include "app/LevelChecker.h"
#include "app/LevelPlayer.h"
#include "app/Locations.h"
#include "app/PagePlayer.h"
#include "app/ProgressJournal.h"
#include "app/ReportStream.h"
#include "framework/core/Nectra.h"
#include "framework/data/PlayerData.h"
#include "host/audio/SdlAudioBackend.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/device/AppInfo.h"
#include "host/device/Paths.h"
#include "host/device/SqlitePreferences.h"
#include "host/render/Display.h"
#include "puzzle/services/GamePlayService.h"
#include "sdk/backend/MetMgr.h"
#include "vendors/Simulators.h"
#include "vendors/analytics/EventJournal.h"

#ifndef PARKLANE_VERSION
#define PARKLANE_VERSION "0.0.0"
#endif
#ifndef PARKLANE_RESOURCES_DIR
#define PARKLANE_RESOURCES_DIR "assets/resources"
#endif
#ifndef PARKLANE_PACKAGE_DIR
#define PARKLANE_PACKAGE_DIR "DefaultPackage"
#endif

namespace app {

namespace {

std::atomic<bool> quitRequested{false};

// Makes the backend client from a load hook (after the launcher's) and
// ends the framework it started when the game ends. The game scene's launch
// runs its session (login, configuration, mode) in its place in the start-up;
// a session without that scene starts it here.
class BackendStart {
  public:
    BackendStart(GameSession& game, const host::AppInfo& info, std::string backendUrl) {
        game.Runtime().AddLoadHook([this, &game, info, backendUrl] {
            if (!Tessora::Nectra::IsInitialized()) {
                Tessora::Nectra::Initialize(game.Runtime());
                ownsFramework_ = true;
            }
            if (!Tessora::PlayerData::Preferences())
                Tessora::PlayerData::SetPreferences(&game.Preferences());
            Tessora::Platform::Met::MetMgr::Wiring wiring;
            wiring.app = info;
            wiring.backendUrl = backendUrl;
            auto* met = Tessora::Platform::Met::MetMgr::Create(game.Runtime(), std::move(wiring));
            if (!game.HasGameScene())
                met->Init().Forget();
        });
    }
    ~BackendStart() {
        if (ownsFramework_)
            Tessora::Nectra::Shutdown();
    }
    BackendStart(const BackendStart&) = delete;
    BackendStart& operator=(const BackendStart&) = delete;

  private:
    bool ownsFramework_ = false;
};
std::atomic<int> stopSignal{0};

void OnSignal(int signal) {
    stopSignal = signal;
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

const char* Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The exit code of a run a signal stopped: the shell's 128 + signal.
int StoppedCode() {
    return stopSignal != 0 ? 128 + stopSignal.load() : 0;
}

int CheckShippedLevels(const Options& options) {
    CheckSettings settings;
    settings.resourcesRoot = host::Paths::ResourcesRoot();
    settings.seeds = options.seeds;
    settings.firstSeed = options.seed.value_or(1);
    settings.quit = &quitRequested;
    settings.solve = !options.csvPath.empty();
    const std::vector<LevelCheck> checks = CheckLevels(settings);
    if (quitRequested) {
        std::fprintf(stderr, "parklane: the level check was stopped\n");
        return stopSignal != 0 ? StoppedCode() : 1;
    }
    if (checks.empty()) {
        std::fprintf(stderr, "parklane: nothing to check: no level list in %s\n",
                     host::Paths::ResourcesRoot().string().c_str());
        return 1;
    }
    std::fputs(FormatChecks(checks).c_str(), stdout);
    if (!options.csvPath.empty()) {
        std::ofstream csv(options.csvPath, std::ios::binary | std::ios::trunc);
        csv << DifficultyCsv(checks);
        if (!csv.flush()) {
            std::fprintf(stderr, "parklane: writing the difficulty table to %s failed\n",
                         options.csvPath.c_str());
            return 1;
        }
    }
    if (AnyNeverCompleted(checks)) {
        std::fputs("some levels were never completed\n", stdout);
        return 1;
    }
    return 0;
}

// Both output files can be written, or the run is not worth starting.
bool CheckOutputs(const Options& options) {
    for (const auto& [path, what] : {std::pair{options.screenshotPath, "--screenshot"},
                                     std::pair{options.reportPath, "--report"}}) {
        if (path.empty())
            continue;
        if (const std::string why = CheckWritable(path); !why.empty()) {
            std::fprintf(stderr, "parklane: %s %s: %s\n", what, path.c_str(), why.c_str());
            return false;
        }
    }
    return true;
}

bool SaveScreenshot(host::Display& display, const std::filesystem::path& path) {
    const auto image = display.Capture();
    const std::string png = image ? EncodePng(*image) : std::string();
    if (png.empty()) {
        host::log::Error("No picture for the screenshot {}; nothing written", path.string());
        return false;
    }
    return WriteFileChecked(path, png, "screenshot");
}

// The simulated outside SDKs, run by the scenario of --ad-scenario, else of
// the data dir's ad_scenario.json, else the defaults (a bad file is logged).
vendors::Simulators InstallSdkSimulators(host::Runtime& runtime, const Options& options,
                                         uint64_t seed, bool adPages, const std::string& deviceId) {
    vendors::SimulatorOptions settings;
    settings.seed = seed;
    settings.dataDir = host::Paths::PersistentDataDir();
    settings.adPages = adPages;
    settings.deviceId = deviceId;
    const vendors::sim::AdScenario scenario =
        vendors::sim::ChooseAdScenario(options.adScenarioPath, settings.dataDir);
    return vendors::InstallSimulators(runtime, scenario, settings);
}

}  // namespace

bool HasDisplay(std::string_view x11, std::string_view wayland, std::string_view videoDriver) {
    if (videoDriver == "offscreen" || videoDriver == "dummy")
        return false;
    // A driver asked for by name (kmsdrm, say) needs neither variable.
    return !videoDriver.empty() || !x11.empty() || !wayland.empty();
}

std::filesystem::path ResourcesRoot() {
    return ChooseDataFolder(Env("PARKLANE_RESOURCES_DIR"), ExecutableFolder() / "resources",
                            PARKLANE_RESOURCES_DIR, "LevelData_Ordered.json");
}

std::filesystem::path PackageRoot() {
    return ChooseDataFolder(Env("PARKLANE_PACKAGE_DIR"), ExecutableFolder() / "DefaultPackage",
                            PARKLANE_PACKAGE_DIR, "DefaultPackage.manifest.json");
}

int RunGame(const Options& options) {
    // The checker plays a hundred levels and prints its table; every tap and
    // every hop would be a log line on the terminal.
    host::log::SetLevel(options.checkLevels && !options.logLevelGiven ? "off" : options.logLevel);
    quitRequested = false;
    stopSignal = 0;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    const bool headless = options.headless || options.checkLevels;
    if (!headless && !HasDisplay(Env("DISPLAY"), Env("WAYLAND_DISPLAY"), Env("SDL_VIDEODRIVER"))) {
        const std::string why = *Env("SDL_VIDEODRIVER")
                                    ? std::string("SDL_VIDEODRIVER is ") + Env("SDL_VIDEODRIVER")
                                    : "DISPLAY and WAYLAND_DISPLAY are not set";
        std::fprintf(stderr,
                     "parklane: no display to open a window on (%s); run with --headless to play "
                     "without one\n",
                     why.c_str());
        return 1;
    }
    const std::filesystem::path resources = ResourcesRoot();
    if (std::error_code error; !std::filesystem::is_directory(resources, error)) {
        std::fprintf(stderr,
                     "parklane: nothing to play: no resources folder at %s (set "
                     "PARKLANE_RESOURCES_DIR to the folder that holds LevelData_Ordered.json)\n",
                     resources.string().c_str());
        return 1;
    }
    // The framework's resource manager reads the package from here.
    if (!*Env("PARKLANE_PACKAGE_DIR"))
        setenv("PARKLANE_PACKAGE_DIR", PackageRoot().c_str(), 1);

    if (!host::Paths::Configure(DataDir(options), resources)) {
        host::log::Error("Cannot use the data directory {}; stopping", DataDir(options).string());
        return 1;
    }
    if (options.checkLevels)
        return CheckShippedLevels(options);
    if (!CheckOutputs(options))
        return 1;

    const host::AppInfo info = host::AppInfo::Collect(PARKLANE_VERSION);
    const uint64_t seed = ChooseSeed(options);
    host::log::Info("{} {} starting ({}, resources in {}, data in {}, seed {})", info.productName,
                    info.version, headless ? "headless" : "window", resources.string(),
                    host::Paths::PersistentDataDir().string(), seed);

    SessionSettings session;
    session.resourcesRoot = resources;
    session.seed = seed;
    if (!options.country.empty())
        session.country = options.country;
    session.preferences =
        std::make_unique<host::SqlitePreferences>(host::SqlitePreferences::DefaultPath());
    session.sdkLayer = true;
    session.sdkDebug = options.debug;
    session.appVersion = info.version;
    session.gameScene = true;
    GameSession game(std::move(session));
    // Before the load hooks, which load the clips through the backend. When
    // audio cannot open the runtime keeps its null backend and plays silent;
    // headless runs keep it anyway (it records what would be heard) and open
    // no device, so they start and stop without waiting for one.
    if (!headless)
        game.Runtime().SetAudioBackend(host::SdlAudioBackend::Open({}));
    // The backend client; the launch runs its session after the SDK start.
    // Without a backend it only retries its login in the background.
    const BackendStart backendStart(game, info, options.backendUrl);
    // --journal: what is stored, line by line, from the moment the game-play
    // service is up (a load hook after the launcher's).
    std::unique_ptr<ProgressJournal> journal;
    if (!options.journalPath.empty()) {
        std::string why;
        journal = ProgressJournal::Open(options.journalPath, &why);
        if (!journal) {
            std::fprintf(stderr, "parklane: --journal %s: %s\n", options.journalPath.c_str(),
                         why.c_str());
            return 1;
        }
        game.Runtime().AddLoadHook([&game, &journal] {
            if (auto* service = game.GamePlay())
                journal->Attach(*service, game.Preferences());
        });
    }

    // The window, or headless an offscreen picture for --screenshot; the
    // development keys act on the game-play service once it is up.
    host::Display display(game.Runtime());
    if (!display.Open({.width = options.width, .height = options.height, .headless = headless}))
        return 1;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!headless && (display.IsHeadless() || !driver || std::strcmp(driver, "offscreen") == 0 ||
                      std::strcmp(driver, "dummy") == 0)) {
        std::fprintf(stderr,
                     "parklane: no window could be opened (video driver: %s); run with --headless "
                     "to play without one\n",
                     driver ? driver : "none");
        return 1;
    }
    // The outside SDKs are simulated on the desktop; in a window a shown ad
    // is the simulated ad page, headless the scenario decides it.
    const vendors::Simulators sdks =
        InstallSdkSimulators(game.Runtime(), options, seed, !display.IsHeadless(), info.deviceId);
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
    display.BindKey('s', [&display] {
        const std::filesystem::path path = std::filesystem::absolute(NextScreenshotPath("."));
        if (SaveScreenshot(display, path))
            host::log::Info("Saved the screenshot {}", path.lexically_normal().string());
    });
    // The board fits the screen whatever its shape, before input and drawing.
    BoardFramer framer(game.Runtime());
    const host::Subscription framing =
        game.Runtime().AddPhaseHook(host::Phase::Initialization, [&framer] { framer.Update(); });
    display.DriveFrames();

    // The report is written as the levels end, so a long run keeps none of
    // them in memory.
    ReportStream stream;
    if (options.autoplay && !options.reportPath.empty() &&
        !stream.Open(options.reportPath, {{"seed", seed}})) {
        std::fprintf(stderr, "parklane: --report %s: %s\n", options.reportPath.c_str(),
                     stream.Error().c_str());
        return 1;
    }
    PagePlaySettings play;
    play.bot = options.autoplay.has_value();
    play.attempts = options.autoplay;
    play.fast = options.fast;
    play.frameLimit = options.frames;
    play.quit = &quitRequested;
    play.input = display.Input();
    play.stream = stream.IsOpen() ? &stream : nullptr;
    play.keepLevels = false;  // the run's summary needs only the counts
    if (sdks.journal)
        play.analyticsLogs = {sdks.journal->RotatedLogFile(), sdks.journal->LogFile()};
    // The film strip: a picture every so many seconds of game time.
    int64_t filmFrames = 0;
    double nextFilmShot = 0;
    if (options.filmSeconds) {
        std::error_code made;
        std::filesystem::create_directories(options.filmDir, made);
        if (made) {
            std::fprintf(stderr, "parklane: --screenshot-every %s: %s\n", options.filmDir.c_str(),
                         made.message().c_str());
            return 1;
        }
        play.afterFrame = [&](int64_t) {
            const double now = game.Runtime().Time().time;
            if (now + 1e-9 < nextFilmShot)
                return;
            nextFilmShot = now + *options.filmSeconds;
            char name[64];
            std::snprintf(name, sizeof name, "strip-%05lld-%07.2fs.png",
                          static_cast<long long>(filmFrames++), now);
            SaveScreenshot(display, std::filesystem::path(options.filmDir) / name);
        };
    }
    const PlayResult result = PlayThroughPages(game, play);
    if (options.filmSeconds)
        host::log::Info("Film strip: {} pictures in {}", filmFrames, options.filmDir);
    host::log::Info("Parklane stopped after {} frames", result.frames);
    if (!result.started && !result.interrupted) {
        std::fprintf(stderr,
                     "parklane: nothing to play: no level could be loaded from %s (the log above "
                     "says why)\n",
                     resources.string().c_str());
        return 1;
    }
    int code = StoppedCode();
    if (!options.screenshotPath.empty() && !SaveScreenshot(display, options.screenshotPath))
        code = 1;

    if (options.autoplay) {
        const auto& report = result.report;
        host::log::Info("Autoplay: {} of {} levels completed{}; balance {} ({})",
                        report["completed"].get<int>(), report["played"].get<int>(),
                        result.interrupted ? " (interrupted)" : "",
                        report["finalBalance"].get<int64_t>(),
                        report["balanceCheck"]["holds"].get<bool>() ? "matches the grants"
                                                                    : "does NOT match the grants");
        if (stream.IsOpen()) {
            nlohmann::json tail = report;
            tail.erase("seed");
            if (!stream.Close(tail)) {
                host::log::Error("Writing the report failed: {}", stream.Error());
                code = 1;
            }
        }
    }
    return code;
}

}  // namespace app
