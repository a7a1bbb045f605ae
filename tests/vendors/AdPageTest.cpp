/*
 * Drives ads on the simulated page from show to close and checks which callbacks arrive and in
 * what order. The fixture loads one rewarded ad and one interstitial, and its handlers append
 * words to a journal that the tests compare. Taps go through the host UI as a player's would. Time
 * moves when a test runs frames, so a show or a close is followed by frames before its effect is
 * checked.
 */
#include "VendorsFixture.h"
#include "host/core/Node.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiSystem.h"
#include "vendors/kwai/KwaiSimulator.h"
#include "vendors/mediation/MediationSimulator.h"
#include "vendors/sim/AdPage.h"

namespace {

using vendors::mediation::MediationSimulator;
using vendors::sim::AdPage;
using vendors_testing::Journal;
using vendors_testing::VendorsTest;

// A rewarded ad on the simulated ad page, tapped through the host UI.
class AdPageTest : public VendorsTest {
  protected:
    void SetUp() override {
        runtime.SetScreenSize(540, 960);
        auto s = Scenario().mediation;
        // Fill rate 1 and display failure rate 0 take chance out, so tests can show either ad
        // without first checking that it loaded.
        s.rewarded.fillRate = s.interstitial.fillRate = 1;
        s.rewarded.displayFailRate = s.interstitial.displayFailRate = 0;
        s.rewarded.durationSeconds = 15;
        s.interstitial.durationSeconds = 5;
        sdk = std::make_unique<MediationSimulator>(runtime, s, 11, true);
        subs.push_back(sdk->rewarded.displayed.Subscribe(
            [this](auto&, auto&) { heard.push_back("displayed"); }));
        subs.push_back(sdk->rewarded.rewardReceived.Subscribe(
            [this](auto&, auto&, auto&) { heard.push_back("reward"); }));
        subs.push_back(
            sdk->rewarded.hidden.Subscribe([this](auto&, auto&) { heard.push_back("hidden"); }));
        subs.push_back(sdk->interstitial.hidden.Subscribe(
            [this](auto&, auto&) { heard.push_back("iv hidden"); }));
        sdk->LoadRewardedAd("rv");
        sdk->LoadInterstitial("iv");
        Run(2.1);
    }
    // Members are destroyed in reverse order, so the journal would go before the subscriptions
    // whose handlers write to it. Dropping the handlers and then the simulator here avoids that.
    void TearDown() override {
        subs.clear();
        sdk.reset();
    }

    // Asks the presenter each time, because the page is null once closed. It needs a live
    // simulator.
    AdPage* Page() { return sdk->Presenter().Page(); }

    // A tap in the middle of the page's close button, as a finger does it.
    void TapClose() {
        ui.Layout();
        std::string path(AdPage::kNodeName);
        path += '/';
        path += AdPage::kCloseButtonPath;
        host::Node* close = runtime.Find(path);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_NE(close, nullptr);
        const auto corners = close->GetComponent<host::RectTransform>()->WorldCorners();
        // Corners 0 and 2 are diagonally opposite, so their average is the centre: (400, 20) and
        // (520, 60) would give (460, 40).
        const host::Vec2 centre{(corners[0].x + corners[2].x) / 2,
                                (corners[0].y + corners[2].y) / 2};
        ASSERT_TRUE(ui.PointerDown({centre, 1, host::Vec3(0)}));
        ASSERT_TRUE(ui.PointerUp({centre, 1, host::Vec3(0)}));
    }

    host::UiSystem ui{runtime};
    std::unique_ptr<MediationSimulator> sdk;
    std::vector<host::Subscription> subs;
    Journal heard;
};

TEST_F(AdPageTest, TheCountdownEndsWithARewardAndTheCloseButtonEndsTheAd) {
    sdk->ShowRewardedAd("rv", "WinScreen");
    Frame();
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(heard, Journal{"displayed"});
    Run(1);
    EXPECT_EQ(Page()->CountdownText(), "Reward in 14 s");
    EXPECT_EQ(Page()->CloseLabel(), "Skip");
    // With the first second this makes 15.1 s, just past the 15 s duration.
    Run(14.1);
    EXPECT_TRUE(Page()->Finished());
    EXPECT_EQ(Page()->CountdownText(), "Reward earned");
    EXPECT_EQ(Page()->CloseLabel(), "Close");
    EXPECT_EQ(heard, (Journal{"displayed", "reward"}));
    Run(3);
    EXPECT_EQ(heard.size(), 2u);  // the ad stays until the player closes it
    TapClose();
    Run(0.1);
    EXPECT_EQ(heard, (Journal{"displayed", "reward", "hidden"}));
    EXPECT_EQ(Page(), nullptr);
    EXPECT_EQ(runtime.Find(AdPage::kNodeName), nullptr);
}

TEST_F(AdPageTest, ClosingBeforeTheEndEarnsNothing) {
    sdk->ShowRewardedAd("rv", "WinScreen");
    Run(5);
    ASSERT_NE(Page(), nullptr);
    TapClose();
    // 5 s plus 20 s goes well past the 15 s duration, so a late reward would show in the journal.
    Run(20);
    EXPECT_EQ(heard, (Journal{"displayed", "hidden"}));
}

TEST_F(AdPageTest, ThePageTakesEveryTapOverTheGame) {
    sdk->ShowRewardedAd("rv", "WinScreen");
    Frame();
    ui.Layout();
    // Anywhere on the screen is the ad's.
    EXPECT_TRUE(ui.PointerDown({{270, 100}, 1, host::Vec3(0)}));
    EXPECT_TRUE(ui.PointerUp({{270, 100}, 1, host::Vec3(0)}));
    EXPECT_NE(Page(), nullptr);
}

TEST_F(AdPageTest, AnInterstitialPageClosesAfterItsCountdown) {
    sdk->ShowInterstitial("iv", "Next");
    Frame();
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(Page()->CountdownText(), "Ad ends in 5 s");
    EXPECT_EQ(Page()->CloseLabel(), "Close");
    Run(5.1);
    TapClose();
    Run(0.1);
    EXPECT_EQ(heard, Journal{"iv hidden"});
}

TEST_F(AdPageTest, AnotherShowWhileThePageIsOpenFailsToDisplay) {
    int failed = 0;
    auto sub = sdk->interstitial.displayFailed.Subscribe([&](auto&, auto&, auto&) { ++failed; });
    sdk->ShowRewardedAd("rv", "WinScreen");
    Frame();
    sdk->ShowInterstitial("iv", "Next");
    Frame();
    // displayFailRate is 0, so this failure comes from the open page and not from chance.
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(sdk->IsInterstitialReady("iv"));  // still there for later
}

TEST_F(AdPageTest, TheSdkGoingAwayTakesItsPageWithIt) {
    sdk->ShowRewardedAd("rv", "WinScreen");
    Frame();
    ASSERT_NE(runtime.Find(AdPage::kNodeName), nullptr);
    subs.clear();
    // TearDown resets again, which does nothing on a null pointer. The check below asks the
    // runtime because Page() needs the simulator.
    sdk.reset();
    Frame();
    EXPECT_EQ(runtime.Find(AdPage::kNodeName), nullptr);
}

}  // namespace
