/*
 * Drives the mediation SDK through events: methods ask it to load or show an ad, and the handlers
 * set up by RegisterCallbacks carry the results back into shared fields. Init registers the
 * handlers and starts the SDK; its initialised event requests the first rewarded ad and
 * interstitial, and later a close, a failed display or a delayed retry requests the next. A show
 * method sets showState to Waiting, asks the SDK to show and suspends, while the handlers record
 * the outcome in showState. Revenue reports for these two formats use the id and placement the
 * show method stored.
 */
#include "sdk/ads/MaxAdapter.h"

#include "framework/core/Nectra.h"
#include "framework/data/PlayerData.h"
#include "host/core/Log.h"
#include "sdk/ads/AdController.h"
#include "sdk/ads/AdReports.h"
#include "sdk/ads/AdSelection.h"
#include "sdk/ads/AdSettings.h"
#include "sdk/tracking/AnalyticsEventNames.h"
#include "sdk/tracking/SdkManager.h"
#include "sdk/tracking/SdkParameter.h"
#include "vendors/mediation/Mediation.h"

namespace Tessora::Ads {

namespace mediation = vendors::mediation;
using Sdk::AnalyticsEventNames;

namespace {
constexpr std::string_view kTrack = AnalyticsEventNames::MaxTrack;
constexpr std::string_view kRevenueSource = "applovin_max_sdk";
}  // namespace

MaxUnits MaxUnits::FromParameters() {
    using Sdk::SdkParameter;
    // The values fill the fields by position: key, rewarded, interstitial, banner, app-open. All
    // are strings, so a changed field order would still compile and send the wrong unit to the
    // SDK.
    return {SdkParameter::MaxSdkKey(), SdkParameter::MaxRvId(), SdkParameter::MaxIvId(),
            SdkParameter::MaxBvId(), SdkParameter::MaxOvId()};
}

MaxAdapter::MaxAdapter(mediation::Mediation& sdk, MaxUnits units)
    : sdk_(sdk), units_(std::move(units)) {}

MaxAdapter::~MaxAdapter() = default;

std::string_view MaxAdapter::NetworkLabel() const {
    return AdNetworkLabels::MAX;
}

std::string MaxAdapter::CountryCode() const {
    return sdk_.Configuration().countryCode;
}

void MaxAdapter::Init() {
    host::log::Info("init max");
    // An id already known is given to the SDK before it starts; with an empty one the SDK starts
    // without this call.
    if (const std::string clientId = Data::PlayerData::GetVengameCid(); !clientId.empty())
        SetUserId(clientId);
    // The handlers come before InitializeSdk, because the first loads depend on the initialised
    // event and one raised during that call would otherwise be missed.
    RegisterCallbacks();
    sdk_.InitializeSdk(units_.sdkKey);
    // Set as soon as the call returns, whether or not OnSdkInitialized has run yet. It is what
    // lets ShowBanner and HideBanner act.
    initialized = true;
}

void MaxAdapter::SetUserId(std::string_view id) {
    sdk_.SetUserId(std::string(id));
}

// Turns an SDK event into the record kept in rvInfo, interInfo or bannerInfo. It does not fill in
// the placement, which the show methods read from the record they are given.
LoadedAdInfo MaxAdapter::MakeInfo(const mediation::AdInfo& ad, AdKind kind) const {
    LoadedAdInfo info;
    info.id = AdController::MakeAdId(ad.adFormat);
    info.network = AdNetwork::MAX;
    info.kind = kind;
    info.revenue = ad.revenue;
    info.networkName = ad.networkName;
    info.adUnitId = ad.adUnitIdentifier;
    return info;
}

// Sends one ad_revenue event for banner, app-open and MRec ads. Rewarded and interstitial revenue
// goes to ReportToController instead, with the id of the ad shown.
void MaxAdapter::ReportRevenue(const mediation::AdInfo& ad, std::string_view adSource,
                               std::string_view adFormat) const {
    TrackStep(AnalyticsEventNames::ad_revenue, {{"countryCode", CountryCode()},
                                                {"revenue", ad.revenue},
                                                {"networkName", ad.networkName},
                                                {"adUnitId", ad.adUnitIdentifier},
                                                {"adFormat", adFormat},
                                                {"placement", ad.placement},
                                                {"adSource", adSource}});
}

void MaxAdapter::RegisterCallbacks() {
    // Emptied first, so a repeated Init does not keep two sets of subscriptions. The handlers
    // capture this and must not run after the adapter is gone.
    subs_.clear();
    subs_.push_back(sdk_.sdkInitialized.Subscribe(
        [this](const mediation::SdkConfiguration&) { OnSdkInitialized(); }));

    // Rewarded.
    auto& rv = sdk_.rewarded;
    subs_.push_back(rv.loaded.Subscribe([this](const std::string&, const mediation::AdInfo& ad) {
        rvInfo = MakeInfo(ad, AdKind::REWARDED);
        // A successful load restarts the delay sequence, so the next failure counts as the first
        // again.
        rvLoadFailures = 0;
        TrackStep(kTrack, {{"adtype", "rv"},
                           {"step", "ad_ready"},
                           {"networkName", ad.networkName},
                           {"revenue", ad.revenue}});
    }));
    subs_.push_back(
        rv.loadFailed.Subscribe([this](const std::string& unit, const mediation::ErrorInfo& e) {
            // The count goes up before the retry is planned: the first failure after a success
            // asks RewardedRetryDelay for step 1, the second for step 2.
            rvLoadFailures += 1;
            showState = AdShowState::Failed;
            RetryRewardedLoad();
            host::log::Info("MAX rewarded load of '{}' failed ({}: {}); retry in {} s", unit,
                            mediation::ErrorCodeName(e.code), e.message,
                            RewardedRetryDelay(rvLoadFailures));
        }));
    subs_.push_back(rv.rewardReceived.Subscribe(
        [this](const std::string&, const mediation::Reward&, const mediation::AdInfo& ad) {
            // Kept until the ad closes, because the hidden handler decides the result from it.
            rewarded = true;
            showState = AdShowState::Sucess;
            TrackStep(kTrack, {{"from", rvPlacement},
                               {"adtype", "rv"},
                               {"step", "ad_complete"},
                               {"networkName", ad.networkName}});
        }));
    subs_.push_back(rv.hidden.Subscribe([this](const std::string&, const mediation::AdInfo& ad) {
        // Closing settles the result: rewarded is true if the reward event has come since
        // ShowRewarded cleared it, and an ad closed without a reward ends as Failed.
        showState = rewarded ? AdShowState::Sucess : AdShowState::Failed;
        LoadRewarded();
        TrackStep(kTrack, {{"from", rvPlacement},
                           {"adtype", "rv"},
                           {"step", "ad_closed"},
                           {"networkName", ad.networkName}});
    }));
    subs_.push_back(rv.displayFailed.Subscribe(
        [this](const std::string& unit, const mediation::ErrorInfo& e, const mediation::AdInfo&) {
            host::log::Warning("MAX rewarded '{}' could not be shown ({}: {}); loading another",
                               unit, mediation::ErrorCodeName(e.code), e.message);
            LoadRewarded();
            showState = AdShowState::Failed;
        }));
    subs_.push_back(
        rv.revenuePaid.Subscribe([this](const std::string& unit, const mediation::AdInfo& ad) {
            SendAdjustRevenue(kRevenueSource, ad.revenue, AdNetworkLabels::MAX, unit, ad.placement);
            // rvInfo was cleared when the show began, so the report takes the id and placement
            // that ShowRewarded stored.
            ReportToController(shownRvId, unit, std::string(AdNetworkLabels::MAX),
                               std::string(AdFormats::REWARDED_VIDEO), ad.placement, ad.networkName,
                               rvPlacement, ad.revenue);
        }));

    // Interstitial.
    auto& iv = sdk_.interstitial;
    subs_.push_back(iv.loaded.Subscribe([this](const std::string&, const mediation::AdInfo& ad) {
        interLoadFailures = 0;
        interInfo = MakeInfo(ad, AdKind::INTER);
        TrackStep(kTrack, {{"adtype", "iv"},
                           {"step", "ad_ready"},
                           {"networkName", ad.networkName},
                           {"revenue", ad.revenue}});
    }));
    subs_.push_back(
        iv.loadFailed.Subscribe([this](const std::string& unit, const mediation::ErrorInfo& e) {
            interLoadFailures += 1;
            showState = AdShowState::Failed;
            RetryInterstitialLoad();
            host::log::Info("MAX interstitial load of '{}' failed ({}: {}); retry in {} s", unit,
                            mediation::ErrorCodeName(e.code), e.message,
                            MaxInterstitialRetryDelay(interLoadFailures));
        }));
    subs_.push_back(iv.displayFailed.Subscribe(
        [this](const std::string& unit, const mediation::ErrorInfo& e, const mediation::AdInfo&) {
            host::log::Warning("MAX interstitial '{}' could not be shown ({}: {}); loading another",
                               unit, mediation::ErrorCodeName(e.code), e.message);
            showState = AdShowState::Failed;
            LoadInterstitial();
        }));
    subs_.push_back(iv.hidden.Subscribe([this](const std::string&, const mediation::AdInfo&) {
        // An interstitial has no reward to earn, so closing it is enough to count as a success.
        showState = AdShowState::Sucess;
        LoadInterstitial();
    }));
    subs_.push_back(
        iv.revenuePaid.Subscribe([this](const std::string& unit, const mediation::AdInfo& ad) {
            ReportToController(shownInterId, unit, std::string(AdNetworkLabels::MAX),
                               std::string(AdFormats::INTERSTITIAL), ad.placement, ad.networkName,
                               interPlacement, ad.revenue);
            SendAdjustRevenue(kRevenueSource, ad.revenue, AdNetworkLabels::MAX, unit, ad.placement);
        }));

    // Banner.
    auto& bv = sdk_.banner;
    subs_.push_back(bv.loaded.Subscribe([this](const std::string&, const mediation::AdInfo& ad) {
        bannerInfo = MakeInfo(ad, AdKind::BANNER);
    }));
    subs_.push_back(
        bv.revenuePaid.Subscribe([this](const std::string& unit, const mediation::AdInfo& ad) {
            ReportRevenue(ad, "banner", ad.adFormat);
            SendAdjustRevenue(kRevenueSource, ad.revenue, AdNetworkLabels::MAX, unit, ad.placement);
        }));

    // App-open and MRec ads only report revenue.
    auto& ao = sdk_.appOpen;
    subs_.push_back(
        ao.revenuePaid.Subscribe([this](const std::string&, const mediation::AdInfo& ad) {
            ReportRevenue(ad, "appOpen", AdFormats::APP_OPEN);
        }));
    subs_.push_back(ao.hidden.Subscribe(
        [this](const std::string& unit, const mediation::AdInfo&) { sdk_.LoadAppOpenAd(unit); }));
    auto& mrec = sdk_.mrec;
    subs_.push_back(
        mrec.revenuePaid.Subscribe([this](const std::string&, const mediation::AdInfo& ad) {
            ReportRevenue(ad, "MERC", ad.adFormat);
        }));
    subs_.push_back(
        mrec.loadFailed.Subscribe([](const std::string&, const mediation::ErrorInfo& e) {
            host::log::Error("OnMRecAdLoadFailedEvent:{}  {}", mediation::ErrorCodeName(e.code),
                             e.message);
        }));
}

// The first rewarded and interstitial loads wait for this event instead of being sent from Init.
// Banners are not requested here; ShowBanner creates one when needed.
void MaxAdapter::OnSdkInitialized() {
    TrackStep(kTrack, {{"sdk_init", "complete"}, {"step", "sdk_init"}});
    if (Nectra::GetSettingsOf<AdSettings>().debug)
        sdk_.ShowMediationDebugger();
    LoadRewarded();
    LoadInterstitial();
}

// The delay is worked out now from the current failure count, but the load runs later, when the
// adapter may be gone. The weak pointer expires with lifetime_, and the check then keeps the task
// from touching this.
void MaxAdapter::RetryRewardedLoad() {
    Nectra::AddDelayed(RewardedRetryDelay(rvLoadFailures),
                       [this, alive = std::weak_ptr<const char>(lifetime_)] {
                           if (!alive.expired())
                               LoadRewarded();
                       });
}

void MaxAdapter::RetryInterstitialLoad() {
    Nectra::AddDelayed(MaxInterstitialRetryDelay(interLoadFailures),
                       [this, alive = std::weak_ptr<const char>(lifetime_)] {
                           if (!alive.expired())
                               LoadInterstitial();
                       });
}

// Only the kind in the record matters: readiness is asked for the configured unit, not for the
// particular ad that info describes. A banner counts as ready once created, even if no banner ad
// has loaded.
bool MaxAdapter::IsReady(const LoadedAdInfo& info) {
    switch (info.kind) {
        case AdKind::REWARDED:
            return sdk_.IsRewardedAdReady(units_.rewarded);
        case AdKind::INTER:
            return sdk_.IsInterstitialReady(units_.interstitial);
        case AdKind::BANNER:
            return bannerCreated;
    }
    return false;
}

void MaxAdapter::LoadRewarded() {
    sdk_.LoadRewardedAd(units_.rewarded);
}

void MaxAdapter::LoadInterstitial() {
    sdk_.LoadInterstitial(units_.interstitial);
}

host::Task<bool> MaxAdapter::ShowRewarded(LoadedAdInfo info) {
    // Set before the SDK is called, so the previous ad's outcome is not taken for this one and a
    // handler that runs during the show call is not overwritten.
    showState = AdShowState::Waiting;
    rvPlacement = info.placement;
    rvInfo.reset();
    if (!sdk_.IsRewardedAdReady(units_.rewarded))
        co_return false;
    shownRvId = info.id;
    // Cleared before the show, so a reward from the previous ad cannot count for this one.
    rewarded = false;
    sdk_.ShowRewardedAd(units_.rewarded, info.placement);
    const bool earned = co_await AwaitShowOutcome("rewarded " + info.placement);
    co_return earned;
}

host::Task<bool> MaxAdapter::ShowInterstitial(LoadedAdInfo info) {
    showState = AdShowState::Waiting;
    interPlacement = info.placement;
    // With nothing ready, a new load is requested and interInfo stays as it was; it is cleared
    // only when a show goes ahead.
    if (!sdk_.IsInterstitialReady(units_.interstitial)) {
        LoadInterstitial();
        co_return false;
    }
    interInfo.reset();
    shownInterId = info.id;
    sdk_.ShowInterstitial(units_.interstitial, info.placement);
    const bool shown = co_await AwaitShowOutcome("interstitial " + info.placement);
    co_return shown;
}

void MaxAdapter::CreateBanner() {
    sdk_.CreateBanner(units_.banner, mediation::BannerPosition::BottomCenter);
    // Hidden straight away, so a banner created ahead of time stays out of sight until ShowBanner.
    sdk_.HideBanner(units_.banner);
    bannerCreated = true;
}

void MaxAdapter::ShowBanner(std::optional<LoadedAdInfo> /*info*/) {
    // Before Init the call does nothing. Afterwards the first show creates the banner if that has
    // not been done, and later shows reuse it.
    if (!initialized)
        return;
    if (!bannerCreated)
        CreateBanner();
    sdk_.ShowBanner(units_.banner);
}

void MaxAdapter::HideBanner() {
    if (initialized)
        sdk_.HideBanner(units_.banner);
}

}  // namespace Tessora::Ads
