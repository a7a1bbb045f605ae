#include "app/GameSession.h"

#include "app/GameScene.h"

#include "config/AudioStates.h"
#include "config/CfgManager.h"
#include "config/I18NManager.h"
#include "config/LanguageDataLoader.h"
#include "config/LanguageFont.h"
#include "config/RegisterComponents.h"
#include "framework/core/Nectra.h"
#include "framework/core/RegisterComponents.h"
#include "framework/data/PlayerData.h"
#include "framework/page/TipPages.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/device/Preferences.h"
#include "host/scene/SceneManager.h"
#include "host/scene/Template.h"
#include "puzzle/control/BoardScenery.h"
#include "puzzle/services/GamePlayService.h"
#include "puzzle/services/Launcher.h"
#include "puzzle/services/ServiceLocator.h"
#include "screens/RegisterComponents.h"
#include "sdk/ads/AdController.h"
#include "sdk/ads/AdapterFactory.h"
#include "sdk/tracking/FirebaseMgr.h"
#include "sdk/tracking/SdkManager.h"
#include "sdk/tracking/SdkParameter.h"
#include "sdk/tracking/SdkServices.h"

namespace app {

using Core::Services::GamePlay::GamePlayService;
using Core::Services::GamePlay::IGamePlayService;
using Tessora::Cfg::I18NManager;
using Tessora::Data::PlayerData;

namespace {
host::Task<void> InitLanguageFromCountry(std::string country) {
    co_await I18NManager::InitLanguage(country);
    host::log::Info("Game language {} in effect with {} texts",
                    Tessora::Cfg::LanguageTypeName(I18NManager::Current()),
                    I18NManager::Texts().size());
}
}  // namespace

GameSession::GameSession(SessionSettings settings)
    : seed_(settings.seed),
      gameScene_(settings.gameScene),
      preferences_(settings.preferences ? std::move(settings.preferences)
                                        : std::make_unique<host::MemoryPreferences>()),
      runtime_(std::make_unique<host::Runtime>()) {
    runtime_->Templates().SetRoot(settings.resourcesRoot);
    // The launcher registers the host and game components before the first scene.
    if (settings.startLevel)
        preferences_->SetInt(GamePlayService::kLastLevelKey, *settings.startLevel);
    // Player values are this session's preferences.
    PlayerData::SetPreferences(preferences_.get());
    if (settings.country)
        PlayerData::SetCountry(*settings.country);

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

    // Pages and effects from the asset package are built from framework,
    // localisation and screen components as well.
    Tessora::RegisterFrameworkComponents(runtime_->Templates().Registry());
    Tessora::Cfg::RegisterConfigComponents(runtime_->Templates().Registry());
    Screens::RegisterComponents(runtime_->Templates().Registry());
    // The framework (and with it the config manager) starts at load, after
    // the launcher; the language follows once it is up.
    Tessora::Nectra::InstallLoadHook(*runtime_);
    runtime_->AddLoadHook([this] { StartLocalization(); });
    InstallSdkLayer(settings);
    // Last: the launch finds the framework, the SDK objects and the puzzle up.
    if (gameScene_)
        runtime_->AddLoadHook(
            [this, version = settings.appVersion] { GameScene::Build(*runtime_, version); });
}

void GameSession::StartLocalization() {
    Tessora::Page::TipService::Instance().SetTextLookup(&I18NManager::GetValue);
    // The game scene's launch picks the language and refills the texts on
    // a change of it; without it the session does both: the language comes
    // from the stored country (empty: the default language).
    if (gameScene_)
        return;
    languageData_ = Tessora::Nectra::Listen(
        I18NManager::EventOnUpdateCfg,
        [](const Tessora::EventData&) { Tessora::Cfg::LanguageDataLoader::InitLanguageData(); });
    InitLanguageFromCountry(PlayerData::GetCountry().value_or("")).Forget();
}

void GameSession::InstallSdkLayer(const SessionSettings& settings) {
    // The SDK layer's objects come up at load too, after the framework, over
    // whatever SDKs the app installed by then.
    if (settings.sdkLayer)
        runtime_->AddLoadHook([this, debug = settings.sdkDebug, version = settings.appVersion] {
            CreateSdkObjects(debug, version, !gameScene_);
        });
}

// The SDK manager, the Firebase stand-in and the ad controller (its ticker
// and adapters start with its first frame), each on a persistent object.
// The game scene's launch starts the SDKs in its own order; without it they
// start here, right away.
void GameSession::CreateSdkObjects(bool debug, const std::string& appVersion, bool startSdks) {
    using namespace Tessora;
    // The SDK layer stands on the framework's timers, events and player
    // values, which the framework's load hook (installed first) started.
    if (!Nectra::IsInitialized())
        Nectra::Initialize(*runtime_);
    sdkServices_ = std::make_unique<Sdk::SdkServices>(Sdk::SdkServices::FromInstalled());
    sdkServices_->appVersion = appVersion;
    Sdk::SdkManager* sdk = Sdk::SdkManager::Create(*runtime_, *sdkServices_);
    if (debug)
        sdk->SetShowLog(true);
    Sdk::FirebaseMgr::Create(*runtime_);
    Ads::AdController* ads =
        Ads::AdController::Create(*runtime_, Ads::MakeAdapterFactory(*sdkServices_));
    ads->SeedAdIds(seed_);
    if (!startSdks)
        return;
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
    dressBoards_ = {};
    runtime_->Shutdown();
    languageData_.Reset();
    Tessora::Page::TipService::Instance().SetTextLookup({});
    Tessora::Cfg::LanguageFontCache::Clear();
    Tessora::Nectra::Shutdown();
    launcher_.reset();
    runtime_.reset();
    if (PlayerData::Preferences() == preferences_.get())
        PlayerData::SetPreferences(nullptr);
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
