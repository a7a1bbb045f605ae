#pragma once

#include <memory>
#include <string>

#include "vendors/kwai/KwaiPlatformAd.h"

namespace Tessora::Ads {

// The fixed ids of the second ad network.
struct KwaiConfig {
    static constexpr std::string_view appId = "525418";
    static constexpr std::string_view rewardedUnit = "2563783913";
    static constexpr std::string_view interstitialUnit = "1652712868";
    // 15 ASCII letters and digits; a deployment setting fixed at build time.
    static std::string_view AppToken();
};

// The calls into the network's platform class, with the game's activity.
// It plays only once the SDK is initialised and reports the ad ready, and
// turns an error from the platform side while playing into "nothing played";
// errors while initialising reach the caller.
class KwaiBridge {
  public:
    explicit KwaiBridge(vendors::kwai::KwaiPlatformAd& platform,
                        vendors::kwai::Activity activity = {})
        : platform_(platform), activity_(activity) {}

    // Set by the adapter once "init" has succeeded.
    bool ready = false;

    void Init(const std::string& appId, const std::string& appToken,
              std::shared_ptr<vendors::kwai::InitResultListener> listener);
    void ReqRewardAd(const std::string& unitId,
                     std::shared_ptr<vendors::kwai::IRewardAdLoadListener> loadListener,
                     std::shared_ptr<vendors::kwai::IRewardAdListener> adListener);
    void ReqInterstitialAd(const std::string& unitId,
                           std::shared_ptr<vendors::kwai::IInterstitialAdLoadListener> loadListener,
                           std::shared_ptr<vendors::kwai::IInterstitialAdListener> adListener);
    bool IsReadyForReward();
    bool IsReadyForInterstitial();
    // True when the platform was asked to play.
    bool PlayRewardAd();
    bool PlayInterstitialAd();

  private:
    vendors::kwai::KwaiPlatformAd& platform_;
    vendors::kwai::Activity activity_;
};

}  // namespace Tessora::Ads
