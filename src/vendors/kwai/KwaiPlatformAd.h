#pragma once

#include <memory>
#include <string>

#include "vendors/kwai/KwaiListeners.h"

// The second ad network's platform class ("cb.ad.kwai.KwaiPlatformAd" on
// Android, reached through its static methods). Listeners are held by the
// platform from the request until the ad it asked for is over (or a newer
// request of the same kind replaces them), so a caller may hand over a fresh
// object per request; one that must not outlive its owner should reach the
// owner through a weak handle.
namespace vendors::kwai {

// The Android activity the platform shows its ads in. Opaque to the game; the
// desktop simulation ignores it.
struct Activity {
    const void* handle = nullptr;
};

class KwaiPlatformAd {
  public:
    virtual ~KwaiPlatformAd() = default;

    // "init": OnSuccess or OnFail follows.
    virtual void Init(Activity activity, const std::string& appId, const std::string& appToken,
                      std::shared_ptr<InitResultListener> listener) = 0;
    // "reqRewardAd": OnAdLoadStart, then OnAdLoadSuccess or OnAdLoadFailed;
    // the ad listener hears the show of the ad loaded by this request.
    virtual void ReqRewardAd(const std::string& unitId,
                             std::shared_ptr<IRewardAdLoadListener> loadListener,
                             std::shared_ptr<IRewardAdListener> adListener) = 0;
    // "reqInterstitialAd"
    virtual void ReqInterstitialAd(const std::string& unitId,
                                   std::shared_ptr<IInterstitialAdLoadListener> loadListener,
                                   std::shared_ptr<IInterstitialAdListener> adListener) = 0;
    // "isReadyForReward", "isReadyForInterstitial"
    virtual bool IsReadyForReward() = 0;
    virtual bool IsReadyForInterstitial() = 0;
    // "playRewardAd", "playInterstitialAd": shows the loaded ad (nothing
    // happens when none is ready).
    virtual void PlayRewardAd(Activity activity) = 0;
    virtual void PlayInterstitialAd(Activity activity) = 0;
};

}  // namespace vendors::kwai
