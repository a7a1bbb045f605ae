#include "app/Game.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/device/AppInfo.h"
#include "host/device/Paths.h"
#include "host/scene/Template.h"

#ifndef PARKLANE_VERSION
#define PARKLANE_VERSION "0.0.0"
#endif
#ifndef PARKLANE_RESOURCES_DIR
#define PARKLANE_RESOURCES_DIR "assets/resources"
#endif

namespace app {

namespace {

std::atomic<bool> quitRequested{false};

void OnSignal(int) { quitRequested = true; }

std::filesystem::path DataDir(const Options& options) {
    if (!options.dataDir.empty()) return options.dataDir;
    if (const char* env = std::getenv("PARKLANE_DATA_DIR"); env && *env) return env;
    return host::Paths::DefaultPersistentDataDir(std::getenv("XDG_DATA_HOME"),
                                                 std::getenv("HOME"));
}

}  // namespace

int RunGame(const Options& options) {
    host::log::SetLevel(options.logLevel);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    std::filesystem::path resources = PARKLANE_RESOURCES_DIR;
    if (const char* env = std::getenv("PARKLANE_RESOURCES_DIR"); env && *env) resources = env;
    if (!host::Paths::Configure(DataDir(options), resources)) {
        host::log::Error("Cannot use the data directory {}", DataDir(options).string());
        return 1;
    }

    host::Runtime runtime;
    runtime.Templates().SetRoot(host::Paths::ResourcesRoot());
    const host::AppInfo info = host::AppInfo::Collect(PARKLANE_VERSION);
    host::log::Info("{} {} starting ({}, data in {})", info.productName, info.version,
                    options.headless ? "headless" : "window",
                    host::Paths::PersistentDataDir().string());
    runtime.RunLoadHooks();

    using Clock = std::chrono::steady_clock;
    constexpr float kFixedStep = 1.0f / 60.0f;
    auto last = Clock::now();
    int64_t frame = 0;
    while (!quitRequested) {
        if (options.frames && frame >= *options.frames) break;
        float dt = kFixedStep;
        if (!options.fast) {
            // Pace to the target frame rate; sleep off what the frame left.
            const int fps = runtime.TargetFrameRate() > 0 ? runtime.TargetFrameRate() : 60;
            const auto budget = std::chrono::duration<double>(1.0 / fps);
            const auto next = last + std::chrono::duration_cast<Clock::duration>(budget);
            std::this_thread::sleep_until(next);
            const auto now = Clock::now();
            dt = std::min(std::chrono::duration<float>(now - last).count(), 0.25f);
            last = now;
        }
        runtime.Step(dt);
        ++frame;
    }
    host::log::Info("Parklane stopped after {} frames", frame);
    return 0;
}

}  // namespace app
