/*
 * Runs rewarded and interstitial ads of the Kwai network from SDK start to revenue report. A
 * successful init requests one ad of each kind; a loaded ad becomes an offer in rvInfo or
 * interInfo, which a show takes away before it plays. The show then waits on showState, which the
 * platform's callbacks move to its outcome, and a close or a failed show requests the next ad.
 * Both kinds share that one showState. Listeners and timers hold weak links, so they do nothing
 * once the adapter is gone.
 */
#include "sdk/ads/KwaiAdapter.h"

#include "framework/core/Nectra.h"
#include "host/core/Log.h"
#include "sdk/ads/AdController.h"
#include "sdk/ads/AdReports.h"
#include "sdk/ads/AdSelection.h"
#include "sdk/tracking/AnalyticsEventNames.h"

namespace Tessora::Ads {

namespace kwai = vendors::kwai;
using Sdk::AnalyticsEventNames;

namespace {

constexpr std::string_view kTrack = AnalyticsEventNames::KwaiTrack;
constexpr std::string_view kRevenueSource = "publisher_sdk";
constexpr int kInitRetryStepSeconds = 2;

// Each listener reaches the adapter only while it lives: the platform keeps
// listeners until their request is over, which may be after the game let go.
struct AdapterLink {
    KwaiAdapter* adapter;
    // A weak reference, so a listener the platform still holds doesn't keep the adapter's lifetime
    // token alive. The raw pointer may be used only after this has been checked, which Get does.
    std::weak_ptr<const char> alive;
    KwaiAdapter* Get() const { return alive.expired() ? nullptr : adapter; }
};

// Made anew for every init attempt, since CallInit runs again after a failure.
class InitListener : public kwai::InitResultListener {
  public:
    explicit InitListener(AdapterLink link) : link_(std::move(link)) {}
    void OnSuccess() override {
        if (auto* a = link_.Get())
            a->OnInitSuccess();
    }
    void OnFail(int code, const std::string& message) override {
        if (auto* a = link_.Get())
            a->OnInitFail(code, message);
    }

  private:
    AdapterLink link_;
};

class RewardLoadListener : public kwai::IRewardAdLoadListener {
  public:
    explicit RewardLoadListener(AdapterLink link) : link_(std::move(link)) {}
    void OnAdLoadStart(const std::string& id) override {
        if (auto* a = link_.Get())
            a->OnRewardLoadStart(id);
    }
    void OnAdLoadSuccess(const std::string& id, const std::string& ecpm) override {
        if (auto* a = link_.Get())
            a->OnRewardLoaded(id, ecpm);
    }
    void OnAdLoadFailed(const std::string& id, int code, const std::string& message) override {
        if (auto* a = link_.Get())
            a->OnRewardLoadFailed(id, code, message);
    }

  private:
    AdapterLink link_;
};

class InterLoadListener : public kwai::IInterstitialAdLoadListener {
  public:
    explicit InterLoadListener(AdapterLink link) : link_(std::move(link)) {}
    void OnAdLoadStart(const std::string& id) override {
        if (auto* a = link_.Get())
            a->OnInterLoadStart(id);
    }
    void OnAdLoadSuccess(const std::string& id, const std::string& ecpm) override {
        if (auto* a = link_.Get())
            a->OnInterLoaded(id, ecpm);
    }
    void OnAdLoadFailed(const std::string& id, int code, const std::string& message) override {
        if (auto* a = link_.Get())
            a->OnInterLoadFailed(id, code, message);
    }

  private:
    AdapterLink link_;
};

// Handed over with the load request, not with the show: PlayRewardAd takes no listener, so the
// events of a show arrive through the one given when its ad was requested.
class RewardAdListener : public kwai::IRewardAdListener {
  public:
    explicit RewardAdListener(AdapterLink link) : link_(std::move(link)) {}
    void OnRewardEarned() override {
        if (auto* a = link_.Get())
            a->OnRewardEarned();
    }
    void OnAdShow() override {
        if (auto* a = link_.Get())
            a->OnRewardShow();
    }
    void OnAdShowFailed(int code, const std::string& message) override {
        if (auto* a = link_.Get())
            a->OnRewardShowFailed(code, message);
    }
    void OnAdClick() override {
        if (auto* a = link_.Get())
            a->OnRewardClick();
    }
    void OnAdClose() override {
        if (auto* a = link_.Get())
            a->OnRewardClose();
    }
    void OnAdPlayComplete() override {
        if (auto* a = link_.Get())
            a->OnRewardPlayComplete();
    }

  private:
    AdapterLink link_;
};

class InterAdListener : public kwai::IInterstitialAdListener {
  public:
    explicit InterAdListener(AdapterLink link) : link_(std::move(link)) {}
    void OnAdShow() override {
        if (auto* a = link_.Get())
            a->OnInterShow();
    }
    void OnAdShowFailed(int code, const std::string& message) override {
        if (auto* a = link_.Get())
            a->OnInterShowFailed(code, message);
    }
    void OnAdClick() override {
        if (auto* a = link_.Get())
            a->OnInterClick();
    }
    void OnAdClose() override {
        if (auto* a = link_.Get())
            a->OnInterClose();
    }
    void OnAdPlayComplete() override {
        if (auto* a = link_.Get())
            a->OnInterPlayComplete();
    }

  private:
    AdapterLink link_;
};

}  // namespace

KwaiAdapter::KwaiAdapter(kwai::KwaiPlatformAd& platform, kwai::Activity activity)
    : bridge_(platform, activity) {}

// Members go in reverse order of declaration, so lifetime_ expires before bridge_ is destroyed,
// and a callback during the bridge's teardown no longer finds the adapter. Keep lifetime_ declared
// last.
KwaiAdapter::~KwaiAdapter() = default;

std::string_view KwaiAdapter::NetworkLabel() const {
    return AdNetworkLabels::KWAI;
}

void KwaiAdapter::Init() {
    host::log::Info("init kwai");
    CallInit();
    // Means that init was requested, not that it succeeded; bridge_.ready records the success.
    // Retries go through CallInit and leave this flag alone.
    initialized = true;
}

void KwaiAdapter::CallInit() {
    bridge_.Init(std::string(KwaiConfig::appId), std::string(KwaiConfig::AppToken()),
                 std::make_shared<InitListener>(AdapterLink{this, lifetime_}));
}

// The id is not used. The call serves as a second way to start the SDK, and does nothing once Init
// has run.
void KwaiAdapter::SetUserId(std::string_view /*id*/) {
    if (!initialized)
        Init();
}

void KwaiAdapter::OnInitSuccess() {
    host::log::Info("快手广告初始化完成");
    bridge_.ready = true;
    // A later run of failures starts again from the shortest wait.
    initRetryDelay = 0;
    TrackStep(kTrack, {{"sdk_init", "complete"}, {"step", "sdk_init"}});
    LoadRewarded();
    LoadInterstitial();
}

void KwaiAdapter::OnInitFail(int code, const std::string& message) {
    host::log::Info("快手广告初始化失败：Code {} msg {}", code, message);
    // Raised before it is used, so the first retry comes after 2 s, the next after 4 s, then 6 s.
    // Unlike the load delays, it has no upper limit.
    initRetryDelay += kInitRetryStepSeconds;
    // The timer can fire after the adapter is destroyed. The weak token is therefore captured
    // beside this, and checked before this is touched.
    Nectra::AddDelayed(static_cast<float>(initRetryDelay),
                       [this, alive = std::weak_ptr<const char>(lifetime_)] {
                           if (!alive.expired())
                               CallInit();
                       });
}

// Looks at the kind alone: the bridge answers per kind, so the id and revenue of the offer play no
// part.
bool KwaiAdapter::IsReady(const LoadedAdInfo& info) {
    return info.kind == AdKind::INTER ? bridge_.IsReadyForInterstitial()
                                      : bridge_.IsReadyForReward();
}

void KwaiAdapter::LoadRewarded() {
    // Both listeners get a copy of the same link: one follows the load, the other the later show
    // of that ad.
    const AdapterLink link{this, lifetime_};
    bridge_.ReqRewardAd(std::string(KwaiConfig::rewardedUnit),
                        std::make_shared<RewardLoadListener>(link),
                        std::make_shared<RewardAdListener>(link));
}

void KwaiAdapter::LoadInterstitial() {
    const AdapterLink link{this, lifetime_};
    bridge_.ReqInterstitialAd(std::string(KwaiConfig::interstitialUnit),
                              std::make_shared<InterLoadListener>(link),
                              std::make_shared<InterAdListener>(link));
}

void KwaiAdapter::OnRewardLoadStart(const std::string& id) {
    host::log::Info("开始加载广告啦{}", id);
}

void KwaiAdapter::OnInterLoadStart(const std::string& id) {
    host::log::Info("开始加载IV啦{}", id);
}

void KwaiAdapter::OnRewardLoaded(const std::string& /*id*/, const std::string& ecpm) {
    host::log::Info("加载广告成功啦  -----ECPM:{}", ecpm);
    // Unreadable text gives 0. The ad is still offered, but ranks behind those with a positive
    // revenue.
    const double value = ParseEcpm(ecpm);
    host::log::Info("ECPM:{}", value);
    LoadedAdInfo info;
    info.id = AdController::MakeAdId("REWARDED");
    info.network = AdNetwork::KWAI;
    info.kind = AdKind::REWARDED;
    // eCPM is the price of a thousand impressions, while LoadedAdInfo holds the price of one:
    // "12.5" becomes 0.0125.
    info.revenue = value / 1000;
    info.networkName = std::string(AdNetworkLabels::KWAI);
    info.adUnitId = std::string(KwaiConfig::rewardedUnit);
    // From here RewardedInfo returns this ad, until ShowRewarded takes it or a newer load replaces
    // it.
    rvInfo = info;
    rvLoadFailures = 0;
    TrackStep(kTrack, {{"revenue", info.revenue},
                       {"adtype", "rv"},
                       {"step", "ad_ready"},
                       {"networkName", AdNetworkLabels::KWAI}});
}

void KwaiAdapter::OnInterLoaded(const std::string& /*id*/, const std::string& ecpm) {
    host::log::Info("加载IV成功啦 ------ ECPM:{}", ecpm);
    const double value = ParseEcpm(ecpm);
    LoadedAdInfo info;
    info.id = AdController::MakeAdId("INTER");
    info.network = AdNetwork::KWAI;
    info.kind = AdKind::INTER;
    info.revenue = value / 1000;
    info.networkName = std::string(AdNetworkLabels::KWAI);
    info.adUnitId = std::string(KwaiConfig::interstitialUnit);
    interInfo = info;
    // Ends the run of failures, so the next failed load waits 5 s again instead of going on from
    // the old count.
    interLoadFailures = 0;
    TrackStep(kTrack, {{"revenue", info.revenue},
                       {"adtype", "iv"},
                       {"step", "ad_ready"},
                       {"networkName", AdNetworkLabels::KWAI}});
}

void KwaiAdapter::OnRewardLoadFailed(const std::string& /*id*/, int code,
                                     const std::string& message) {
    host::log::Info("加载广告失败啦 Code:{} msg:{}", code, message);
    host::log::Info("[Kwai]-[OnAdShowFailed]:failed, errorCode ={}, error message = {}", code,
                    message);
    // Counted before the delay is computed, so the first failure waits 5 s and not 0; from the
    // sixth on it stays at 30 s.
    rvLoadFailures += 1;
    showState = AdShowState::Failed;
    Nectra::AddDelayed(RewardedRetryDelay(rvLoadFailures),
                       [this, alive = std::weak_ptr<const char>(lifetime_)] {
                           if (!alive.expired())
                               LoadRewarded();
                       });
}

void KwaiAdapter::OnInterLoadFailed(const std::string& /*id*/, int code,
                                    const std::string& message) {
    host::log::Info("[Kwai]-[OnAdShowFailed]:failed, errorCode ={}, error message = {}", code,
                    message);
    interLoadFailures += 1;
    showState = AdShowState::Failed;
    // Interstitials follow the rewarded schedule here, without the extra 10 s of the MAX one: a
    // second failure in a row waits 10 s.
    Nectra::AddDelayed(RewardedRetryDelay(interLoadFailures),
                       [this, alive = std::weak_ptr<const char>(lifetime_)] {
                           if (!alive.expired())
                               LoadInterstitial();
                       });
}

void KwaiAdapter::OnRewardShow() {
    host::log::Info("开始广告Show");
    // The callback brings no placement, so "from" is the one ShowRewarded stored for the running
    // show.
    TrackStep(kTrack, {{"from", rvPlacement},
                       {"adtype", "rv"},
                       {"step", "ad_show"},
                       {"networkName", AdNetworkLabels::KWAI}});
}

void KwaiAdapter::OnInterShow() {
    host::log::Info("开始IVShow");
    TrackStep(kTrack, {{"from", interPlacement},
                       {"adtype", "iv"},
                       {"step", "ad_show"},
                       {"networkName", AdNetworkLabels::KWAI}});
}

void KwaiAdapter::OnRewardShowFailed(int code, const std::string& message) {
    host::log::Info("广告播放失败啦 Code:{} msg:{}", code, message);
    // Ends the wait in ShowRewarded with false at its next check. The offer was already withdrawn
    // when the show began, so a new ad is requested at once, without the delay used after failed
    // loads.
    showState = AdShowState::Failed;
    LoadRewarded();
}

void KwaiAdapter::OnInterShowFailed(int code, const std::string& message) {
    host::log::Info("IV播放失败啦 Code:{} msg:{}", code, message);
    showState = AdShowState::Failed;
    LoadInterstitial();
}

void KwaiAdapter::OnRewardEarned() {
    host::log::Info("[Kwai]-[OnAdReward]:rewarded");
    // Kept apart from showState because OnRewardClose sets the state again and needs to know
    // whether the reward came.
    rewarded = true;
    // The waiting show can return true from this point on, even before the ad is closed.
    showState = AdShowState::Sucess;
    TrackStep(kTrack, {{"from", rvPlacement},
                       {"adtype", "rv"},
                       {"step", "ad_complete"},
                       {"networkName", AdNetworkLabels::KWAI}});
    const std::string unit(KwaiConfig::rewardedUnit);
    // Uses the values saved by ShowRewarded, as rvInfo was emptied at the start of the show. The
    // unit id also fills the placement argument; the caller's own placement goes to the controller
    // as "from".
    SendAdjustRevenue(kRevenueSource, shownRvRevenue, AdNetworkLabels::KWAI, unit, unit);
    ReportToController(shownRvId, unit, std::string(AdNetworkLabels::KWAI),
                       std::string(AdFormats::REWARDED_VIDEO), unit,
                       std::string(AdNetworkLabels::KWAI), rvPlacement, shownRvRevenue);
}

void KwaiAdapter::OnRewardClose() {
    // A close after the reward keeps Sucess, while a close without one gives Failed, and so false
    // from ShowRewarded.
    showState = rewarded ? AdShowState::Sucess : AdShowState::Failed;
    TrackStep(kTrack, {{"from", rvPlacement},
                       {"adtype", "rv"},
                       {"step", "ad_closed"},
                       {"networkName", AdNetworkLabels::KWAI}});
    LoadRewarded();
}

void KwaiAdapter::OnInterClose() {
    // There is no reward to wait for, so closing the ad is what counts as success. The revenue is
    // reported at this point too, whereas rewarded ads report theirs with the reward.
    showState = AdShowState::Sucess;
    TrackStep(kTrack, {{"from", interPlacement},
                       {"adtype", "iv"},
                       {"step", "ad_closed"},
                       {"networkName", AdNetworkLabels::KWAI}});
    const std::string unit(KwaiConfig::interstitialUnit);
    SendAdjustRevenue(kRevenueSource, shownInterRevenue, AdNetworkLabels::KWAI, unit, unit);
    ReportToController(shownInterId, unit, std::string(AdNetworkLabels::KWAI),
                       std::string(AdFormats::INTERSTITIAL), unit,
                       std::string(AdNetworkLabels::KWAI), interPlacement, shownInterRevenue);
    // Requested as soon as the ad closes, so that the next one has time to load before it is
    // wanted.
    LoadInterstitial();
}

void KwaiAdapter::OnRewardClick() {
    host::log::Info("开始广告Click");
}

void KwaiAdapter::OnInterClick() {}

// Playing to the end decides nothing: the outcome comes from the reward and the close.
void KwaiAdapter::OnRewardPlayComplete() {
    host::log::Info("开始广告Complete");
}

void KwaiAdapter::OnInterPlayComplete() {
    host::log::Info("开始IVComplete");
}

// info is taken by value because a coroutine keeps its own copy of such a parameter, while a
// reference could dangle after a suspension.
host::Task<bool> KwaiAdapter::ShowRewarded(LoadedAdInfo info) {
    // Must come before the play call: an outcome left by an earlier show would otherwise end the
    // new wait at once.
    showState = AdShowState::Waiting;
    rvPlacement = info.placement;
    // Withdraws the offer, so the same ad can't be picked for a second show. It stays empty until
    // OnRewardLoaded fills it again.
    rvInfo.reset();
    // An offer may no longer be playable by now. The show then ends at once as not watched, and a
    // new load is started.
    if (!bridge_.IsReadyForReward()) {
        LoadRewarded();
        co_return false;
    }
    shownRvId = info.id;
    shownRvRevenue = info.revenue;
    // Cleared before playing, or a reward from the previous show would make an early close of this
    // one count as earned.
    rewarded = false;
    if (!bridge_.PlayRewardAd()) {
        // Nothing was played: no outcome will come.
        showState = AdShowState::Failed;
        co_return false;
    }
    // Suspends until a callback moves showState or the time-out passes. Reward then close gives
    // true; close alone, a failed show or the time-out gives false.
    const bool earned = co_await AwaitShowOutcome("rewarded " + info.placement);
    co_return earned;
}

host::Task<bool> KwaiAdapter::ShowInterstitial(LoadedAdInfo info) {
    showState = AdShowState::Waiting;
    interPlacement = info.placement;
    interInfo.reset();
    if (!bridge_.IsReadyForInterstitial()) {
        LoadInterstitial();
        co_return false;
    }
    // Saved for OnInterClose, which reports after interInfo was emptied. An ad offered at 0.0125
    // dollars is reported with that amount, even if another ad has been loaded since.
    shownInterId = info.id;
    shownInterRevenue = info.revenue;
    if (!bridge_.PlayInterstitialAd()) {
        showState = AdShowState::Failed;
        co_return false;
    }
    // True once OnInterClose has run; a failed show or the time-out gives false.
    const bool shown = co_await AwaitShowOutcome("interstitial " + info.placement);
    co_return shown;
}

}  // namespace Tessora::Ads
