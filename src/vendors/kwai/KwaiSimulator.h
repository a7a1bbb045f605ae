#pragma once

#include <memory>
#include <string>

#include "vendors/kwai/KwaiPlatformAd.h"
#include "vendors/sim/AdScenario.h"
#include "vendors/sim/CallbackQueue.h"
#include "vendors/sim/FullscreenPresenter.h"
#include "vendors/sim/Random.h"

namespace vendors::kwai {

// The second ad network's platform on the desktop. Init succeeds after the
// scenario's delay (after its scripted failures); a request reports its
// start, then a fill with an eCPM text or a failure; a played ad shows,
// completes and earns its reward, is closed early, or fails to show. All of
// it through the callback queue, at a later frame.
class KwaiSimulator : public KwaiPlatformAd {
  public:
    // Codes the platform reports.
    static constexpr int kInitFailedCode = 40001;
    static constexpr int kMissingIdCode = 40002;
    static constexpr int kNotInitializedCode = 40003;
    static constexpr int kNoFillCode = 40004;
    static constexpr int kTimeoutCode = 40005;
    static constexpr int kShowFailedCode = 50001;

    KwaiSimulator(host::Runtime& runtime, sim::KwaiScenario scenario, uint64_t seed, bool adPages);

    void Init(Activity activity, const std::string& appId, const std::string& appToken,
              std::shared_ptr<InitResultListener> listener) override;
    void ReqRewardAd(const std::string& unitId, std::shared_ptr<IRewardAdLoadListener> loadListener,
                     std::shared_ptr<IRewardAdListener> adListener) override;
    void ReqInterstitialAd(const std::string& unitId,
                           std::shared_ptr<IInterstitialAdLoadListener> loadListener,
                           std::shared_ptr<IInterstitialAdListener> adListener) override;
    bool IsReadyForReward() override { return reward_.ready; }
    bool IsReadyForInterstitial() override { return interstitial_.ready; }
    void PlayRewardAd(Activity activity) override;
    void PlayInterstitialAd(Activity activity) override;

    // Test and tool controls; scenario changes apply from the next call.
    sim::KwaiScenario& Scenario() { return scenario_; }
    bool IsInitialized() const { return initialized_; }
    int InitAttempts() const { return initAttempts_; }
    sim::FullscreenPresenter& Presenter() { return presenter_; }

  private:
    // One kind's request: the listeners stay with the ad they asked for.
    template <class LoadListener, class AdListener>
    struct Request {
        int generation = 0;
        bool loading = false;
        bool ready = false;
        std::string unitId;
        std::shared_ptr<LoadListener> load;
        std::shared_ptr<AdListener> ad;
    };
    using RewardRequest = Request<IRewardAdLoadListener, IRewardAdListener>;
    using InterstitialRequest = Request<IInterstitialAdLoadListener, IInterstitialAdListener>;

    struct LoadPlan {
        bool filled;
        double latency;
        std::string ecpmText;
        int code;
        std::string message;
    };
    LoadPlan PlanLoad(const sim::FormatScript& script, int& loadIndex);
    template <class R>
    void StartRequest(R& request, const sim::FormatScript& script, int& loadIndex);

    sim::CallbackQueue queue_;
    sim::KwaiScenario scenario_;
    sim::Random random_;
    sim::FullscreenPresenter presenter_;
    bool initialized_ = false;
    int initAttempts_ = 0;
    int rewardLoads_ = 0, interstitialLoads_ = 0, rewardShows_ = 0, interstitialShows_ = 0;
    size_t ecpmTextsUsed_ = 0;
    RewardRequest reward_;
    InterstitialRequest interstitial_;
};

}  // namespace vendors::kwai
