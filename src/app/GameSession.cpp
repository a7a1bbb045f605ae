#include "app/GameSession.h"

#include "config/AudioStates.h"
#include "config/CfgManager.h"
#include "host/core/Runtime.h"
#include "host/device/Preferences.h"
#include "host/scene/SceneManager.h"
#include "host/scene/Template.h"
#include "puzzle/control/BoardScenery.h"
#include "puzzle/services/GamePlayService.h"
#include "puzzle/services/Launcher.h"
#include "puzzle/services/ServiceLocator.h"

namespace app {

using Core::Services::GamePlay::GamePlayService;
using Core::Services::GamePlay::IGamePlayService;

GameSession::GameSession(SessionSettings settings)
    : seed_(settings.seed),
      preferences_(settings.preferences ? std::move(settings.preferences)
                                        : std::make_unique<host::MemoryPreferences>()),
      runtime_(std::make_unique<host::Runtime>()) {
    runtime_->Templates().SetRoot(settings.resourcesRoot);
    // The launcher registers the host and game components before the first scene.
    if (settings.startLevel)
        preferences_->SetInt(GamePlayService::kLastLevelKey, *settings.startLevel);

    Core::Launcher::LaunchSettings launch;
    launch.resourcesRoot = settings.resourcesRoot;
    launch.seed = seed_;
    launcher_ = std::make_unique<Core::Launcher::Launcher>(*runtime_, *preferences_, launch);
    launcher_->InstallLoadHook();
    dressBoards_ = runtime_->Scenes().AddLoadedListener([this](const std::string& name) {
        GamePlay::Components::BoardScenery::Dress(*runtime_, name);
    });
    // The framework creates the config and audio managers when it starts;
    // money grants play their sound through the game's audio switches.
    Tessora::Cfg::CfgManager::RegisterWithFacade();
    Tessora::Audio::AudioStates::Install();
}

GameSession::~GameSession() {
    // Scene objects go first, while the services they point at still exist;
    // then the launcher drops the services.
    dressBoards_ = {};
    runtime_->Shutdown();
    launcher_.reset();
    runtime_.reset();
}

void GameSession::Start() {
    runtime_->RunLoadHooks();
}

GamePlayService* GameSession::GamePlay() const {
    auto* locator = Core::Locator::ServiceLocator::Current();
    if (!locator || !launcher_->IsInitialized())
        return nullptr;
    return dynamic_cast<GamePlayService*>(locator->TryGet<IGamePlayService>());
}

}  // namespace app
