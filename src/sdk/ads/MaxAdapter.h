/*
 * Declares the adapter that joins the mediation SDK to the common ad interface, with the unit ids
 * it works on. The SDK's events fill the public info records, the overrides hand out copies of
 * them, and a show clears the record of the ad it uses. Init has to run before ads can load or a
 * banner can show.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/core/Subscription.h"
#include "sdk/ads/AdNetworkAdapter.h"

namespace vendors::mediation {
class Mediation;
struct AdInfo;
}  // namespace vendors::mediation

namespace Tessora::Ads {

// The ad units of the mediation SDK, from the SDK parameter file.
struct MaxUnits {
    // The order of these fields matters, because FromParameters fills them by position.
    std::string sdkKey;
    std::string rewarded;
    std::string interstitial;
    std::string banner;
    std::string appOpen;

    static MaxUnits FromParameters();
};

// The adapter over the ad mediation SDK: rewarded, interstitial and banner
// ads, and revenue reports for app-open and MRec ads too.
class MaxAdapter : public AdNetworkAdapter {
  public:
    MaxAdapter(vendors::mediation::Mediation& sdk, MaxUnits units);
    ~MaxAdapter() override;

    void Init() override;
    void SetUserId(std::string_view id) override;
    std::string_view NetworkLabel() const override;
    std::optional<LoadedAdInfo> RewardedInfo() const override { return rvInfo; }
    std::optional<LoadedAdInfo> InterstitialInfo() const override { return interInfo; }
    std::optional<LoadedAdInfo> BannerInfo() const override { return bannerInfo; }
    bool IsReady(const LoadedAdInfo& info) override;
    void LoadRewarded() override;
    host::Task<bool> ShowRewarded(LoadedAdInfo info) override;
    void LoadInterstitial() override;
    host::Task<bool> ShowInterstitial(LoadedAdInfo info) override;
    void CreateBanner() override;
    void ShowBanner(std::optional<LoadedAdInfo> info) override;
    void HideBanner() override;
    std::string CountryCode() const override;

    // Set by the loaded event and emptied by ShowRewarded, so it holds a value only between a load
    // and the next show attempt.
    std::optional<LoadedAdInfo> rvInfo;
    std::optional<LoadedAdInfo> interInfo;
    std::optional<LoadedAdInfo> bannerInfo;
    // Outlives rvInfo on purpose: the revenue event can come after the show has cleared that
    // record.
    std::string shownRvId;
    std::string shownInterId;
    bool bannerCreated = false;

  private:
    void RegisterCallbacks();
    void OnSdkInitialized();
    void RetryRewardedLoad();
    void RetryInterstitialLoad();
    LoadedAdInfo MakeInfo(const vendors::mediation::AdInfo& ad, AdKind kind) const;
    void ReportRevenue(const vendors::mediation::AdInfo& ad, std::string_view adSource,
                       std::string_view adFormat) const;

    // Not owned; the SDK object must outlive the adapter, which calls it from event handlers and
    // delayed reloads.
    vendors::mediation::Mediation& sdk_;
    MaxUnits units_;
    std::vector<host::Subscription> subs_;
    host::Lifetime lifetime_ = host::MakeLifetime();  // reached by delayed reloads
};

}  // namespace Tessora::Ads
