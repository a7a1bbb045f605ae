#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "host/core/Subscription.h"

namespace host {
class Preferences;
class Runtime;
}  // namespace host

namespace Core::Launcher {
class Launcher;
}

namespace Core::Services::GamePlay {
class GamePlayService;
}

namespace Tessora::Sdk {
struct SdkServices;
}

namespace app {

struct SessionSettings {
    std::filesystem::path resourcesRoot;
    // Seeds the puzzle's random sources; the bot takes its own from it too.
    uint64_t seed = 0;
    // Where progress is kept; the session owns it.
    std::unique_ptr<host::Preferences> preferences;
    // Stored as the saved level before the launch, so a tool can start anywhere.
    std::optional<int32_t> startLevel;
    // Stored as the player's country before the launch, as the login stores
    // it; the game then starts in its language.
    std::optional<std::string> country;

    // The SDK layer (SDK manager, ad controller, Firebase stand-in) over the
    // outside SDKs installed when the session loads; tools leave it off.
    bool sdkLayer = false;
    bool sdkDebug = false;  // SdkManager.IsShowLog (--debug)
    std::string appVersion;

    // The game scene over the boards: the UI canvas, the loading page and
    // the launch object, which then starts the SDKs and the backend, picks
    // the language and opens the game's pages. Without it (tools, board
    // tests) the language follows the stored country at load and the SDKs
    // start with their objects.
    bool gameScene = false;
};

// One run of the game: a runtime that knows every component a board scene
// uses, the stored preferences and the puzzle launcher as a run-at-load hook.
// Sessions follow one another in a process (the level checker makes many);
// only one lives at a time.
class GameSession {
  public:
    explicit GameSession(SessionSettings settings);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    host::Runtime& Runtime() { return *runtime_; }
    host::Preferences& Preferences() { return *preferences_; }
    uint64_t Seed() const { return seed_; }
    bool HasGameScene() const { return gameScene_; }

    // Runs the load hooks: the launcher brings the services up and the saved
    // level's board loads. Without it the first Step does the same.
    void Start();
    // Null before Start or when the launch failed.
    Core::Services::GamePlay::GamePlayService* GamePlay() const;

  private:
    // Once the framework is up: the texts follow the language, which comes
    // from the stored country.
    void StartLocalization();
    void InstallSdkLayer(const SessionSettings& settings);
    void CreateSdkObjects(bool debug, const std::string& appVersion, bool startSdks);

    uint64_t seed_;
    bool gameScene_ = false;
    std::unique_ptr<Tessora::Sdk::SdkServices> sdkServices_;
    std::unique_ptr<host::Preferences> preferences_;
    std::unique_ptr<host::Runtime> runtime_;
    std::unique_ptr<Core::Launcher::Launcher> launcher_;
    host::Subscription languageData_;
    // Every board scene that loads gets its scenery.
    host::Subscription dressBoards_;
};

}  // namespace app
