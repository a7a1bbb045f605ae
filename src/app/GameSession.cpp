#include "app/GameSession.h"

#include "config/AudioStates.h"
#include "config/CfgManager.h"
#include "framework/core/Nectra.h"
#include "framework/data/PlayerData.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/device/Preferences.h"
#include "host/scene/Template.h"
#include "puzzle/services/GamePlayService.h"
#include "puzzle/services/Launcher.h"
#include "puzzle/services/ServiceLocator.h"
#include "sdk/ads/AdController.h"
#include "sdk/ads/AdapterFactory.h"
#include "sdk/tracking/FirebaseMgr.h"
#include "sdk/tracking/SdkManager.h"
#include "sdk/tracking/SdkParameter.h"
#include "sdk/tracking/SdkServices.h"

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
    // The framework creates the config and audio managers when it starts;
    // money grants play their sound through the game's audio switches.
    Tessora::Cfg::CfgManager::RegisterWithFacade();
    Tessora::Audio::AudioStates::Install();
    // The SDK layer's objects come up at load too, after the framework, over
    // whatever SDKs the app installed by then.
    if (settings.sdkLayer)
        runtime_->AddLoadHook([this, debug = settings.sdkDebug, version = settings.appVersion] {
            CreateSdkObjects(debug, version);
        });
}

// The SDK manager, the Firebase stand-in and the ad controller (its ticker
// and adapters start with its first frame), each on a persistent object.
// The launch sequence will start the SDKs in its own order; until it exists
// they start here, right away.
void GameSession::CreateSdkObjects(bool debug, const std::string& appVersion) {
    using namespace Tessora;
    // The SDK layer stands on the framework's timers, events and player
    // values; nothing else starts them yet.
    if (!Nectra::IsInitialized()) {
        Nectra::Initialize(*runtime_);
        startedFramework_ = true;
    }
    if (!PlayerData::Preferences()) {
        PlayerData::SetPreferences(preferences_.get());
        ownsPlayerData_ = true;
    }
    sdkServices_ = std::make_unique<Sdk::SdkServices>(Sdk::SdkServices::FromInstalled());
    sdkServices_->appVersion = appVersion;
    Sdk::SdkManager* sdk = Sdk::SdkManager::Create(*runtime_, *sdkServices_);
    if (debug)
        sdk->SetShowLog(true);
    Sdk::FirebaseMgr::Create(*runtime_);
    Ads::AdController* ads =
        Ads::AdController::Create(*runtime_, Ads::MakeAdapterFactory(*sdkServices_));
    ads->SeedAdIds(seed_);
    try {
        sdk->StartSdks();
    } catch (const Sdk::SdkParameterError& e) {
        host::log::Error(
            "Starting the SDKs failed: {}; the game runs without analytics and "
            "attribution",
            e.what());
    }
}

GameSession::~GameSession() {
    // Scene objects go first, while the services they point at still exist;
    // then the launcher drops the services.
    runtime_->Shutdown();
    if (startedFramework_)
        Tessora::Nectra::Shutdown();
    if (ownsPlayerData_)
        Tessora::PlayerData::SetPreferences(nullptr);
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
