/*
 * Chooses between the loaded ads of two networks, shows one and keeps the counters and timing
 * around it. A request collects what each adapter has loaded, lets RankCandidates order it, and
 * awaits the first candidate that is ready; that ad's result is final, and no second ad is tried
 * after it. Revenue reports come back separately through OnAdRevenue, which leads to CountAd after
 * a short delay. Because the shows are coroutines, the controller can be destroyed while one is
 * suspended, so code that touches members after an await checks a weak reference first.
 */
#include "sdk/ads/AdController.h"

#include <cstdio>

#include "framework/core/EventNames.h"
#include "framework/core/Nectra.h"
#include "framework/data/PlayerData.h"
#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "sdk/ads/AdSelection.h"
#include "sdk/ads/AdSettings.h"
#include "sdk/tracking/AnalyticsEventNames.h"
#include "sdk/tracking/AttributionService.h"
#include "sdk/tracking/SdkManager.h"

namespace Tessora::Ads {

using Data::PlayerData;
using Sdk::AnalyticsEventNames;
using Sdk::SdkManager;

namespace {

AdController* instance = nullptr;

bool ShowLogOn() {
    const SdkManager* sdk = SdkManager::Instance();
    return sdk && sdk->IsShowLog;
}

}  // namespace

// The controller constructed last becomes the instance.
AdController::AdController() {
    instance = this;
}

// Clears the pointer only if it is still this object's, so destroying an older controller does not
// unregister a newer one.
AdController::~AdController() {
    if (instance == this)
        instance = nullptr;
}

AdController* AdController::Instance() {
    return instance;
}

AdController* AdController::Create(host::Runtime& runtime, AdapterFactory factory) {
    host::Node* node = runtime.CreateNode(std::string(kNodeName));
    node->SetPersistent(true);
    auto* controller = node->AddComponent<AdController>();
    controller->SetAdapterFactory(std::move(factory));
    return controller;
}

void AdController::Awake() {
    // Both this starter and Start lead to CreateAdapters; whichever comes first does the work and
    // the other finds adaptersCreated set. SdkManager keeps the callback, so it holds the
    // controller weakly.
    if (SdkManager* sdk = SdkManager::Instance())
        sdk->SetAdsStarter([self = host::Weak<AdController>(this)] {
            if (self)
                self->CreateAdapters();
        });
}

void AdController::Start() {
    // One tick a second for the life of the controller; a long frame adds
    // every second it spanned.
    ticker_ = Nectra::AddRepeatDelayed(
        1.0f, 1.0f, [this](int seconds) { secondsSinceLastAd += seconds; }, -1);
    CreateAdapters();
}

void AdController::OnDestroy() {
    // The ticker captures a raw this and must not fire after destruction. Cancelling the pending
    // counts also means that ads still inside their half-second delay are not counted. Without an
    // initialised Nectra there is no timer to ask.
    if (Nectra::IsInitialized()) {
        Nectra::GetTimer().Cancel(ticker_);
        for (const auto& pending : pendingCounts_)
            Nectra::GetTimer().Cancel(pending);
    }
    pendingCounts_.clear();
}

void AdController::CreateAdapters() {
    if (adaptersCreated)
        return;
    // Set before the factory is checked, so creation is attempted once: a factory assigned after
    // this point is not used.
    adaptersCreated = true;
    if (!factory_) {
        host::log::Warning("AdController: no adapter factory; no ad network will be used");
        return;
    }
    const float timeout = Nectra::GetSettingsOf<AdSettings>().showTimeoutSeconds;
    maxAdapter = factory_(AdNetwork::MAX);
    if (maxAdapter) {
        // The timeout is set before Init, so an adapter never starts up without it.
        maxAdapter->showTimeoutSeconds = timeout;
        maxAdapter->Init();
    }
    kwaiAdapter = factory_(AdNetwork::KWAI);
    if (kwaiAdapter) {
        kwaiAdapter->showTimeoutSeconds = timeout;
        kwaiAdapter->Init();
    }
}

AdNetworkAdapter* AdController::AdapterFor(AdNetwork network) const {
    switch (network) {
        case AdNetwork::MAX:
            return maxAdapter.get();
        case AdNetwork::KWAI:
            return kwaiAdapter.get();
        default:
            return nullptr;
    }
}

host::Task<bool> AdController::ShowRewardVideoAd(std::string from) {
    if (rewardedRunning_) {
        // One rewarded ad at a time: a second one could grant twice.
        host::log::Warning(
            "AdController: rewarded request from '{}' refused, the one from '{}' is still running",
            from, rvPlacement);
        co_return false;
    }
    rewardedRunning_ = true;
    rvPlacement = from;
    const host::Weak<AdController> self(this);
    bool earned = false;
    // The running flag has to be cleared when the show throws as well, otherwise every later
    // rewarded request would be refused. The exception still reaches the caller.
    try {
        earned = co_await ShowRv();
    } catch (...) {
        if (self)
            self->rewardedRunning_ = false;
        throw;
    }
    // The controller went away during the ad, so no member may be touched and the request counts
    // as not earned.
    if (!self)
        co_return false;
    rewardedRunning_ = false;
    // Only an earned ad restarts the interstitial cooldown; a failed or abandoned one leaves the
    // clock running.
    if (earned)
        secondsSinceLastAd = 0;
    // With the log flag on, the request is granted whatever the ad did: earned == false still
    // counts one rewarded ad and returns true. A request refused above for overlapping does not
    // get here.
    if (ShowLogOn()) {
        CountAd(AdKind::REWARDED, kShowLogRevenue);
        co_return true;
    }
    co_return earned;
}

host::Task<bool> AdController::ShowRv() {
    lastInterstitialWasIdle = false;
    SdkManager::Report(AnalyticsEventNames::MaxTrack,
                       {{"from", rvPlacement}, {"adtype", "rv"}, {"step", "ad_call"}});
    // An adapter that does not exist contributes an empty entry, so ranking works with one network
    // or none.
    const auto info = [](AdNetworkAdapter* a, bool inter) -> std::optional<LoadedAdInfo> {
        if (!a)
            return std::nullopt;
        return inter ? a->InterstitialInfo() : a->RewardedInfo();
    };
    Ranking ranking =
        RankCandidates({info(maxAdapter.get(), true), info(maxAdapter.get(), false),
                        info(kwaiAdapter.get(), false), info(kwaiAdapter.get(), true)});
    // The loss is replaced on every request, the win only when there is a candidate, so after an
    // empty ranking _bidWinAdInfo still describes an earlier request.
    _bidLossAdInfo = ranking.loss;
    if (ranking.candidates.empty())
        co_return false;
    _bidWinAdInfo = ranking.win;
    for (LoadedAdInfo& entry : ranking.candidates) {
        AdNetworkAdapter* adapter = AdapterFor(entry.network);
        if (!adapter)
            continue;
        // An ad may have been ranked but no longer be ready. It is asked to load again for a later
        // request, and this one moves on to the next candidate.
        if (!adapter->IsReady(entry)) {
            if (entry.kind == AdKind::INTER)
                adapter->LoadInterstitial();
            else
                adapter->LoadRewarded();
            continue;
        }
        entry.placement = rvPlacement;
        // When an interstitial serves a rewarded request, having been shown counts as having
        // earned the reward.
        if (entry.kind == AdKind::INTER) {
            const bool shown = co_await adapter->ShowInterstitial(entry);
            co_return shown;
        }
        const bool earned = co_await adapter->ShowRewarded(entry);
        co_return earned;
    }
    co_return false;
}

host::Task<bool> AdController::Ready2ShowInterstitial(std::string placement) {
    interstitialPlacement = placement;
    SdkManager::Report(AnalyticsEventNames::MaxTrack,
                       {{"from", placement}, {"adtype", "iv"}, {"step", "ad_call"}});
    Ranking ranking =
        RankCandidates({maxAdapter ? maxAdapter->InterstitialInfo() : std::nullopt,
                        kwaiAdapter ? kwaiAdapter->InterstitialInfo() : std::nullopt});
    _bidLossAdInfo = ranking.loss;
    if (ranking.candidates.empty())
        co_return false;
    _bidWinAdInfo = ranking.win;
    for (LoadedAdInfo& entry : ranking.candidates) {
        AdNetworkAdapter* adapter = AdapterFor(entry.network);
        // Unlike ShowRv, this passes over an ad that is not ready without asking for a new load.
        if (!adapter || !adapter->IsReady(entry))
            continue;
        entry.placement = placement;
        const bool shown = co_await adapter->ShowInterstitial(entry);
        co_return shown;
    }
    co_return false;
}

host::Task<bool> AdController::ShowInterstitial(std::string placement) {
    lastInterstitialWasIdle = false;
    // True here does not prove that an ad was shown, just that the caller can go on. The counter
    // starts at 60, so the first request is not held back; at 19 seconds the request is skipped,
    // at 20 it goes through.
    if (secondsSinceLastAd < kInterstitialCooldownSeconds)
        co_return true;
    const host::Weak<AdController> self(this);
    const bool shown = co_await Ready2ShowInterstitial(std::move(placement));
    if (!shown || !self)
        co_return false;
    secondsSinceLastAd = 0;
    co_return true;
}

// Leaves secondsSinceLastAd alone, so an idle ad does not start the cooldown for ShowInterstitial.
host::Task<bool> AdController::ShowIdleInterstitial() {
    lastInterstitialWasIdle = true;
    const bool shown = co_await Ready2ShowInterstitial(std::string(AdPlacements::idle));
    co_return shown;
}

bool AdController::IsAnyAdReady() {
    // Asking has a side effect: the first call may create and initialise the adapters.
    CreateAdapters();
    return (kwaiAdapter && kwaiAdapter->RewardedInfo()) ||
           (maxAdapter && maxAdapter->InterstitialInfo()) ||
           (maxAdapter && maxAdapter->RewardedInfo());
}

void AdController::ShowBanner() {
    if (adaptersCreated && maxAdapter)
        maxAdapter->ShowBanner(maxAdapter->BannerInfo());
}

// Does nothing until the adapters exist, so screens may call it at any time.
void AdController::HideBanner() {
    if (adaptersCreated && maxAdapter)
        maxAdapter->HideBanner();
}

void AdController::OnAdRevenue(std::string adId, std::string adUnitId, std::string networkLabel,
                               std::string adFormat, std::string placement, std::string networkName,
                               std::string from, double revenue) {
    (void)adId;
    (void)networkLabel;
    SdkManager::Report(AnalyticsEventNames::ad_revenue,
                       {{"countryCode", maxAdapter ? maxAdapter->CountryCode() : std::string()},
                        {"revenue", revenue},
                        {"networkName", networkName},
                        {"adUnitId", adUnitId},
                        {"adFormat", adFormat},
                        {"placement", placement},
                        {"adSource", from}});
    const bool rewardedFormat = adFormat == AdFormats::REWARDED_VIDEO;
    // Other formats, such as banners, are reported to analytics above but never counted.
    if (!rewardedFormat && adFormat != AdFormats::INTERSTITIAL)
        return;
    const AdKind kind = rewardedFormat ? AdKind::REWARDED : AdKind::INTER;
    // Drops the handles of finished timers, so the list holds only counts still waiting and does
    // not grow with every ad.
    std::erase_if(pendingCounts_, [](const Timers::TimerHandle& h) { return !h || h->done; });
    pendingCounts_.push_back(Nectra::AddDelayed(
        kCountDelaySeconds, [self = host::Weak<AdController>(this), kind, revenue] {
            if (self)
                self->CountAd(kind, revenue);
        }));
}

void AdController::CountAd(AdKind kind, double revenue) {
    (void)revenue;  // counting does not weigh ads
    if (kind == AdKind::INTER)
        PlayerData::SetIntCount(PlayerData::GetIntCount() + 1);
    else
        PlayerData::SetRvCount(PlayerData::GetRvCount() + 1);
    // One total covers both kinds. The raised value is stored and also used for the milestone and
    // the user property, so all three agree: a stored 9 gives 10 everywhere.
    const int32_t amount = PlayerData::GetAdAmount() + 1;
    PlayerData::SetAdAmount(amount);
    PlayerData::SetTxAdAmount(PlayerData::GetTxAdAmount() + 1);
    Nectra::Publish(EventNames::OnEventAdUpdate);
    // An empty token means this total is no milestone, and no attribution event is sent.
    if (const std::string_view token = AnalyticsEventNames::AdjustMilestoneToken(amount);
        !token.empty())
        Sdk::AttributionService::SendEvent(token);
    SdkManager::ReportUserProperties({{"ads_amount", amount},
                                      {"rewardvideo_amount", PlayerData::GetRvCount()},
                                      {"interstitial_amount", PlayerData::GetIntCount()}});
}

std::string AdController::MakeAdId(std::string_view prefix) {
    std::mt19937_64 fallback{std::random_device{}()};
    // The controller's generator is used when there is one, so ids follow SeedAdIds; without a
    // controller a freshly seeded one steps in. The two draws are separate statements, which fixes
    // their order and keeps seeded ids repeatable.
    std::mt19937_64& source = instance ? instance->ids_ : fallback;
    const uint64_t high = source();
    uint64_t low = source();
    // Version 4, variant 10xx.
    const uint64_t hi = (high & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;
    // The masks clear the fixed bits before setting them: a third group of abcd becomes 4bcd, and
    // a fourth group of ffff becomes bfff.
    low = (low & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;
    // 32 hex digits, 4 hyphens and the terminating null.
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xffff), static_cast<unsigned>(hi & 0xffff),
                  static_cast<unsigned>(low >> 48),
                  static_cast<unsigned long long>(low & 0xffffffffffffULL));
    return std::string(prefix) + text;
}

}  // namespace Tessora::Ads
