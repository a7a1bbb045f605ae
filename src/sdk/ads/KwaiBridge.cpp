/*
 * Passes ad calls on to the platform object and guards only playback. The load and readiness calls
 * are plain forwards: they neither look at ready nor catch, so an exception from them reaches the
 * caller. The two play calls check ready, then ask the platform, and return whether playback was
 * requested.
 */
#include "sdk/ads/KwaiBridge.h"

#include <exception>

#include "host/core/Log.h"

#ifndef PARKLANE_KWAI_APP_TOKEN
#error "PARKLANE_KWAI_APP_TOKEN (the second ad network's app token) is a build setting"
#endif

namespace Tessora::Ads {

// The token is compiled in through the macro, which has to expand to text a string_view can be
// made from; a build without it stops at the #error above.
std::string_view KwaiConfig::AppToken() {
    return PARKLANE_KWAI_APP_TOKEN;
}

void KwaiBridge::Init(const std::string& appId, const std::string& appToken,
                      std::shared_ptr<vendors::kwai::InitResultListener> listener) {
    platform_.Init(activity_, appId, appToken, std::move(listener));
}

void KwaiBridge::ReqRewardAd(const std::string& unitId,
                             std::shared_ptr<vendors::kwai::IRewardAdLoadListener> loadListener,
                             std::shared_ptr<vendors::kwai::IRewardAdListener> adListener) {
    platform_.ReqRewardAd(unitId, std::move(loadListener), std::move(adListener));
}

void KwaiBridge::ReqInterstitialAd(
    const std::string& unitId,
    std::shared_ptr<vendors::kwai::IInterstitialAdLoadListener> loadListener,
    std::shared_ptr<vendors::kwai::IInterstitialAdListener> adListener) {
    platform_.ReqInterstitialAd(unitId, std::move(loadListener), std::move(adListener));
}

bool KwaiBridge::IsReadyForReward() {
    return platform_.IsReadyForReward();
}

bool KwaiBridge::IsReadyForInterstitial() {
    return platform_.IsReadyForInterstitial();
}

bool KwaiBridge::PlayRewardAd() {
    try {
        // ready is tested first, so before initialisation the platform is not asked at all. The
        // readiness call sits inside the try, so a throw from it also ends as false.
        if (!ready || !platform_.IsReadyForReward())
            return false;
        platform_.PlayRewardAd(activity_);
        return true;
    } catch (const std::exception& e) {
        host::log::Warning("Kwai playRewardAd failed: {}; nothing was played", e.what());
        return false;
    }
}

bool KwaiBridge::PlayInterstitialAd() {
    try {
        if (!ready || !platform_.IsReadyForInterstitial())
            return false;
        platform_.PlayInterstitialAd(activity_);
        return true;
    } catch (const std::exception& e) {
        host::log::Warning("Kwai playInterstitialAd failed: {}; nothing was played", e.what());
        return false;
    }
}

}  // namespace Tessora::Ads
