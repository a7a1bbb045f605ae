#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "framework/timers/Timer.h"
#include "host/core/Component.h"
#include "host/core/Task.h"
#include "sdk/ads/AdNetworkAdapter.h"
#include "sdk/ads/AdTypes.h"

namespace host {
class Runtime;
}

namespace Tessora::Ads {

// The one entry point for showing ads: owns one adapter per network, picks
// the loaded ad that pays most, shows it and says whether the reward was
// earned; keeps the interstitial cooldown, forwards revenue to analytics and
// attribution and keeps the stored ad counters. One instance on a persistent
// object; Instance() is set when it is created.
class AdController : public host::Component {
  public:
    static constexpr std::string_view kTypeName = "Tessora.Ads.AdController";
    static constexpr std::string_view kNodeName = "AdController";
    // Stored counters.
    static constexpr std::string_view kRvCount = "Vovuro_RvCount";
    static constexpr std::string_view kIntCount = "Vovuro_IntCount";
    static constexpr std::string_view kAdAmount = "Vovuro_AdAmount";
    static constexpr std::string_view kTxAdAmount = "Vovuro_tx_AdAmount";
    static constexpr int32_t kStartSecondsSinceLastAd = 60;
    static constexpr int32_t kInterstitialCooldownSeconds = 20;
    static constexpr float kCountDelaySeconds = 0.5f;
    // Revenue counted for a rewarded request granted by IsShowLog.
    static constexpr double kShowLogRevenue = 0.001;

    // Makes the adapter of a network (MAX, KWAI); null leaves it out.
    using AdapterFactory = std::function<std::unique_ptr<AdNetworkAdapter>(AdNetwork)>;

    AdController();
    ~AdController() override;
    std::string TypeName() const override { return std::string(kTypeName); }

    static AdController* Instance();
    // A persistent object carrying an AdController whose adapters `factory`
    // makes.
    static AdController* Create(host::Runtime& runtime, AdapterFactory factory);
    void SetAdapterFactory(AdapterFactory factory) { factory_ = std::move(factory); }

    // --- showing ---
    // Rewarded flow: true when the user earned the reward. A request made
    // while another rewarded request is running is refused (false).
    host::Task<bool> ShowRewardVideoAd(std::string from);
    // The rewarded selection across networks (an interstitial may serve it).
    host::Task<bool> ShowRv();
    // Interstitial with the cooldown: true at once, showing nothing, within
    // 20 s of the last ad.
    host::Task<bool> ShowInterstitial(std::string placement);
    // Interstitial for the placement "idle", without the cooldown.
    host::Task<bool> ShowIdleInterstitial();
    // Shows the best loaded interstitial, without the cooldown.
    host::Task<bool> Ready2ShowInterstitial(std::string placement);
    // Creates the adapters if needed; true when a Kwai rewarded, a MAX
    // interstitial or a MAX rewarded ad is loaded.
    bool IsAnyAdReady();
    bool IsRewardedRequestRunning() const { return rewardedRunning_; }

    void ShowBanner();
    void HideBanner();

    // A revenue report from an adapter: "ad_revenue" now, and half a second
    // later a counted ad for the rewarded and interstitial formats.
    void OnAdRevenue(std::string adId, std::string adUnitId, std::string networkLabel,
                     std::string adFormat, std::string placement, std::string networkName,
                     std::string from, double revenue);

    // `prefix` followed by a new random GUID (36 characters, lower case).
    static std::string MakeAdId(std::string_view prefix);
    // Seeds the GUIDs of MakeAdId (a run with --seed repeats its ids).
    void SeedAdIds(uint64_t seed) { ids_.seed(seed); }

    // Creates and initialises the MAX adapter, then the Kwai adapter; once.
    void CreateAdapters();
    // Counts one shown ad (INTER counts as an interstitial, anything else as
    // rewarded): counters, "OnEventAdUpdate", milestones, user properties.
    void CountAd(AdKind kind, double revenue);
    // The adapter of a network, null for others or before CreateAdapters.
    AdNetworkAdapter* AdapterFor(AdNetwork network) const;

    std::unique_ptr<AdNetworkAdapter> maxAdapter;
    std::unique_ptr<AdNetworkAdapter> kwaiAdapter;
    int32_t secondsSinceLastAd = kStartSecondsSinceLastAd;
    bool lastInterstitialWasIdle = false;
    bool adaptersCreated = false;
    std::string rvPlacement;
    std::string interstitialPlacement;
    std::optional<LoadedAdInfo> _bidWinAdInfo;
    std::optional<LoadedAdInfo> _bidLossAdInfo;

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    AdapterFactory factory_;
    Timers::TimerHandle ticker_;
    std::vector<Timers::TimerHandle> pendingCounts_;
    std::mt19937_64 ids_{std::random_device{}()};
    bool rewardedRunning_ = false;
};

}  // namespace Tessora::Ads
