#pragma once

#include <string>

// The listener interfaces the second ad network's platform bridge calls back
// on ("cb.ad.kwai.listener.*" on Android). The game implements them; the
// platform keeps each listener it was given until its request is over and
// calls it later, on the main thread.
namespace vendors::kwai {

// "InitResultListener"
class InitResultListener {
  public:
    virtual ~InitResultListener() = default;
    virtual void OnSuccess() = 0;
    virtual void OnFail(int code, const std::string& message) = 0;
};

// "IRewardAdLoadListener". The eCPM arrives as text, as the network sends it
// ("1234.5", "1,234.5", now and then something that is no number at all).
class IRewardAdLoadListener {
  public:
    virtual ~IRewardAdLoadListener() = default;
    virtual void OnAdLoadStart(const std::string& id) = 0;
    virtual void OnAdLoadSuccess(const std::string& id, const std::string& ecpm) = 0;
    virtual void OnAdLoadFailed(const std::string& id, int code, const std::string& message) = 0;
};

// "IInterstitialAdLoadListener"
class IInterstitialAdLoadListener {
  public:
    virtual ~IInterstitialAdLoadListener() = default;
    virtual void OnAdLoadStart(const std::string& id) = 0;
    virtual void OnAdLoadSuccess(const std::string& id, const std::string& ecpm) = 0;
    virtual void OnAdLoadFailed(const std::string& id, int code, const std::string& message) = 0;
};

// "IRewardAdListener": the life of one shown rewarded ad.
class IRewardAdListener {
  public:
    virtual ~IRewardAdListener() = default;
    virtual void OnRewardEarned() = 0;
    virtual void OnAdShow() = 0;
    virtual void OnAdShowFailed(int code, const std::string& message) = 0;
    virtual void OnAdClick() = 0;
    virtual void OnAdClose() = 0;
    virtual void OnAdPlayComplete() = 0;
};

// "IInterstitialAdListener"
class IInterstitialAdListener {
  public:
    virtual ~IInterstitialAdListener() = default;
    virtual void OnAdShow() = 0;
    virtual void OnAdShowFailed(int code, const std::string& message) = 0;
    virtual void OnAdClick() = 0;
    virtual void OnAdClose() = 0;
    virtual void OnAdPlayComplete() = 0;
};

}  // namespace vendors::kwai
