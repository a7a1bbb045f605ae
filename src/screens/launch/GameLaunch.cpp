#include "screens/launch/GameLaunch.h"

#include <exception>
#include <stdexcept>

#include "config/AudioStates.h"
#include "config/I18NManager.h"
#include "config/LanguageDataLoader.h"
#include "config/LanguageType.h"
#include "framework/core/EventNames.h"
#include "framework/core/Nectra.h"
#include "framework/data/PlayerData.h"
#include "framework/page/PageManager.h"
#include "host/core/Cancellation.h"
#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/device/AppInfo.h"
#include "host/physics/Camera.h"
#include "puzzle/services/ISoundService.h"
#include "puzzle/services/ServiceLocator.h"
#include "screens/effects/UIParticleMove.h"
#include "screens/launch/LaunchRules.h"
#include "screens/launch/LoadingUI.h"
#include "sdk/ads/AdController.h"
#include "sdk/backend/MetMgr.h"
#include "sdk/tracking/SdkManager.h"
#include "sdk/tracking/SdkParameter.h"

namespace Screens::Launch {

using Tessora::EventNames;
using Tessora::Nectra;

namespace {

host::Weak<GameLaunch>& LiveLaunch() {
    static host::Weak<GameLaunch> live;
    return live;
}

host::Task<void> Done() {
    co_return;
}

host::Task<void> CreateFlyEffect() {
    host::Camera* camera = nullptr;
    if (auto* runtime = host::Runtime::TryCurrent())
        camera = host::Camera::Main(*runtime);
    auto create = Effects::UIParticleMove::Create(camera);
    co_await create;
}

host::Task<void> InitLanguage(std::string country) {
    using Tessora::Cfg::I18NManager;
    auto init = I18NManager::InitLanguage(country);
    co_await init;
    host::log::Info("Game language {} in effect with {} texts",
                    Tessora::Cfg::LanguageTypeName(I18NManager::Current()),
                    I18NManager::Texts().size());
}

host::Task<void> OpenPage(std::string name) {
    auto open = Nectra::OpenPageAsync(name);
    Tessora::Page::PageBase* page = co_await open;
    if (!page)
        throw std::runtime_error("the page '" + name + "' did not open");
}

}  // namespace

LaunchSteps LaunchSteps::Game() {
    LaunchSteps s;
    s.initResources = [] { return Nectra::Resources().InitAsync(); };
    s.startSdk = [] {
        auto* sdk = Tessora::Sdk::SdkManager::Instance();
        if (!sdk) {
            host::log::Warning(
                "GameLaunch: no SdkManager; the game runs without analytics and "
                "attribution");
            return;
        }
        try {
            sdk->StartSdks();
        } catch (const Tessora::Sdk::SdkParameterError& e) {
            // A broken parameter file costs the analytics, not the game.
            host::log::Error(
                "GameLaunch: starting the SDKs failed: {}; the game runs without "
                "analytics and attribution",
                e.what());
        }
    };
    s.initBackend = [] {
        auto* met = Tessora::Platform::Met::MetMgr::Instance();
        if (!met) {
            host::log::Warning("GameLaunch: no backend client; the game runs offline");
            return Done();
        }
        return met->Init();
    };
    s.storedCountry = [] { return Tessora::Data::PlayerData::GetCountry().value_or(""); };
    s.initLanguage = [](std::string country) { return InitLanguage(std::move(country)); };
    s.lookUpText = [](std::string_view key) { return Tessora::Cfg::I18NManager::GetValue(key); };
    s.loadAudioSwitches = [] { Tessora::Audio::AudioStates::Instance().LoadStates(); };
    s.createFlyEffect = [] { return CreateFlyEffect(); };
    s.rewardMode = [] { return Tessora::Sdk::SdkManager::IsRewardMode(); };
    s.soundEnabled = [] {
        using Core::Services::GamePlay::ISoundService;
        auto* locator = Core::Locator::ServiceLocator::Current();
        auto* sound = locator ? locator->TryGet<ISoundService>() : nullptr;
        if (!sound) {
            host::log::Warning("GameLaunch: no sound service; the background music stays off");
            return false;
        }
        return sound->IsSoundEnabled();
    };
    s.playBackgroundMusic = [] { Tessora::Audio::AudioStates::Instance().PlayBackgroundMusic(); };
    s.openPage = [](std::string name) { return OpenPage(std::move(name)); };
    s.loadTemplate = [](std::string name) {
        return Nectra::LoadAsync<host::TemplateData>(std::move(name));
    };
    s.hideBanner = [] {
        if (auto* ads = Tessora::Ads::AdController::Instance())
            ads->HideBanner();
    };
    s.productName = std::string(host::AppInfo::kProductName);
    return s;
}

GameLaunch* GameLaunch::Instance() {
    return LiveLaunch().Get();
}

void GameLaunch::ReadFields(host::FieldReader& reader) {
    reader.ReadNode("m_Canvas", m_Canvas);
    reader.ReadNode("marqueePanel", marqueePanel);
    reader.ReadComponent("_loadingUI", _loadingUI);
}

void GameLaunch::Awake() {
    LiveLaunch() = this;
    IsLaunched = false;
    Runtime().SetTargetFrameRate(60);
    // New texts for a new language, and the money texts in its currency.
    subs_.push_back(Nectra::Listen(EventNames::EventOnUpdateCfg, [](const Tessora::EventData&) {
        Tessora::Cfg::LanguageDataLoader::InitLanguageData();
        Nectra::Publish(EventNames::EventMoneyUpdate);
    }));
    // The cash-out module's events, which change nothing here.
    subs_.push_back(Nectra::Listen(EventNames::EventFirstAward, [](const Tessora::EventData&) {}));
    subs_.push_back(Nectra::Listen(EventNames::EventShowReview, [](const Tessora::EventData&) {}));
    if (m_Canvas) {
        if (auto* pages = Tessora::Page::PageManager::Instance())
            pages->SetRoot(m_Canvas);
    } else {
        host::log::Warning("GameLaunch: no UI canvas set; pages open under the current root");
    }
    if (marqueePanel)
        marqueePanel->SetActive(false);
}

void GameLaunch::Start() {
    Launch().Forget();
}

void GameLaunch::OnDestroy() {
    subs_.clear();
    if (LiveLaunch().Get() == this)
        LiveLaunch() = {};
}

host::Task<void> GameLaunch::Launch() {
    return RunLaunch(host::Weak<GameLaunch>(this));
}

host::Task<void> GameLaunch::LoadTx() {
    return RunLoadTx(host::Weak<GameLaunch>(this));
}

void GameLaunch::EnterStep(std::string_view name) {
    currentStep_ = name;
    host::log::Info("GameLaunch: step {} ({})", LaunchStepNumber(name), name);
}

void GameLaunch::FillStatement() {
    if (!_loadingUI)
        return;
    const std::string localized = steps.lookUpText(kStatementKey);
    _loadingUI->SetStatement(StatementText(localized, steps.productName));
}

// Each step waits for the one before. The launch object may go with its
// scene at any await, so every await is followed by a look at `self`.
host::Task<void> GameLaunch::RunLaunch(host::Weak<GameLaunch> self) {
    if (!self.IsLive())
        co_return;
    if (self->IsLaunched) {
        host::log::Info("GameLaunch: already launched; nothing to do");
        co_return;
    }
    if (!self->currentStep_.empty()) {
        host::log::Warning(
            "GameLaunch: the launch is already under way (at '{}'); not started "
            "again",
            self->currentStep_);
        co_return;
    }
    self->EnterStep(kLaunchSteps[0]);
    try {
        self->EnterStep("resources");
        auto resources = self->steps.initResources();
        co_await resources;
        if (!self.IsLive())
            co_return;

        self->EnterStep("start marker");
        host::log::Error("{}", kStartMarker);

        self->EnterStep("SDK start");
        self->steps.startSdk();

        self->EnterStep("backend");
        auto backend = self->steps.initBackend();
        co_await backend;
        if (!self.IsLive())
            co_return;

        self->EnterStep("language");
        auto language = self->steps.initLanguage(self->steps.storedCountry());
        co_await language;
        if (!self.IsLive())
            co_return;

        self->EnterStep("statement text");
        self->FillStatement();

        self->EnterStep("audio switches");
        self->steps.loadAudioSwitches();

        self->EnterStep("reward-fly effect");
        auto effect = self->steps.createFlyEffect();
        co_await effect;
        if (!self.IsLive())
            co_return;

        self->EnterStep("loaded marker");
        host::log::Error("{}", kLoadedMarker);

        self->EnterStep("reward-mode wait");
        if (self->steps.rewardMode()) {
            auto tx = self->LoadTx();
            co_await tx;
        } else {
            RegisterRewardWait(self).Forget();
            auto wait = Nectra::Delay(kRewardModeWaitSeconds);
            co_await wait;
        }
        if (!self.IsLive())
            co_return;

        self->EnterStep("background music");
        if (self->steps.soundEnabled())
            self->steps.playBackgroundMusic();

        self->EnterStep("GamePlayScreen");
        auto home = self->steps.openPage(std::string(kHomePage));
        co_await home;
        if (!self.IsLive())
            co_return;

        self->EnterStep("UiMoneyBar");
        auto bar = self->steps.openPage(std::string(kMoneyBarPage));
        co_await bar;
        if (!self.IsLive())
            co_return;

        self->EnterStep("launched");
        self->IsLaunched = true;
        host::log::Info("GameLaunch: launched");
    } catch (const host::OperationCanceled&) {
        // The game is closing under the launch: not a failed step.
        if (self.IsLive())
            host::log::Info("GameLaunch: stopped at step {} ({}): the game is closing",
                            LaunchStepNumber(self->currentStep_), self->currentStep_);
    } catch (const std::exception& e) {
        if (self.IsLive()) {
            self->failed_ = true;
            host::log::Error(
                "GameLaunch: launch step {} ({}) failed: {}; the launch stops here "
                "and the loading page stays up",
                LaunchStepNumber(self->currentStep_), self->currentStep_, e.what());
        }
        throw;  // to the unhandled-error log, as every failed launch step goes
    }
}

host::Task<void> GameLaunch::RegisterRewardWait(host::Weak<GameLaunch> self) {
    if (!self.IsLive())
        co_return;
    host::log::Info("RegisterRewardWait start");
    self->rewardWaitRunning_ = true;
    while (self.IsLive() && !self->steps.rewardMode()) {
        auto poll = Nectra::Delay(kRewardPollSeconds);
        co_await poll;
    }
    if (!self.IsLive())
        co_return;
    self->rewardWaitRunning_ = false;
    host::log::Info("RegisterRewardWait end");
    auto tx = self->LoadTx();
    co_await tx;
    auto settle = Nectra::Delay(kAfterTxLoadSeconds);
    co_await settle;
    if (!self.IsLive())
        co_return;
    Nectra::Publish(EventNames::EventOnSyncRenderWithRewardStatus);
    Nectra::Publish(EventNames::EventFirstAward);
    self->steps.hideBanner();
}

host::Task<void> GameLaunch::RunLoadTx(host::Weak<GameLaunch> self) {
    if (!self.IsLive() || self->txLaunchRequested)
        co_return;
    self->txLaunchRequested = true;
    auto load = self->steps.loadTemplate(std::string(kTxLaunchTemplate));
    host::TemplateRef templ = co_await load;
    if (!self.IsLive())
        co_return;
    if (!templ) {
        host::log::Error(
            "GameLaunch: the cash-out launcher '{}' did not load; it is not asked "
            "for again",
            kTxLaunchTemplate);
        co_return;
    }
    self->Runtime().Templates().Instantiate(templ, self->Node().Parent());
}

}  // namespace Screens::Launch
