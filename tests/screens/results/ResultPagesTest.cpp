/*
 * Plays the win and lose pages from opening to closing: a test opens a page with a reward and a
 * multiplier, taps a button, runs time forward and checks the money, the level loads, the revives
 * and the sounds. Next, Retry and Give up pay the plain reward and load the level at the tap, and
 * the page closes half a second later. A watched video pays the reward times the multiplier,
 * except on the revive button, which runs the callback given to Setup and neither pays nor loads.
 * Tests that need a video call StartAds first. Loops that reuse the fixture reset the money, load
 * count or recorded sounds they check, because those carry over from one case to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ResultsFixture.h"
#include "framework/page/TipPages.h"
#include "host/core/Log.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/ParticleSystem.h"
#include "host/ui/Text.h"
#include "screens/effects/UIParticleMove.h"
#include "screens/money/UiMoneyBar.h"
#include "screens/results/LoseScreen.h"
#include "screens/results/WinScreen.h"

namespace {

using Core::Services::GamePlay::FailReason;
using Core::Services::GamePlay::SoundType;
using Screens::Results::LoseScreen;
using Screens::Results::WinScreen;

// Long enough for the close delay and the pop-out after it.
constexpr float kUntilClosed = 1.0f;

// A missing node or text gives a marker with its path instead of a crash, so the failed comparison
// names what was not found.
std::string TextOf(host::Node& root, std::string_view path) {
    host::Node* node = root.Find(path);
    if (!node || !node->GetComponent<host::Text>())
        return "<no text at " + std::string(path) + ">";
    return node->GetComponent<host::Text>()->text;
}

float AlphaOf(Tessora::UI::Button* button) {
    auto* group = button->Node().GetComponent<host::CanvasGroup>();
    // A button without a CanvasGroup is not dimmed by one, so it reads as fully opaque.
    return group ? group->alpha : 1;
}

class ResultPagesTest : public resultstest::ResultsTest {
  protected:
    WinScreen* OpenWin(Tessora::ArgList args) {
        // The arguments are the reward and then the multiplier. The result may be null, so the
        // tests assert it before use.
        WinScreen* page = Open<WinScreen>("WinScreen", std::move(args));
        Run(0.5f);  // the pop-in
        return page;
    }
    LoseScreen* OpenLose(int reward, FailReason reason) {
        // Opening alone shows neither layout; Setup has to follow, since the reason picks the
        // layout and the callback is what a watched revive runs. The callback captures the fixture
        // and counts in revives_.
        LoseScreen* page = Open<LoseScreen>("LoseScreen", {reward, 3});
        if (page)
            page->Setup(reason, [this] { ++revives_; });
        Run(0.5f);
        return page;
    }
    // The toast the pages show when a video was not watched.
    std::string TipText() {
        auto* tip = dynamic_cast<Tessora::Page::TipLayer*>(Tessora::Nectra::GetPage("TipLayer"));
        // Knowing the page object does not mean that it is on show, so it must also be open; a
        // toast that has gone therefore reads as no text.
        if (!tip || !IsOpen("TipLayer") || !tip->txtTip)
            return "";
        return tip->txtTip->text;
    }
    int ShowsStarted() const { return shows_; }
    void CountShows() {
        // Counting starts here, so this has to be called before the tap that starts a video. The
        // subscription is kept in subs_ so that listening outlasts this function.
        subs_.push_back(Tessora::Nectra::Listen("OnEventAdUpdate",
                                                [this](const Tessora::EventData&) { ++shows_; }));
    }

    int revives_ = 0;
    int shows_ = 0;
    std::vector<host::Subscription> subs_;
};

TEST_F(ResultPagesTest, TheWinPageShowsItsRewardPopsInThenThrowsConfettiAndPlaysTheWinSound) {
    // Opened directly, because OpenWin would run through the pop-in whose start is checked here.
    WinScreen* page = Open<WinScreen>("WinScreen", {1720, 3});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->reward, 1720);
    EXPECT_EQ(page->multiplier, 3);
    // US money shows 20 coins as one unit: 1720 / 20 = 86.
    EXPECT_EQ(TextOf(page->Node(), WinScreen::kRewardTextPath), "+86") << "1720 coins in US money";
    EXPECT_EQ(TextOf(page->Node(), WinScreen::kMultiplierTextPath), "x3");
    ASSERT_NE(page->canvasGroup, nullptr);
    EXPECT_TRUE(page->canvasGroup->Enabled());
    ASSERT_NE(page->confetti, nullptr);
    EXPECT_FALSE(page->confetti->IsAlive());
    EXPECT_EQ(sound_->Count(SoundType::WinSound), 0) << "the sound waits for the pop-in";
    // The sound and the confetti belong to the end of the pop-in: still silent at 0.2 seconds,
    // started by 0.4.
    Run(0.2f);
    EXPECT_EQ(sound_->Count(SoundType::WinSound), 0);
    Run(0.2f);
    EXPECT_EQ(sound_->Count(SoundType::WinSound), 1);
    EXPECT_TRUE(page->confetti->IsAlive());
    host::Node* body = page->Node().Find(WinScreen::kBodyPath);
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->LocalScale().x, 1);
}

TEST_F(ResultPagesTest, ASingleArgumentKeepsNoRewardAndTheThreefoldMultiplier) {
    // One argument is not read as the reward: 1720 is dropped, the reward stays 0 and the
    // multiplier stays 3. Next then loads the level without paying.
    WinScreen* page = OpenWin({1720});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->reward, 0);
    EXPECT_EQ(page->multiplier, 3);
    EXPECT_EQ(TextOf(page->Node(), WinScreen::kRewardTextPath), "+0");
    EXPECT_EQ(TextOf(page->Node(), WinScreen::kMultiplierTextPath), "x3");
    Tap(page->NextButton());
    Run(kUntilClosed);
    EXPECT_EQ(Money(), 0);
    EXPECT_EQ(game_->loads, 1);
}

TEST_F(ResultPagesTest, NextRetryAndGiveUpPayTheBaseRewardOnlyAboveOneAndLoadTheLevelOnce) {
    enum class Press { Next, Retry, GiveUp };
    struct Case {
        Press press;
        int reward;
        int paid;
    };
    // The limit lies between 1 and 2: a reward of 1 pays nothing, while 2 is paid in full.
    const Case cases[] = {
        {Press::Next, 0, 0},       {Press::Next, 1, 0},   {Press::Next, 2, 2},
        {Press::Next, 1720, 1720}, {Press::Retry, 0, 0},  {Press::Retry, 1, 0},
        {Press::Retry, 520, 520},  {Press::GiveUp, 0, 0}, {Press::GiveUp, 1, 0},
        {Press::GiveUp, 520, 520},
    };
    const char* names[] = {"Next", "Retry", "Give up"};
    for (const Case& c : cases) {
        // The names are picked by the enum's number, so both lists must keep the same order.
        SCOPED_TRACE(std::string(names[static_cast<int>(c.press)]) + " with " +
                     std::to_string(c.reward));
        // Starting from 100 shows that the reward is added to the balance: a reward of 2 has to
        // give 102, not 2.
        Tessora::PlayerData::SetMoney(100);
        game_->loads = 0;
        sound_->played.clear();
        std::string name;
        if (c.press == Press::Next) {
            WinScreen* page = OpenWin({c.reward, 3});
            ASSERT_NE(page, nullptr);
            Tap(page->NextButton());
            name = "WinScreen";
        } else {
            // The reason decides which button can be tapped: Space shows the layout with Retry,
            // Move the one with Give up.
            const FailReason reason =
                c.press == Press::Retry ? FailReason::Space : FailReason::Move;
            LoseScreen* page = OpenLose(c.reward, reason);
            ASSERT_NE(page, nullptr);
            Tap(c.press == Press::Retry ? page->RetryButton() : page->GiveUpButton());
            name = "LoseScreen";
        }
        EXPECT_EQ(game_->loads, 1) << "the level loads at the tap, behind the page";
        EXPECT_EQ(Money(), 100 + c.paid);
        EXPECT_EQ(sound_->Count(SoundType::ButtonClickedSound), 1);
        EXPECT_TRUE(IsOpen(name)) << "the page waits half a second";
        // At 0.3 seconds the page is still inside its half-second wait. The run after it covers
        // the rest of the wait and the pop-out.
        Run(0.3f);
        EXPECT_TRUE(IsOpen(name)) << "the new level's scene leaves the page to close itself";
        Run(kUntilClosed);
        EXPECT_FALSE(IsOpen(name));
        // Checked again after closing, since the close must not load the level a second time.
        EXPECT_EQ(game_->loads, 1);
        EXPECT_EQ(revives_, 0);
    }
}

TEST_F(ResultPagesTest, AWatchedVideoPaysRewardTimesMultiplierEvenForARewardOfOne) {
    StartAds(resultstest::RewardedScenario());
    struct Case {
        bool win;
        int reward;
        int paid;
        const char* placement;
    };
    // A video has no lower limit on the reward: 1 pays 1 * 3 = 3, although the plain buttons pay
    // nothing for it. The larger ones give 1720 * 3 = 5160 and 520 * 3 = 1560.
    for (const Case& c : {Case{true, 1720, 5160, "WinScreen"}, Case{true, 1, 3, "WinScreen"},
                          Case{false, 520, 1560, "Lose"}, Case{false, 1, 3, "Lose"}}) {
        SCOPED_TRACE(std::string(c.placement) + " " + std::to_string(c.reward));
        Tessora::PlayerData::SetMoney(0);
        game_->loads = 0;
        Tessora::UI::Button* watch = nullptr;
        std::string name;
        if (c.win) {
            WinScreen* page = OpenWin({c.reward, 3});
            ASSERT_NE(page, nullptr);
            watch = page->WatchAdButton();
            name = "WinScreen";
        } else {
            LoseScreen* page = OpenLose(c.reward, FailReason::Space);
            ASSERT_NE(page, nullptr);
            watch = page->WatchAdButton();
            name = "LoseScreen";
        }
        Tap(watch);
        // The placement is a name of its own: the lose page reports "Lose", not its page name.
        EXPECT_EQ(ads_->rvPlacement, c.placement);
        EXPECT_EQ(Money(), 0) << "nothing is paid before the video ends";
        EXPECT_EQ(game_->loads, 0);
        Run(3);  // the video, and the close after it
        EXPECT_EQ(Money(), c.paid);
        EXPECT_EQ(game_->loads, 1);
        EXPECT_FALSE(IsOpen(name));
        // Without this pause the next case could tap before a video is ready.
        Run(2);  // the next video loads
    }
}

TEST_F(ResultPagesTest, AWatchedReviveClosesThePageAndPlaysOnWithoutReloading) {
    StartAds(resultstest::RewardedScenario());
    Tessora::PlayerData::SetMoney(40);
    // Move is the reason that shows the layout with the revive button.
    LoseScreen* page = OpenLose(520, FailReason::Move);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->ReviveLayout()->ActiveSelf());
    Tap(page->ReviveButton());
    EXPECT_EQ(ads_->rvPlacement, "revive");
    // Unlike a paid video, a revive has no half-second wait before the page closes, so a short
    // pop-out is all that remains.
    Run(2.2f);  // the video ends; the page closes at once
    EXPECT_EQ(revives_, 1);
    Run(0.4f);  // the pop-out
    EXPECT_FALSE(IsOpen("LoseScreen"));
    EXPECT_EQ(game_->loads, 0);
    // A revive pays nothing, so the 40 coins from before stay as they were.
    EXPECT_EQ(Money(), 40);
    Run(kUntilClosed);
    // Another second passes to show that the callback does not run again once the page has gone.
    EXPECT_EQ(revives_, 1);
}

TEST_F(ResultPagesTest, GiveUpPaysTheBaseRewardAndStartsTheSameLevelAgain) {
    Tessora::PlayerData::SetMoney(0);
    // Any level above the first would do; the point is that the number is the same after the load.
    game_->levelNumber = 7;
    LoseScreen* page = OpenLose(680, FailReason::Move);
    ASSERT_NE(page, nullptr);
    Tap(page->GiveUpButton());
    Run(kUntilClosed);
    EXPECT_EQ(Money(), 680);
    EXPECT_EQ(game_->loads, 1);
    EXPECT_EQ(game_->levelNumber, 7) << "the pages never move the level on themselves";
    EXPECT_EQ(revives_, 0);
}

TEST_F(ResultPagesTest, AVideoThatWasNotWatchedLeavesThePageOpenAndShowsTheTip) {
    // One outcome is listed for each of the three cases, and each case uses up one video.
    StartAds(resultstest::RewardedScenario({"closed_early", "closed_early", "closed_early"}));
    struct Case {
        const char* what;
        int clicks;  // the lose page answers with the click sound
    };
    for (const Case& c : {Case{"win", 0}, Case{"lose", 1}, Case{"revive", 1}}) {
        SCOPED_TRACE(c.what);
        Tessora::PlayerData::SetMoney(10);
        game_->loads = 0;
        sound_->played.clear();
        Tessora::UI::Button* watch = nullptr;
        std::string name;
        if (std::string(c.what) == "win") {
            WinScreen* page = OpenWin({1720, 3});
            ASSERT_NE(page, nullptr);
            watch = page->WatchAdButton();
            name = "WinScreen";
        } else {
            const bool lose = std::string(c.what) == "lose";
            LoseScreen* page = OpenLose(520, lose ? FailReason::Space : FailReason::Move);
            ASSERT_NE(page, nullptr);
            watch = lose ? page->WatchAdButton() : page->ReviveButton();
            name = "LoseScreen";
        }
        // Cleared again after opening, so the count covers just the tap and the video's end.
        sound_->played.clear();
        Tap(watch);
        ASSERT_FALSE(watch->IsEnabled());
        // The button is off while the video runs, so its coming back on marks the end. Waiting for
        // that avoids a guess at the video's length.
        ASSERT_TRUE(RunUntil([&] { return watch->IsEnabled(); })) << "the video never ended";
        Run(0.1f);
        EXPECT_TRUE(IsOpen(name));
        EXPECT_EQ(TipText(), "Ads loading failed, Please try again later.")
            << "the key itself shows when the text table has no entry";
        EXPECT_EQ(Money(), 10);
        EXPECT_EQ(game_->loads, 0);
        EXPECT_EQ(revives_, 0);
        EXPECT_EQ(sound_->Count(SoundType::ButtonClickedSound), c.clicks);
        EXPECT_TRUE(watch->IsEnabled()) << "the player may try again";
        // The dimming has to be lifted along with the lock.
        EXPECT_FLOAT_EQ(AlphaOf(watch), 1);
        Run(3);  // the toast goes, the next video loads
        // The page stays open after a video that was not watched, so it is closed by hand before
        // the next case opens one.
        Tessora::Nectra::Pages().ClosePageByName(name);
        Run(0.1f);
    }
}

TEST_F(ResultPagesTest, ASecondTapDuringTheVideoStartsNoSecondVideoAndPaysOnce) {
    StartAds(resultstest::RewardedScenario());
    CountShows();
    Tessora::PlayerData::SetMoney(0);
    WinScreen* page = OpenWin({1000, 3});
    ASSERT_NE(page, nullptr);
    Tessora::UI::Button* watch = page->WatchAdButton();
    // Captured from before the first tap, so a second request turned down by the ad controller
    // would show up in the log.
    host::log::Capture log;
    Tap(watch);
    EXPECT_FALSE(watch->IsEnabled());
    EXPECT_FLOAT_EQ(AlphaOf(watch), 0.5f) << "drawn dimmed while the video runs";
    Run(0.5f);
    // The button is off by now, so these taps must stop at the page and never become requests.
    Tap(watch);
    Tap(watch);
    Run(3);
    EXPECT_FALSE(log.Contains(host::log::Level::Warning, "refused"))
        << "the second tap reached the ad controller";
    // One payment is 1000 * 3 = 3000; a second would make it 6000.
    EXPECT_EQ(Money(), 3000);
    EXPECT_EQ(game_->loads, 1);
    EXPECT_FALSE(IsOpen("WinScreen"));
    EXPECT_EQ(TipText(), "") << "no tip for a refused second request";
    Run(1);
    // The extra second leaves time for a late second video to report itself.
    EXPECT_EQ(ShowsStarted(), 1) << "one video counted";
}

TEST_F(ResultPagesTest, TheReviveAndTheWatchAdButtonShareOneVideoAtATime) {
    StartAds(resultstest::RewardedScenario());
    LoseScreen* page = OpenLose(520, FailReason::Move);
    ASSERT_NE(page, nullptr);
    Tap(page->ReviveButton());
    EXPECT_FALSE(page->ReviveButton()->IsEnabled());
    // The watch-ad button sits in the layout that Move keeps hidden, yet it is locked as well: one
    // request blocks both buttons.
    EXPECT_FALSE(page->WatchAdButton()->IsEnabled());
    EXPECT_FLOAT_EQ(AlphaOf(page->ReviveButton()), 0.5f);
    Run(0.5f);
    Tap(page->ReviveButton());
    Run(2.5f);
    // The second tap fell in the middle of the video and adds no revive of its own.
    EXPECT_EQ(revives_, 1);
}

TEST_F(ResultPagesTest, ADoubleTapOfNextRetryOrGiveUpActsOnce) {
    struct Case {
        const char* what;
    };
    for (const char* what : {"next", "retry", "give up"}) {
        SCOPED_TRACE(what);
        Tessora::PlayerData::SetMoney(0);
        game_->loads = 0;
        Tessora::UI::Button* button = nullptr;
        if (std::string(what) == "next") {
            WinScreen* page = OpenWin({1720, 3});
            ASSERT_NE(page, nullptr);
            button = page->NextButton();
        } else {
            const bool retry = std::string(what) == "retry";
            // Retry is reached through Space and Give up through Move, as each button has its own
            // layout.
            LoseScreen* page = OpenLose(1720, retry ? FailReason::Space : FailReason::Move);
            ASSERT_NE(page, nullptr);
            button = retry ? page->RetryButton() : page->GiveUpButton();
        }
        Tap(button);
        // The second tap comes at once, during the close delay. The third comes at 0.6 seconds,
        // when the half-second delay is over and the page is popping out.
        Tap(button);
        Run(0.6f);  // the second tap lands during the pop-out too
        Tap(button);
        Run(kUntilClosed);
        // Paid once, this is 1720; two payments would give 3440.
        EXPECT_EQ(Money(), 1720);
        EXPECT_EQ(game_->loads, 1);
    }
}

TEST_F(ResultPagesTest, NoSpaceShowsTheLoseLayoutAndNoMovesTheReviveLayout) {
    struct Case {
        FailReason reason;
        bool lose;
    };
    // Space comes a second time after Move, so a page that is opened again must also put back the
    // layout that the case before it had hidden.
    for (const Case& c : {Case{FailReason::Space, true}, Case{FailReason::Move, false},
                          Case{FailReason::Space, true}}) {
        SCOPED_TRACE(c.lose ? "no space" : "no moves");
        sound_->played.clear();
        LoseScreen* page = Open<LoseScreen>("LoseScreen", {520, 3});
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->LoseLayout()->ActiveSelf()) << "nothing shows before Setup";
        EXPECT_FALSE(page->ReviveLayout()->ActiveSelf());
        page->Setup(c.reason, [] {});
        // The lose sound plays at Setup itself, without waiting for the pop-in as the win sound
        // does.
        EXPECT_EQ(sound_->Count(SoundType::LoseSound), 1);
        EXPECT_EQ(page->LoseLayout()->ActiveSelf(), c.lose);
        EXPECT_EQ(page->ReviveLayout()->ActiveSelf(), !c.lose);
        EXPECT_EQ((c.lose ? page->loseScreenCanvasGroup : page->reviveScreenCanvasGroup)->Enabled(),
                  true);
        // 520 coins at 20 to the unit give 26.
        EXPECT_EQ(TextOf(page->Node(), LoseScreen::kRewardTextPath), "+26");
        EXPECT_EQ(TextOf(page->Node(), LoseScreen::kMultiplierTextPath), "x3");
        Run(0.5f);
        host::Node* shown = c.lose ? page->LoseLayout() : page->ReviveLayout();
        EXPECT_FLOAT_EQ(shown->LocalScale().x, 1);
        // Closed here so that the next case opens the page afresh, with both layouts hidden again.
        Tessora::Nectra::Pages().ClosePageByName("LoseScreen");
    }
}

TEST_F(ResultPagesTest, AnUnknownFailReasonIsLoggedWithItsValueAndClosesThePage) {
    LoseScreen* page = Open<LoseScreen>("LoseScreen", {520, 3});
    ASSERT_NE(page, nullptr);
    host::log::Capture log;
    // 9 is a value that Setup has no layout for. It must report the number and close the page, and
    // leave the callback alone.
    page->Setup(static_cast<FailReason>(9), [this] { ++revives_; });
    EXPECT_TRUE(log.Contains(host::log::Level::Error, "unknown fail reason 9"));
    // Checked without running any time, so the page has to close within Setup.
    EXPECT_FALSE(IsOpen("LoseScreen"));
    EXPECT_FALSE(page->LoseLayout()->ActiveSelf());
    EXPECT_FALSE(page->ReviveLayout()->ActiveSelf());
    // The page is gone, so a tap where its buttons were reaches nothing.
    Tap(page->GiveUpButton());
    Run(kUntilClosed);
    EXPECT_EQ(game_->loads, 0);
}

TEST_F(ResultPagesTest, AReopenedPageStartsOverAndAnOldCloseTimerLeavesItAlone) {
    WinScreen* page = OpenWin({1720, 3});
    ASSERT_NE(page, nullptr);
    Tap(page->NextButton());
    Run(kUntilClosed);
    ASSERT_FALSE(IsOpen("WinScreen"));
    // A different reward shows that the second opening takes its own arguments: 2000 / 20 = 100 in
    // place of the 86 from before.
    WinScreen* again = OpenWin({2000, 3});
    EXPECT_EQ(again, page) << "the page is cached";
    EXPECT_EQ(TextOf(page->Node(), WinScreen::kRewardTextPath), "+100");
    Tap(page->NextButton());
    // Both openings have paid by now: 1720 + 2000 = 3720.
    EXPECT_EQ(Money(), 3720);
    // Closed from outside, then opened again before the close timer fires:
    // the timer of the earlier opening does not close the new one.
    Tessora::Nectra::Pages().ClosePageByName("WinScreen");
    // OpenWin runs half a second and the next line a whole one, so the old timer falls due while
    // the new opening is on show. Nothing was tapped in this one, so it has no close of its own.
    OpenWin({10, 3});
    Run(kUntilClosed);
    EXPECT_TRUE(IsOpen("WinScreen"));
}

TEST_F(ResultPagesTest, WithoutAnAdControllerAVideoCountsAsNotWatched) {
    WinScreen* page = OpenWin({1720, 3});
    ASSERT_NE(page, nullptr);
    host::log::Capture log;
    // StartAds was not called, so there is no controller to ask. The request must end as an
    // unwatched video does: tip shown, button on again, page still open.
    Tap(page->WatchAdButton());
    Run(0.2f);
    EXPECT_TRUE(log.Contains(host::log::Level::Warning, "no ad controller"));
    EXPECT_EQ(TipText(), "Ads loading failed, Please try again later.");
    EXPECT_TRUE(page->WatchAdButton()->IsEnabled());
    EXPECT_TRUE(IsOpen("WinScreen"));
}

}  // namespace

namespace {

// With the money bar and the reward-fly effect living, as in the game.
class ResultGrantTest : public ResultPagesTest {
  protected:
    void SetUp() override {
        ResultPagesTest::SetUp();
        // The effect has to exist before the bar opens, since the bar looks for it while opening.
        // Drive runs the creation to its end, after which Result can be read.
        auto create = Screens::Effects::UIParticleMove::Create(nullptr);
        ASSERT_TRUE(Drive(create));
        effect_ = create.Result();
        ASSERT_NE(effect_, nullptr);
        ASSERT_NE(Open<Screens::Money::UiMoneyBar>("UiMoneyBar", {}), nullptr);
        // Half a second lets the bar settle, and with it the coin icon that the coins fly to.
        Run(0.5f);
    }
    Screens::Effects::UIParticleMove* effect_ = nullptr;
};

TEST_F(ResultGrantTest, TheCoinsFlyFromTheWatchAdButtonToTheBarAndTheBarHearsHalfASecondLater) {
    WinScreen* page = OpenWin({1720, 3});
    ASSERT_NE(page, nullptr);
    // The layout is brought up to date before the position is read, so that `from` is where the
    // button really stands.
    uiSystem_->Layout();
    // The coins take off from the watch-ad button even though Next is the one tapped below.
    const host::Vec3 from = page->WatchAdButton()->Node().Position();
    int notices = 0;
    auto sub =
        Tessora::Nectra::Listen("EventMoneyUpdate", [&](const Tessora::EventData&) { ++notices; });
    Tap(page->NextButton());
    // 1720 lies between 100 and 9999, which is the 12-coin range for a flight from a place in the
    // world.
    EXPECT_EQ(effect_->Count, 12) << "1720 coins fly as 12";
    EXPECT_EQ(notices, 0);
    // The notice comes between 0.45 and 0.55 seconds after the tap, so the bar still shows the old
    // balance while the coins set off.
    Run(0.45f);
    EXPECT_EQ(notices, 0);
    Run(0.1f);
    EXPECT_EQ(notices, 1);
    // Long enough for the whole burst to land and for its icons to be put back.
    Run(3);
    // Back in the pool, the icons wait where they took off.
    size_t atButton = 0;
    // Empty slots add nothing, and the small tolerance allows for rounding in the positions. One
    // icon at the button is enough.
    for (const auto& icon : effect_->Icons())
        atButton += icon && glm::length(icon->Position() - from) < 1e-2f;
    EXPECT_GT(atButton, 0u);
}

}  // namespace
