/*
 * Runs the ad controller against simulated ad networks and checks what a request for an ad
 * returns, which ad serves it, and which counters and tracked events follow. A typical test
 * installs a scenario, starts the SDK layer, lets simulated time pass so that ads can load, then
 * asks for an ad and runs the request to its end. The order matters, because the simulators read
 * the scenario they are installed with and a request made before the loads finish finds no ad.
 * Stored counters and the seconds since the last ad live in the fixture's objects, so later steps
 * of a test build on earlier ones.
 */
#include <gtest/gtest.h>

#include "SdkFixture.h"
#include "framework/core/EventNames.h"
#include "host/core/Log.h"
#include "sdk/ads/MaxAdapter.h"
#include "sdk/tracking/AnalyticsEventNames.h"

namespace {

using namespace Tessora::Ads;
using nlohmann::json;
using sdktest::FixedNetwork;

// MAX fills both fullscreen formats at once and every show completes; Kwai
// fills nothing, so only MAX ads compete.
json MaxOnly(double ecpm = 10) {
    // An eCPM is the price of a thousand impressions, so the default of 10 makes each MAX ad worth
    // 10 / 1000 = 0.01, the revenue that the rewarded test expects. Both fullscreen formats get
    // the same network and so the same price.
    return {{"name", "max-only"},
            {"mediation",
             {{"initSeconds", 0.1},
              {"networks", {FixedNetwork(ecpm)}},
              {"rewarded", {{"fillRate", 1}, {"displayFailRate", 0}}},
              {"interstitial", {{"fillRate", 1}, {"displayFailRate", 0}}}}},
            {"kwai",
             {{"initSeconds", 0.1},
              {"rewarded", {{"fillRate", 0}}},
              {"interstitial", {{"fillRate", 0}}}}},
            {"attribution", {{"delaySeconds", -1}}}};
}

class AdControllerTest : public sdktest::SdkTest {};

TEST_F(AdControllerTest, AnInterstitialMayShowRightAfterStartThenWaitsOutTheCooldown) {
    InstallSimulators(MaxOnly());
    StartSdkLayer();
    Seconds(2);  // the SDK starts and both ads load
    ASSERT_TRUE(ads_->maxAdapter && ads_->maxAdapter->InterstitialInfo());
    // The clock starts at 60 rather than 0 and has ticked for 2 s. That head start puts the first
    // interstitial past the 20 s cooldown although no ad has been shown yet.
    EXPECT_EQ(ads_->secondsSinceLastAd, 62);

    auto first = ads_->ShowInterstitial("level_end");
    EXPECT_TRUE(Finish(first));
    EXPECT_EQ(ads_->secondsSinceLastAd, 0);
    Seconds(1);
    EXPECT_EQ(Stored(AdController::kIntCount), 1);
    EXPECT_EQ(Tracked("MaxTrack", {{"adtype", "iv"}, {"step", "ad_call"}}).size(), 1u);

    // Within 20 s: true at once, nothing shown, nothing counted.
    Seconds(10);
    // The clock stands at about 11 here, 1 + 10 s after the first ad. The call still completes
    // with true, so a true result alone does not prove that an ad was shown; the unchanged count
    // and event list below do.
    auto second = ads_->ShowInterstitial("level_end");
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_TRUE(second.Result());
    Seconds(2);
    EXPECT_EQ(Stored(AdController::kIntCount), 1);
    EXPECT_EQ(Tracked("MaxTrack", {{"adtype", "iv"}, {"step", "ad_call"}}).size(), 1u);

    // Past the cooldown an interstitial shows again.
    Seconds(10);
    // 1 + 10 + 2 + 10 gives about 23 s since the first ad. This holds only because the skipped
    // request left the clock alone; a reset there would leave about 12 s and the third request
    // would be skipped too.
    EXPECT_GE(ads_->secondsSinceLastAd, 20);
    auto third = ads_->ShowInterstitial("level_end");
    EXPECT_TRUE(Finish(third));
    Seconds(1);
    EXPECT_EQ(Stored(AdController::kIntCount), 2);
}

TEST_F(AdControllerTest, AnIdleInterstitialIgnoresTheCooldownAndKeepsTheClock) {
    InstallSimulators(MaxOnly());
    StartSdkLayer();
    Seconds(2);
    // Three seconds is well inside the cooldown, so an ordinary interstitial request would be
    // skipped at this point.
    ads_->secondsSinceLastAd = 3;
    auto idle = ads_->ShowIdleInterstitial();
    EXPECT_TRUE(Finish(idle));
    EXPECT_TRUE(ads_->lastInterstitialWasIdle);
    // The check is a lower bound because the ticker may go on counting while the ad is on screen.
    EXPECT_GE(ads_->secondsSinceLastAd, 3);
    EXPECT_EQ(Tracked("MaxTrack", {{"from", "idle"}, {"adtype", "iv"}, {"step", "ad_call"}}).size(),
              1u);
}

// Only rewarded ads fill, so a rewarded request is served by one.
json RewardedOnly() {
    // Candidates are ranked by revenue whatever their kind, and MaxOnly prices both formats alike.
    // Without this change an interstitial could win a rewarded request and the counts expected by
    // the tests would go to the other counter.
    json scenario = MaxOnly();
    scenario["mediation"]["interstitial"]["fillRate"] = 0;
    return scenario;
}

TEST_F(AdControllerTest, ARewardedViewRunsTheWholePathAndCountsOnce) {
    InstallSimulators(RewardedOnly());
    StartSdkLayer();
    Seconds(2);
    int updates = 0;
    auto sub = Tessora::Nectra::Listen(Tessora::EventNames::OnEventAdUpdate,
                                       [&](const Tessora::EventData&) { ++updates; });

    auto view = ads_->ShowRewardVideoAd("WinScreen");
    EXPECT_TRUE(Finish(view));
    Seconds(1);
    // The reward sets the clock to 0 and the second that has just passed brings it to 1.
    EXPECT_EQ(ads_->secondsSinceLastAd, 1);
    EXPECT_EQ(Stored(AdController::kRvCount), 1);
    // One view raises the rewarded count and both running totals, so a second call to the counting
    // code would show up in each of the three.
    EXPECT_EQ(Stored(AdController::kAdAmount), 1);
    EXPECT_EQ(Stored(AdController::kTxAdAmount), 1);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(
        Tracked("MaxTrack", {{"from", "WinScreen"}, {"adtype", "rv"}, {"step", "ad_call"}}).size(),
        1u);
    EXPECT_EQ(Tracked("MaxTrack", {{"from", "WinScreen"}, {"step", "ad_complete"}}).size(), 1u);
    EXPECT_EQ(Tracked("MaxTrack", {{"from", "WinScreen"}, {"step", "ad_closed"}}).size(), 1u);
    const auto revenue =
        Tracked("ad_revenue", {{"adFormat", "REWARDED_VIDEO"}, {"adSource", "WinScreen"}});
    ASSERT_EQ(revenue.size(), 1u);
    EXPECT_EQ(revenue[0].at("countryCode"), "US");
    EXPECT_DOUBLE_EQ(revenue[0].at("revenue").get<double>(), 0.01);
    EXPECT_EQ(Count("ad_revenue"), 1u) << "the attribution SDK got the revenue too";
    const auto props = Journal();
    // One matching line anywhere in the journal is enough, but both amounts must be 1 on that same
    // line. The default of 0 lets user_set lines that lack a key count as no match.
    bool counters = false;
    for (const auto& line : props)
        counters =
            counters || (line.kind == "user_set" && line.properties.value("ads_amount", 0) == 1 &&
                         line.properties.value("rewardvideo_amount", 0) == 1);
    EXPECT_TRUE(counters) << "the counters go to the user properties";
}

TEST_F(AdControllerTest, ARewardedRequestMayBeServedByAnInterstitial) {
    json scenario = MaxOnly();
    scenario["mediation"]["rewarded"]["fillRate"] = 0;
    InstallSimulators(scenario);
    StartSdkLayer();
    Seconds(2);
    // These checks fix the starting point: with no rewarded ad loaded, the interstitial is the
    // only candidate for the request below.
    ASSERT_FALSE(ads_->maxAdapter->RewardedInfo());
    ASSERT_TRUE(ads_->maxAdapter->InterstitialInfo());
    EXPECT_TRUE(ads_->IsAnyAdReady());

    auto view = ads_->ShowRewardVideoAd("Lose");
    EXPECT_TRUE(Finish(view)) << "a closed interstitial counts as watched";
    ASSERT_TRUE(ads_->_bidWinAdInfo);
    EXPECT_EQ(ads_->_bidWinAdInfo->kind, AdKind::INTER);
    // A single candidate has no runner-up, so the loss record stays empty.
    EXPECT_FALSE(ads_->_bidLossAdInfo);
    Seconds(1);
    // The count follows the kind of ad that was shown, not the kind of request, while the revenue
    // report keeps the placement of the request as its source.
    EXPECT_EQ(Stored(AdController::kIntCount), 1);
    EXPECT_EQ(Stored(AdController::kRvCount), 0);
    EXPECT_EQ(Tracked("ad_revenue", {{"adFormat", "INTERSTITIAL"}, {"adSource", "Lose"}}).size(),
              1u);
}

TEST_F(AdControllerTest, WithNothingLoadedTheRequestFailsUnlessShowLogIsOn) {
    json scenario = MaxOnly();
    scenario["mediation"]["rewarded"]["fillRate"] = 0;
    scenario["mediation"]["interstitial"]["fillRate"] = 0;
    InstallSimulators(scenario);
    StartSdkLayer();
    Seconds(2);
    EXPECT_FALSE(ads_->IsAnyAdReady());
    auto plain = ads_->ShowRewardVideoAd("revive");
    EXPECT_FALSE(Finish(plain));
    EXPECT_EQ(Stored(AdController::kRvCount), 0);

    // With this flag on, a request that finds no ad ends as true and is counted like a rewarded
    // view. The scenario is unchanged from the failed request above, so the flag alone makes the
    // difference.
    sdk_->IsShowLog = true;
    auto debug = ads_->ShowRewardVideoAd("revive");
    EXPECT_TRUE(Finish(debug));
    EXPECT_EQ(Stored(AdController::kRvCount), 1);
    EXPECT_EQ(Stored(AdController::kAdAmount), 1);
}

TEST_F(AdControllerTest, TheFifthCountedAdSendsTheFirstMilestoneAndTheSixthNone) {
    InstallSimulators(MaxOnly());
    StartSdkLayer();
    // Starting from 4 makes the next counted ad the fifth: 4 + 1 = 5 sends the first token and 5 +
    // 1 = 6 sends nothing. Rewarded ads and interstitials add to this same total.
    prefs_.SetInt(AdController::kAdAmount, 4);
    const auto tokens = Tessora::Sdk::AnalyticsEventNames::AdjustMilestoneTokens();
    // Each call reads the whole journal again, so the list is cumulative and in sending order. A
    // size of 1 after the sixth ad therefore means that nothing was added.
    auto milestones = [&] {
        std::vector<std::string> names;
        for (const auto& line : Journal())
            if (line.kind == "adjust_event")
                names.push_back(line.name);
        return names;
    };
    ads_->CountAd(AdKind::REWARDED, 0.01);
    EXPECT_EQ(milestones(), std::vector<std::string>{std::string(tokens[0])});
    ads_->CountAd(AdKind::INTER, 0.01);
    EXPECT_EQ(milestones().size(), 1u);
    EXPECT_EQ(Stored(AdController::kAdAmount), 6);
    // Nine more ads take the total from 6 to 15, passing every remaining milestone. Comparing
    // whole lists also checks the order of the tokens.
    for (int amount = 7; amount <= 15; ++amount)
        ads_->CountAd(AdKind::REWARDED, 0);
    std::vector<std::string> all;
    for (const auto& token : tokens)
        all.emplace_back(token);
    EXPECT_EQ(milestones(), all) << "5, 8, 10, 12 and 15 each send their token once";
}

TEST_F(AdControllerTest, ABannerRevenueReportDoesNotCount) {
    json scenario = MaxOnly();
    scenario["mediation"]["banner"] = {{"fillRate", 1}, {"refreshSeconds", 5}};
    InstallSimulators(scenario);
    StartSdkLayer();
    Seconds(1);
    ads_->ShowBanner();
    // With a refresh every 5 s, several reports may arrive in this time, so the test asks for at
    // least one and looks only at the first.
    Seconds(12);
    const auto banner = Tracked("ad_revenue", {{"adSource", "banner"}});
    ASSERT_FALSE(banner.empty());
    EXPECT_EQ(banner[0].at("adFormat"), "BANNER");
    Seconds(1);
    EXPECT_EQ(Stored(AdController::kAdAmount), 0);
    EXPECT_EQ(Stored(AdController::kRvCount) + Stored(AdController::kIntCount), 0);
    ads_->HideBanner();
}

TEST_F(AdControllerTest, ASecondRewardedRequestWhileOneIsShownIsRefused) {
    InstallSimulators(RewardedOnly());
    StartSdkLayer();
    Seconds(2);
    // The capture has to exist before the second request, which logs its refusal at once.
    host::log::Capture log;
    auto first = ads_->ShowRewardVideoAd("WinScreen");
    ASSERT_FALSE(first.IsCompleted());
    ASSERT_TRUE(ads_->IsRewardedRequestRunning());
    // A refused request is not queued: it comes back already completed with false, and the running
    // view goes on untouched.
    auto second = ads_->ShowRewardVideoAd("revive");
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_FALSE(second.Result());
    EXPECT_TRUE(log.Contains(host::log::Level::Warning, "rewarded request from 'revive' refused"));
    EXPECT_EQ(ads_->rvPlacement, "WinScreen") << "the running request keeps its placement";

    EXPECT_TRUE(Finish(first));
    Seconds(1);
    EXPECT_EQ(Stored(AdController::kRvCount), 1) << "one reward, one count";
    EXPECT_FALSE(ads_->IsRewardedRequestRunning());
    // Once it is over, the next request is served again.
    Seconds(2);
    // The first view used up its ad, and the pause above gives MAX time to load another. Without
    // it this request could fail for lack of an ad rather than because of the running-request
    // guard.
    auto third = ads_->ShowRewardVideoAd("revive");
    EXPECT_TRUE(Finish(third));
}

TEST_F(AdControllerTest, TheTickerCountsSecondsSinceTheLastAd) {
    InstallSimulators(MaxOnly());
    StartSdkLayer();
    EXPECT_EQ(ads_->secondsSinceLastAd, 60);
    Seconds(5);
    EXPECT_EQ(ads_->secondsSinceLastAd, 65);
    ads_->secondsSinceLastAd = 0;
    // Steps of 1.5 s check that the ticker keeps fractions: two steps make 3 s and must count 3.
    // Dropping the half second of each step would give 2.
    Seconds(3, 1.5f);
    EXPECT_EQ(ads_->secondsSinceLastAd, 3);
}

}  // namespace

namespace {

class AdStartTest : public sdktest::SdkTest {};

TEST_F(AdStartTest, StartAdsHasTheControllerCreateItsAdaptersOnce) {
    InstallSimulators(MaxOnly());
    // The manager and the controller are created by hand here, so that the state before StartAds
    // can be seen.
    sdk_ = Tessora::Sdk::SdkManager::Create(*runtime_, services_);
    ads_ = AdController::Create(*runtime_, MakeAdapterFactory(services_));
    EXPECT_FALSE(ads_->adaptersCreated);
    sdk_->StartAds();
    EXPECT_TRUE(sdk_->adsStarted);
    ASSERT_TRUE(ads_->adaptersCreated);
    AdNetworkAdapter* max = ads_->maxAdapter.get();
    ASSERT_NE(max, nullptr);
    EXPECT_TRUE(max->initialized);
    // The adapters already exist when the controller's own start runs in these frames, and it must
    // keep them. The pointer taken above shows whether they were replaced.
    Frames(2);  // the controller's own start finds them made
    EXPECT_EQ(ads_->maxAdapter.get(), max);
    EXPECT_FALSE(sdk_->IsSdkReady());
}

}  // namespace
