#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "host/core/Object.h"

namespace host {
class Node;
class Preferences;
class Runtime;
}  // namespace host

namespace Core::Launcher {

struct LaunchSettings {
    // Where "LevelData_Ordered.json" and "Sounds/" are; empty means
    // host::Paths::ResourcesRoot().
    std::filesystem::path resourcesRoot;
    // Seeds every puzzle random source when set (GamePlay::Random::SeedAll).
    std::optional<uint64_t> seed;
    // The display's refresh rate as a ratio; the target frame rate follows it.
    uint32_t refreshRateNumerator = 60;
    uint32_t refreshRateDenominator = 1;
};

// Brings the puzzle up before the first scene: the service locator, the sound
// service with its audio object and the game-play service (which loads the
// saved level). Owns what it made: destroying the launcher drops the services.
class Launcher {
  public:
    Launcher(host::Runtime& runtime, host::Preferences& preferences, LaunchSettings settings = {});
    ~Launcher();
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    // Has the runtime call Initialize once, before its first scene.
    void InstallLoadHook();
    void Initialize();
    bool IsInitialized() const { return initialized_; }

    // Objects made to survive scene loads; DestroyPersistentObjects ends them.
    std::vector<host::Node*> PersistentObjects() const;
    void DestroyPersistentObjects();

  private:
    host::Runtime& runtime_;
    host::Preferences& preferences_;
    LaunchSettings settings_;
    std::vector<host::Weak<host::Node>> persistent_;
    bool initialized_ = false;
    const void* locator_ = nullptr;  // the locator this launcher made
};

}  // namespace Core::Launcher
