#pragma once

#include <array>
#include <map>
#include <string>

#include "vendors/mediation/Mediation.h"
#include "vendors/sim/AdScenario.h"
#include "vendors/sim/CallbackQueue.h"
#include "vendors/sim/FullscreenPresenter.h"
#include "vendors/sim/Random.h"

namespace vendors::mediation {

// The ad mediation SDK on the desktop. Loads fill or fail by the scenario
// (forced failures, scripted loads, then the seeded fill rate) after a
// latency drawn for the network that filled; a shown ad is displayed (and
// pays), then completes, is closed early or fails to display. Banners and
// MRecs pay at every refresh while shown. Everything it reports arrives
// through its callback queue, at a later frame.
class MediationSimulator : public Mediation {
  public:
    enum class Format { Rewarded, Interstitial, Banner, AppOpen, MRec };

    // `adPages`: show the simulated ad page (a window); else the scenario
    // decides how each ad ends.
    MediationSimulator(host::Runtime& runtime, sim::MediationScenario scenario, uint64_t seed,
                       bool adPages);

    void SetUserId(const std::string& userId) override { userId_ = userId; }
    void InitializeSdk(const std::string& sdkKey) override;
    bool IsInitialized() const override { return initialized_; }
    void SetExtraParameter(const std::string& key, const std::string& value) override;
    SdkConfiguration Configuration() const override;

    bool IsRewardedAdReady(const std::string& adUnit) override;
    void LoadRewardedAd(const std::string& adUnit) override;
    void ShowRewardedAd(const std::string& adUnit, const std::string& placement) override;
    bool IsInterstitialReady(const std::string& adUnit) override;
    void LoadInterstitial(const std::string& adUnit) override;
    void ShowInterstitial(const std::string& adUnit, const std::string& placement) override;
    void CreateBanner(const std::string& adUnit, BannerPosition position) override;
    void ShowBanner(const std::string& adUnit) override;
    void HideBanner(const std::string& adUnit) override;
    void LoadAppOpenAd(const std::string& adUnit) override;
    bool IsAppOpenAdReady(const std::string& adUnit) override;
    void ShowAppOpenAd(const std::string& adUnit, const std::string& placement) override;
    void CreateMRec(const std::string& adUnit, BannerPosition position) override;
    void ShowMRec(const std::string& adUnit) override;
    void HideMRec(const std::string& adUnit) override;
    void ShowMediationDebugger() override;

    // Test and tool controls. The scenario may be changed between calls; it
    // applies from the next load or show.
    sim::MediationScenario& Scenario() { return scenario_; }
    const std::string& UserId() const { return userId_; }
    const std::map<std::string, std::string>& ExtraParameters() const { return extras_; }
    int DebuggerShownCount() const { return debuggerShown_; }
    bool IsShowingFullscreen() const;
    sim::FullscreenPresenter& Presenter() { return presenter_; }
    // A tap on the MRec: clicked, expanded, then collapsed a second later.
    void ClickMRec(const std::string& adUnit);
    size_t PendingCallbacks() const { return queue_.PendingCount(); }

  private:
    struct FullscreenUnit {
        bool loading = false;
        bool ready = false;
        AdInfo ad;
    };
    struct ViewUnit {
        bool created = false;
        bool loading = false;
        bool loaded = false;
        bool shown = false;
        int generation = 0;  // a hide or a new load ends the refresh loop of the old one
        AdInfo ad;
    };

    const sim::FormatScript& ScriptOf(Format format) const;
    static const char* FormatText(Format format);
    // Draws the load's outcome; calls `done` after the latency.
    void StartLoad(Format format, const std::string& adUnit,
                   std::function<void(bool filled, const AdInfo& ad, const ErrorInfo& error)> done);
    void LoadFullscreen(Format format, const std::string& adUnit);
    void ShowFullscreen(Format format, const std::string& adUnit, const std::string& placement);
    void LoadView(Format format, const std::string& adUnit);
    void PayView(Format format, const std::string& adUnit, int generation);
    std::map<std::string, FullscreenUnit>& FullscreenUnits(Format format);
    std::map<std::string, ViewUnit>& ViewUnits(Format format);

    sim::CallbackQueue queue_;
    sim::MediationScenario scenario_;
    sim::Random random_;
    sim::FullscreenPresenter presenter_;
    sim::FullscreenPresenter appOpenPresenter_;  // app-open ads are never paged
    bool initializing_ = false;
    bool initialized_ = false;
    std::string userId_;
    std::map<std::string, std::string> extras_;
    int debuggerShown_ = 0;
    std::array<int, 5> loads_{};
    std::array<int, 5> shows_{};
    int creatives_ = 0;
    std::map<std::string, FullscreenUnit> rewardedUnits_, interstitialUnits_, appOpenUnits_;
    std::map<std::string, ViewUnit> bannerUnits_, mrecUnits_;
};

}  // namespace vendors::mediation
