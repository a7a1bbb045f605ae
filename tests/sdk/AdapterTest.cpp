/*
 * Drives the MAX and Kwai adapters through the controller and checks how they handle failed loads,
 * failed starts, ads closed early and an SDK that goes silent. Most tests take one quiet scenario,
 * change the few values they need, and install it before the SDK layer starts. They then advance
 * simulated time and compare load times, tracked events and adapter state with the expected
 * schedule. The last test uses a hand-written mediation SDK instead of the simulator, so that it
 * decides itself which events are raised.
 */
#include <gtest/gtest.h>

#include "SdkFixture.h"
#include "host/core/Log.h"
#include "sdk/ads/KwaiAdapter.h"
#include "sdk/ads/MaxAdapter.h"
#include "vendors/kwai/KwaiSimulator.h"
#include "vendors/mediation/MediationSimulator.h"

namespace {

using namespace Tessora::Ads;
using nlohmann::json;
using sdktest::FixedNetwork;
namespace mediation = vendors::mediation;

// Only MAX rewarded ads fill here, so a test has a single kind of ad in play until it switches on
// another. Any change has to be made to the returned copy before it is installed.
json Quiet() {
    return {{"mediation",
             {{"initSeconds", 0.1},
              {"networks", {FixedNetwork(10)}},
              {"rewarded", {{"fillRate", 1}, {"displayFailRate", 0}}},
              {"interstitial", {{"fillRate", 0}}}}},
            {"kwai",
             {{"initSeconds", 0.1},
              {"rewarded", {{"fillRate", 0}}},
              {"interstitial", {{"fillRate", 0}}}}},
            {"attribution", {{"delaySeconds", -1}}}};
}

class AdapterTest : public sdktest::SdkTest {
  protected:
    // The times at which the mediation SDK reported rewarded load failures.
    void RecordRewardedLoads() {
        // Call this after the simulators are installed, since it subscribes to them, and before
        // the SDK layer starts, or the first load result could be missed.
        subs_.push_back(sims_->mediation->rewarded.loadFailed.Subscribe(
            [this](const std::string&, const mediation::ErrorInfo&) {
                failedAt_.push_back(runtime_->Time().time);
            }));
        subs_.push_back(sims_->mediation->rewarded.loaded.Subscribe(
            [this](const std::string&, const mediation::AdInfo&) {
                ++loaded_;
                loadedAt_ = runtime_->Time().time;
            }));
    }
    std::vector<double> Gaps() const {
        std::vector<double> gaps;
        // Starting at 1 gives one gap fewer than there are failures, and no gap at all for an
        // empty or single-entry list.
        for (size_t i = 1; i < failedAt_.size(); ++i)
            gaps.push_back(failedAt_[i] - failedAt_[i - 1]);
        return gaps;
    }

    std::vector<host::Subscription> subs_;
    std::vector<double> failedAt_;
    int loaded_ = 0;
    double loadedAt_ = 0;
};

TEST_F(AdapterTest, SevenMaxRewardedLoadFailuresWaitLongerUpTo30SecondsAndASuccessResets) {
    json scenario = Quiet();
    scenario["mediation"]["rewarded"]["failFirst"] = 7;
    InstallSimulators(scenario);
    RecordRewardedLoads();
    StartSdkLayer();
    // Seven failures have six waits between them, 105 s in all, and the extra 2 s covers the SDK
    // start and the loads themselves. The seventh wait of 30 s is still running at the end, so no
    // eighth load has begun. Short steps of 0.05 s keep the measured gaps within the tolerance
    // used below.
    Seconds(5 + 10 + 15 + 20 + 25 + 30 + 2, 0.05f);
    // Exactly seven times are needed before the loop below may index six gaps.
    ASSERT_EQ(failedAt_.size(), 7u);
    EXPECT_EQ(ads_->maxAdapter->rvLoadFailures, 7);
    // Each gap is the wait plus the load's own 0.1 s and a frame or two.
    const std::vector<double> waits = {5, 10, 15, 20, 25, 30};
    // The tolerance reaches from the bare wait to 0.3 s above it, so the first gap must lie
    // between 5.0 and 5.3 s.
    const auto gaps = Gaps();
    for (size_t i = 0; i < waits.size(); ++i)
        EXPECT_NEAR(gaps[i], waits[i] + 0.15, 0.15) << "wait after failure " << i + 1;
    // The seventh failure waits 30 s too, and then the load fills.
    Seconds(31, 0.05f);
    ASSERT_EQ(loaded_, 1);
    EXPECT_NEAR(loadedAt_ - failedAt_.back(), 30.15, 0.15);
    EXPECT_EQ(ads_->maxAdapter->rvLoadFailures, 0);
    ASSERT_TRUE(ads_->maxAdapter->RewardedInfo());

    // After the success the waits start again at 5 s.
    sims_->mediation->Scenario().rewarded.fillRate = 0;
    // The ad that is already loaded can still be shown; the zero fill rate only affects the load
    // that follows it.
    auto view = ads_->ShowRewardVideoAd("WinScreen");
    EXPECT_TRUE(Finish(view));  // its close asks for the next ad, which fails
    failedAt_.clear();
    // In 8 s there is room for two failures, one shortly after the close and one about 5 s later.
    // The wait after the second is 10 s, so a third cannot fall into this window. Had the failure
    // count not been reset, the second would be missing as well.
    Seconds(8, 0.05f);
    ASSERT_EQ(failedAt_.size(), 2u);
    EXPECT_NEAR(failedAt_[1] - failedAt_[0], 5.15, 0.15);
}

TEST_F(AdapterTest, ARewardedAdClosedWithoutRewardEndsFalseAndLoadsAnother) {
    json scenario = Quiet();
    // The show ends with a close and no reward, which separates the two outcomes: the close is
    // tracked and triggers a new load, but the request ends as false.
    scenario["mediation"]["rewarded"]["shows"] = {"closed_early"};
    InstallSimulators(scenario);
    StartSdkLayer();
    Seconds(1);
    ASSERT_TRUE(ads_->maxAdapter->RewardedInfo());
    auto view = ads_->ShowRewardVideoAd("revive");
    EXPECT_FALSE(Finish(view));
    EXPECT_EQ(ads_->maxAdapter->showState, AdShowState::Failed);
    EXPECT_GE(ads_->secondsSinceLastAd, 60) << "no reset without a reward";
    EXPECT_TRUE(Tracked("MaxTrack", {{"from", "revive"}, {"step", "ad_complete"}}).empty());
    EXPECT_EQ(Tracked("MaxTrack", {{"from", "revive"}, {"step", "ad_closed"}}).size(), 1u);
    Seconds(1);
    // One ready event belongs to the first load and one to the load that the close asked for.
    EXPECT_EQ(Tracked("MaxTrack", {{"adtype", "rv"}, {"step", "ad_ready"}}).size(), 2u)
        << "the close asked for a new ad";
    EXPECT_TRUE(ads_->maxAdapter->RewardedInfo());
}

TEST_F(AdapterTest, TheKwaiNetworkServesARewardedViewWithItsEcpmText) {
    json scenario = Quiet();
    scenario["mediation"]["rewarded"]["fillRate"] = 0;
    // This replaces the whole Kwai section, so the start time and the empty interstitial are given
    // again. Start and load take about 0.2 s together, well inside the second that the test waits.
    scenario["kwai"] = {{"initSeconds", 0.1},
                        {"latency", {0.1, 0.1}},
                        {"ecpmTexts", {"1,234.5", "n/a"}},
                        {"rewarded", {{"fillRate", 1}, {"displayFailRate", 0}}},
                        {"interstitial", {{"fillRate", 0}}}};
    InstallSimulators(scenario);
    StartSdkLayer();
    Seconds(1);
    const auto info = ads_->kwaiAdapter->RewardedInfo();
    ASSERT_TRUE(info);
    // The text "1,234.5" is read as an eCPM of 1234.5 and divided by 1000, which gives 1.2345 for
    // one view. The revenue report below must carry the same amount.
    EXPECT_DOUBLE_EQ(info->revenue, 1.2345);
    EXPECT_EQ(info->adUnitId, "2563783913");
    EXPECT_EQ(info->id.rfind("REWARDED", 0), 0u);
    EXPECT_TRUE(ads_->IsAnyAdReady());

    auto view = ads_->ShowRewardVideoAd("WinScreen");
    EXPECT_TRUE(Finish(view));
    Seconds(1);
    for (const char* step : {"ad_show", "ad_complete", "ad_closed"})
        EXPECT_EQ(
            Tracked("KwaiTrack", {{"from", "WinScreen"}, {"adtype", "rv"}, {"step", step}}).size(),
            1u)
            << step;
    const auto revenue =
        Tracked("ad_revenue", {{"adUnitId", "2563783913"}, {"networkName", "KWAI"}});
    ASSERT_EQ(revenue.size(), 1u);
    EXPECT_DOUBLE_EQ(revenue[0].at("revenue").get<double>(), 1.2345);
    EXPECT_EQ(revenue[0].at("adSource"), "WinScreen");
    EXPECT_EQ(Stored(AdController::kRvCount), 1);
    // The next load's text is no number: its ad is worth nothing.
    const auto next = ads_->kwaiAdapter->RewardedInfo();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->revenue, 0);
}

TEST_F(AdapterTest, AFailedKwaiInitIsTriedAgainAfterTwoThenFourSeconds) {
    json scenario = Quiet();
    // The first two attempts fail and the third succeeds, with the wait doubling in between. The
    // first fails at about 0.1 s, so the second starts near 2.1 s and the third near 6.2 s. The
    // checks at 1, 3, 6 and 7.5 s therefore see 1, 2, 2 and 3 attempts.
    scenario["kwai"]["initFailures"] = 2;
    scenario["kwai"]["initSeconds"] = 0.1;
    InstallSimulators(scenario);
    host::log::Capture log;
    StartSdkLayer();
    Seconds(1);
    EXPECT_EQ(sims_->kwai->InitAttempts(), 1);
    EXPECT_TRUE(log.Contains("快手广告初始化失败：Code "));
    Seconds(2);
    EXPECT_EQ(sims_->kwai->InitAttempts(), 2);
    Seconds(3);
    EXPECT_EQ(sims_->kwai->InitAttempts(), 2) << "the second wait is 4 s";
    Seconds(1.5f);
    EXPECT_EQ(sims_->kwai->InitAttempts(), 3);
    EXPECT_TRUE(log.Contains("快手广告初始化完成"));
    // The controller holds its adapters through their common base type, so reading the Kwai retry
    // delay needs this cast, and the null check has to come before the read.
    auto* kwai = dynamic_cast<KwaiAdapter*>(ads_->kwaiAdapter.get());
    ASSERT_NE(kwai, nullptr);
    EXPECT_EQ(kwai->initRetryDelay, 0) << "a success resets the delay";
    // Three attempts were made, yet only the one that succeeded is tracked as complete.
    EXPECT_EQ(Tracked("KwaiTrack", {{"sdk_init", "complete"}, {"step", "sdk_init"}}).size(), 1u);
}

TEST_F(AdapterTest, ALoadedKwaiInterstitialAloneIsNoReadyAd) {
    json scenario = Quiet();
    scenario["mediation"]["rewarded"]["fillRate"] = 0;
    scenario["kwai"]["interstitial"] = {{"fillRate", 1}};
    scenario["kwai"]["latency"] = {0.1, 0.1};
    InstallSimulators(scenario);
    StartSdkLayer();
    Seconds(1);
    // This proves that the ad really is loaded, so the false below comes from the readiness rule
    // and not from an empty slot. A MAX interstitial on its own does count as a ready ad.
    ASSERT_TRUE(ads_->kwaiAdapter->InterstitialInfo());
    EXPECT_FALSE(ads_->IsAnyAdReady());
}

// A mediation SDK that fills when told and never says how a show ended.
class SilentMediation : public mediation::Mediation {
  public:
    void SetUserId(const std::string&) override {}
    void InitializeSdk(const std::string&) override {}
    // The SDK claims to be initialized from the start, although InitializeSdk does nothing and
    // raises no event.
    bool IsInitialized() const override { return true; }
    void SetExtraParameter(const std::string&, const std::string&) override {}
    mediation::SdkConfiguration Configuration() const override { return {"DE"}; }
    bool IsRewardedAdReady(const std::string&) override { return true; }
    // A load is only counted. An ad arrives when the test raises the loaded event itself.
    void LoadRewardedAd(const std::string&) override { ++loads; }
    // The show is counted and nothing is raised, neither a display, a reward, a close nor a
    // failure, so the caller is left waiting.
    void ShowRewardedAd(const std::string&, const std::string&) override { ++shows; }
    bool IsInterstitialReady(const std::string&) override { return false; }
    void LoadInterstitial(const std::string&) override {}
    void ShowInterstitial(const std::string&, const std::string&) override {}
    void CreateBanner(const std::string&, mediation::BannerPosition) override {}
    void ShowBanner(const std::string&) override {}
    void HideBanner(const std::string&) override {}
    void LoadAppOpenAd(const std::string&) override {}
    bool IsAppOpenAdReady(const std::string&) override { return false; }
    void ShowAppOpenAd(const std::string&, const std::string&) override {}
    void CreateMRec(const std::string&, mediation::BannerPosition) override {}
    void ShowMRec(const std::string&) override {}
    void HideMRec(const std::string&) override {}
    void ShowMediationDebugger() override {}
    int loads = 0;
    int shows = 0;
};

TEST_F(AdapterTest, AShowWhoseSdkNeverAnswersEndsAsNotWatchedAfterTheTimeOut) {
    SilentMediation silent;
    auto* node = runtime_->CreateNode("AdController");
    ads_ = node->AddComponent<AdController>();
    // The factory has to be set before the first frame, in which the controller starts and creates
    // its adapters. It returns null for every network but MAX, so the silent SDK is the only one
    // that can serve the request.
    ads_->SetAdapterFactory([&](AdNetwork network) -> std::unique_ptr<AdNetworkAdapter> {
        if (network != AdNetwork::MAX)
            return nullptr;
        return std::make_unique<MaxAdapter>(silent, MaxUnits{"key", "rv", "iv", "bv", "ov"});
    });
    Frames(1);
    mediation::AdInfo ad;
    ad.adUnitIdentifier = "rv";
    ad.adFormat = "REWARDED";
    ad.revenue = 0.02;
    // Raising the event by hand stands in for a finished load. It comes after the frame above
    // because the adapter must exist to receive it.
    silent.rewarded.loaded.Raise("rv", ad);
    ASSERT_TRUE(ads_->IsAnyAdReady());

    host::log::Capture log;
    auto view = ads_->ShowRewardVideoAd("WinScreen");
    // After 119 s the request is still open, and the 2 s added below carry it past the limit of
    // 120 s. Together the two checks place the time-out between 119 and 121 s.
    Seconds(119, 0.5f);
    // The show is asked for once and not repeated while the outcome is awaited.
    EXPECT_EQ(silent.shows, 1);
    EXPECT_FALSE(view.IsCompleted()) << "the show waits for its outcome";
    EXPECT_TRUE(ads_->IsRewardedRequestRunning());
    Seconds(2, 0.5f);
    ASSERT_TRUE(view.IsCompleted());
    EXPECT_FALSE(view.Result());
    EXPECT_TRUE(log.Contains(host::log::Level::Warning, "no outcome from the SDK after 120 s"));
    EXPECT_FALSE(ads_->IsRewardedRequestRunning()) << "the next request may run";
    // A reward that turns up after the time-out is not granted to this view.
    silent.rewarded.rewardReceived.Raise("rv", mediation::Reward{"r", 1}, ad);
    // The result was settled by the time-out, and the late reward must leave it as it is.
    EXPECT_FALSE(view.Result());
}

}  // namespace
