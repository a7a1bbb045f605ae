#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/Cancellation.h"
#include "host/core/Task.h"
#include "sdk/ads/AdTypes.h"

namespace Tessora::Ads {

// The common shape of one ad network: load ads, keep a LoadedAdInfo per
// ready ad, show one and wait for its outcome.
class AdNetworkAdapter {
  public:
    AdNetworkAdapter() = default;
    virtual ~AdNetworkAdapter();
    AdNetworkAdapter(const AdNetworkAdapter&) = delete;
    AdNetworkAdapter& operator=(const AdNetworkAdapter&) = delete;

    virtual void Init() = 0;
    virtual void SetUserId(std::string_view id) = 0;
    virtual std::string_view NetworkLabel() const = 0;
    virtual std::optional<LoadedAdInfo> RewardedInfo() const = 0;
    virtual std::optional<LoadedAdInfo> InterstitialInfo() const = 0;
    virtual std::optional<LoadedAdInfo> BannerInfo() const = 0;
    virtual bool IsReady(const LoadedAdInfo& info) = 0;
    // No effect in either adapter.
    virtual void SetAutoLoad(bool /*flag*/) {}
    virtual void LoadRewarded() = 0;
    virtual host::Task<bool> ShowRewarded(LoadedAdInfo info) = 0;
    virtual void LoadInterstitial() = 0;
    virtual host::Task<bool> ShowInterstitial(LoadedAdInfo info) = 0;
    virtual void CreateBanner() = 0;
    virtual void ShowBanner(std::optional<LoadedAdInfo> info) = 0;
    virtual void HideBanner() = 0;
    // The country code the network's SDK reports ("" when it reports none).
    virtual std::string CountryCode() const { return {}; }

    bool initialized = false;
    std::string rvPlacement;
    std::string interPlacement;
    int32_t rvLoadFailures = 0;
    int32_t interLoadFailures = 0;
    bool rewarded = false;  // reward granted during the running rewarded show
    AdShowState showState = AdShowState::Waiting;

    // How long a show may wait for its SDK's outcome before it ends as not
    // watched; from the ad settings.
    float showTimeoutSeconds = 120;

  protected:
    // Waits, checking once per frame, until showState leaves Waiting (true
    // for Sucess) or the time-out passes (false, and the state is Failed).
    // `what` names the show in the time-out warning.
    host::Task<bool> AwaitShowOutcome(std::string what);

  private:
    host::CancellationSource alive_;  // cancelled when the adapter goes
};

}  // namespace Tessora::Ads
