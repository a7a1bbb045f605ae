#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/core/Subscription.h"
#include "sdk/ads/AdNetworkAdapter.h"
#include "sdk/ads/KwaiBridge.h"

namespace Tessora::Ads {

// The adapter over the second ad network, reached through its platform
// bridge: rewarded and interstitial ads whose eCPM arrives as text.
class KwaiAdapter : public AdNetworkAdapter {
  public:
    explicit KwaiAdapter(vendors::kwai::KwaiPlatformAd& platform,
                         vendors::kwai::Activity activity = {});
    ~KwaiAdapter() override;

    void Init() override;
    void SetUserId(std::string_view id) override;
    std::string_view NetworkLabel() const override;
    std::optional<LoadedAdInfo> RewardedInfo() const override { return rvInfo; }
    std::optional<LoadedAdInfo> InterstitialInfo() const override { return interInfo; }
    std::optional<LoadedAdInfo> BannerInfo() const override { return std::nullopt; }
    bool IsReady(const LoadedAdInfo& info) override;
    void LoadRewarded() override;
    host::Task<bool> ShowRewarded(LoadedAdInfo info) override;
    void LoadInterstitial() override;
    host::Task<bool> ShowInterstitial(LoadedAdInfo info) override;
    // The network shows no banners.
    void CreateBanner() override {}
    void ShowBanner(std::optional<LoadedAdInfo>) override {}
    void HideBanner() override {}

    std::optional<LoadedAdInfo> rvInfo;
    std::optional<LoadedAdInfo> interInfo;
    std::string shownRvId;
    std::string shownInterId;
    double shownRvRevenue = 0;
    double shownInterRevenue = 0;
    // Seconds before "init" is tried again; grows by 2 with every failure.
    int initRetryDelay = 0;

    // The platform's callbacks (the listeners forward here while the
    // adapter lives).
    void OnInitSuccess();
    void OnInitFail(int code, const std::string& message);
    void OnRewardLoadStart(const std::string& id);
    void OnRewardLoaded(const std::string& id, const std::string& ecpm);
    void OnRewardLoadFailed(const std::string& id, int code, const std::string& message);
    void OnInterLoadStart(const std::string& id);
    void OnInterLoaded(const std::string& id, const std::string& ecpm);
    void OnInterLoadFailed(const std::string& id, int code, const std::string& message);
    void OnRewardShow();
    void OnRewardShowFailed(int code, const std::string& message);
    void OnRewardEarned();
    void OnRewardClick();
    void OnRewardClose();
    void OnRewardPlayComplete();
    void OnInterShow();
    void OnInterShowFailed(int code, const std::string& message);
    void OnInterClick();
    void OnInterClose();
    void OnInterPlayComplete();

  private:
    void CallInit();

    KwaiBridge bridge_;
    host::Lifetime lifetime_ = host::MakeLifetime();  // listeners and timers check it
};

}  // namespace Tessora::Ads
