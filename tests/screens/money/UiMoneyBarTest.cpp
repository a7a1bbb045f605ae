/*
 * Drives the money bar the way the game does: a test sets the language and the stored balance,
 * opens the bar, sends a money notice and reads the text it shows as frames go by. A notice with a
 * positive amount smaller than the balance makes the bar wait and then count up, while other
 * notices make it jump. The balance and the language are shared state outside the bar, so OpenBar
 * sets both before opening it. The flight tests ask the bar for coins and then check the fixture's
 * effect_ for count, start and target. Time moves when a test steps the runtime, so delays are
 * checked by running to just before and just after them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MoneyFixture.h"
#include "framework/widgets/Button.h"
#include "host/core/Log.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Text.h"
#include "screens/money/UiMoneyBar.h"

namespace {

using host::Vec3;
using moneytest::kFrame;
using Screens::Effects::ParticleType;
using Screens::Money::UiMoneyBar;
using Tessora::EventNames;
using Tessora::Nectra;
using Tessora::PlayerData;
using Tessora::Cfg::I18NManager;
using Tessora::Cfg::LanguageType;

class UiMoneyBarTest : public moneytest::MoneyScreenTest {
  protected:
    // The bar as the launch opens it, over `balance` coins in `language`.
    UiMoneyBar* OpenBar(int32_t balance, LanguageType language = LanguageType::MX) {
        // Both are set before Open because the bar shows them as soon as it is up; a later change
        // waits for a notice. Under the default MX a coin shows as one unit, so 1000 coins read
        // "1,000".
        I18NManager::SetCurrent(language);
        PlayerData::SetMoney(balance);
        UiMoneyBar* bar = Open<UiMoneyBar>("UiMoneyBar");
        if (bar)
            Run(0.5f);  // slid in and laid out
        return bar;
    }

    std::string Shown(const UiMoneyBar& bar) const { return bar.MoneyText()->text; }

    // The texts the bar shows, one per frame while they change, for `seconds`.
    std::vector<std::string> ShownOverTime(const UiMoneyBar& bar, float seconds) {
        // The list starts with the text already on show, so a result with one entry means that
        // nothing changed.
        std::vector<std::string> shown{Shown(bar)};
        for (float t = 0; t < seconds; t += kFrame) {
            // Stepping a single frame at a time catches a text that lasts for just one frame.
            runtime_->Step(kFrame);
            if (Shown(bar) != shown.back())
                shown.push_back(Shown(bar));
        }
        return shown;
    }
};

TEST_F(UiMoneyBarTest, TheShippedBarFindsItsControlsAndShowsTheBalanceAsMoney) {
    // Capturing starts before the bar opens, so errors logged while it looks up its controls are
    // counted.
    host::log::Capture capture;
    UiMoneyBar* bar = OpenBar(2000, LanguageType::US);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(capture.Count(host::log::Level::Error), 0u);
    EXPECT_EQ(UiMoneyBar::Instance(), bar);
    ASSERT_NE(bar->Root(), nullptr);
    ASSERT_NE(bar->CoinIcon(), nullptr);
    ASSERT_NE(bar->PlusBadge(), nullptr);
    ASSERT_NE(bar->MoneyText(), nullptr);
    ASSERT_NE(bar->EntryButton(), nullptr);
    // US money shows 20 coins as one unit: 2000 / 20 = 100.
    EXPECT_EQ(Shown(*bar), "100");
    // Outside the reward mode: no plus badge, and the entry does nothing.
    EXPECT_FALSE(bar->PlusBadge()->ActiveSelf());
    // Disabled but still active: the button stays in place and goes on receiving the taps on the
    // chip.
    EXPECT_FALSE(bar->EntryButton()->IsEnabled());
    EXPECT_TRUE(bar->EntryButton()->Node().ActiveSelf());
    // Stays over scene changes: the bar lives for the whole run.
    EXPECT_FALSE(bar->_isCloseOnSceneUnload);
}

TEST_F(UiMoneyBarTest, OpeningSlidesTheBarDownFromAboveWhileItFadesIn) {
    I18NManager::SetCurrent(LanguageType::MX);
    // Opened directly, since OpenBar would run half a second and the slide would already be over.
    UiMoneyBar* bar = Open<UiMoneyBar>("UiMoneyBar");
    ASSERT_NE(bar, nullptr);
    host::Node* root = bar->Root();
    auto* group = root->GetComponent<host::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // Opened in the last driven frame: still at the start or just past it.
    EXPECT_GT(root->LocalPosition().y, 400);
    EXPECT_LT(group->alpha, 0.5f);
    Run(0.15f);
    EXPECT_LT(root->LocalPosition().y, 500);
    Run(0.2f);
    // The bar rests at its local origin, so the length of its position is the distance still to
    // go. It has to be there 0.35 seconds after opening.
    EXPECT_NEAR(glm::length(root->LocalPosition()), 0, 1e-3f);
    EXPECT_FLOAT_EQ(group->alpha, 1);
}

TEST_F(UiMoneyBarTest, AGrantOfAHundredCountsUpByElevenAFrameToTheExactBalance) {
    UiMoneyBar* bar = OpenBar(1000);
    ASSERT_NE(bar, nullptr);
    // The balance already includes the grant when the notice goes out, so the count starts from
    // 1100 - 100 = 1000.
    PlayerData::SetMoney(1100);
    Nectra::Publish(EventNames::EventMoneyUpdate, {100});
    EXPECT_EQ(Shown(*bar), "1,000");
    // Half a second of the old balance, then a step a frame.
    Run(0.45f);
    EXPECT_EQ(Shown(*bar), "1,000");
    // The step is 100 / 9 = 11. Nine steps reach 1,099, and the tenth is cut to the balance
    // instead of running on to 1,110.
    const std::vector<std::string> shown = ShownOverTime(*bar, 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"1,000", "1,011", "1,022", "1,033", "1,044", "1,055",
                                               "1,066", "1,077", "1,088", "1,099", "1,100"}));
}

TEST_F(UiMoneyBarTest, TheCountUpStepsAreTheGrantUnderTenElseANinth) {
    struct Case {
        int64_t gained, step;
    };
    // From ten upwards the step is a ninth in whole numbers: 1700 / 9 gives 188, 40 / 9 gives 4
    // and 10 / 9 gives 1. Nine is still taken in one go.
    for (const Case& c :
         {Case{1, 1}, Case{9, 9}, Case{10, 1}, Case{100, 11}, Case{1700, 188}, Case{40, 4}}) {
        EXPECT_EQ(UiMoneyBar::CountUpStep(c.gained), c.step) << c.gained;
    }
    // A small grant counts in one step.
    UiMoneyBar* bar = OpenBar(500);
    ASSERT_NE(bar, nullptr);
    PlayerData::SetMoney(507);
    Nectra::Publish(EventNames::EventMoneyUpdate, {7});
    EXPECT_EQ(ShownOverTime(*bar, 1), (std::vector<std::string>{"500", "507"}));
}

TEST(UiMoneyBarRules, LongBalancesShrinkToStayOnTheChip) {
    // Up to ten characters, separators included, keep the full size of 60. Beyond that the size
    // falls as 10 / length, so the 13 characters of "1,200,000,000" come out at about 46.
    EXPECT_FLOAT_EQ(UiMoneyBar::MoneyFontSize("0"), 60);
    EXPECT_FLOAT_EQ(UiMoneyBar::MoneyFontSize("1,600,000"), 60);
    EXPECT_FLOAT_EQ(UiMoneyBar::MoneyFontSize("12,345,678"), 60);
    EXPECT_FLOAT_EQ(UiMoneyBar::MoneyFontSize("123,456,789"), 60.0f * 10 / 11);
    EXPECT_FLOAT_EQ(UiMoneyBar::MoneyFontSize("1,200,000,000"), 60.0f * 10 / 13);
    // Characters, not bytes: a symbol of three bytes counts once.
    EXPECT_FLOAT_EQ(UiMoneyBar::MoneyFontSize("\u20AB12,000,000"), 60.0f * 10 / 11);
}

TEST_F(UiMoneyBarTest, AGainOfTheWholeBalanceOrWithoutAnAmountShowsTheBalanceAtOnce) {
    UiMoneyBar* bar = OpenBar(0);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(Shown(*bar), "0");
    PlayerData::SetMoney(100);
    // The grant equals the balance, so a count would have to start from zero; the bar jumps
    // instead.
    Nectra::Publish(EventNames::EventMoneyUpdate, {100});
    EXPECT_EQ(Shown(*bar), "100");
    // Watching for a whole second shows that no count-up was left waiting to start later.
    EXPECT_EQ(ShownOverTime(*bar, 1), (std::vector<std::string>{"100"}));
    // The game's own grants send no amount.
    PlayerData::AddMoney(250);
    EXPECT_EQ(Shown(*bar), "350");
    // Spending, or an amount that is not positive, jumps too.
    PlayerData::AddMoney(-50);
    EXPECT_EQ(Shown(*bar), "300");
    PlayerData::SetMoney(280);
    Nectra::Publish(EventNames::EventMoneyUpdate, {-20});
    EXPECT_EQ(Shown(*bar), "280");
    EXPECT_EQ(ShownOverTime(*bar, 1), (std::vector<std::string>{"280"}));
}

TEST_F(UiMoneyBarTest, ANewerGrantTakesOverFromACountUpStillRunning) {
    UiMoneyBar* bar = OpenBar(1000);
    ASSERT_NE(bar, nullptr);
    // A grant of 900 counts in steps of 100 from 1,000, so 0.55 seconds falls between the wait and
    // the end of the count.
    PlayerData::SetMoney(1900);
    Nectra::Publish(EventNames::EventMoneyUpdate, {900});
    Run(0.55f);
    // These two checks make sure the count really is half way; without them the test could pass
    // with nothing left to interrupt.
    ASSERT_NE(Shown(*bar), "1,000");
    ASSERT_NE(Shown(*bar), "1,900");
    // AddMoney sends its own notice without an amount, so the bar jumps to 1900 + 100.
    PlayerData::AddMoney(100);
    EXPECT_EQ(Shown(*bar), "2,000");
    // The older count does not write over it.
    EXPECT_EQ(ShownOverTime(*bar, 1), (std::vector<std::string>{"2,000"}));
}

TEST_F(UiMoneyBarTest, ALanguageChangeShowsTheNewRateOnTheNextMoneyUpdate) {
    UiMoneyBar* bar = OpenBar(2000, LanguageType::US);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(Shown(*bar), "100");
    // The same 2000 coins are shown at three rates: 100 at US, 1,600,000 at ID and 11,000 at BD.
    I18NManager::SetCurrent(LanguageType::ID);
    EXPECT_EQ(Shown(*bar), "100");
    Nectra::Publish(EventNames::EventMoneyUpdate);
    EXPECT_EQ(Shown(*bar), "1,600,000");
    I18NManager::SetCurrent(LanguageType::BD);
    Nectra::Publish(EventNames::EventMoneyUpdate);
    EXPECT_EQ(Shown(*bar), "11,000");
}

TEST_F(UiMoneyBarTest, TheRewardStatusSyncRefreshesTheBar) {
    UiMoneyBar* bar = OpenBar(300);
    ASSERT_NE(bar, nullptr);
    PlayerData::SetMoney(4321);  // stored without a notice
    EXPECT_EQ(Shown(*bar), "300");
    Nectra::Publish(EventNames::EventOnSyncRenderWithRewardStatus);
    EXPECT_EQ(Shown(*bar), "4,321");
    EXPECT_FALSE(bar->PlusBadge()->ActiveSelf());
    EXPECT_FALSE(bar->EntryButton()->IsEnabled());
}

TEST_F(UiMoneyBarTest, OutsideTheRewardModeTheEntryAndTheTipAskNothingOfTheCashOutModule) {
    UiMoneyBar* bar = OpenBar(300);
    ASSERT_NE(bar, nullptr);
    int tixian = 0, tip = 0;
    // The returned handles stay in scope so that both counters keep listening to the end of the
    // test.
    auto a = Count(EventNames::EventShowTixian, tixian);
    auto b = Count(EventNames::EventShowKuaisuTixianTip, tip);
    // A tap on the chip reaches the entry button through the UI routing...
    const host::Vec2 chip = ScreenCentre(*bar->CoinIcon()->Parent());
    // Proves that the tap will land on the entry button; otherwise a tap that missed would also
    // leave the counters at zero.
    const auto hit = uiSystem_->Raycast(chip);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->target, &bar->EntryButton()->Node());
    Tap(chip);
    runtime_->Step(kFrame);
    // ...which is off, as is the quick cash-out tip.
    Nectra::Publish(EventNames::EventShowKSTX);
    PlayerData::AddMoney(10, true, 0.2f);
    Run(0.5f);
    EXPECT_EQ(tixian, 0);
    EXPECT_EQ(tip, 0);
    EXPECT_EQ(Shown(*bar), "310");
}

TEST_F(UiMoneyBarTest, CoinsFlyToTheCoinIconInTheCountsOfTheirSource) {
    UiMoneyBar* bar = OpenBar(0);
    ASSERT_NE(bar, nullptr);
    // These bounds limit the size of a burst, so the counts in the table hold only while they are
    // 3 and 22.
    ASSERT_EQ(effect_->MinIcon, 3);
    ASSERT_EQ(effect_->MaxIcon, 22);
    struct Case {
        bool fromCentre;
        int32_t amount;
        int coins;
    };
    // From the centre, fewer than 100 coins fly as 3 and more as 8. From a place in the world
    // there are three sizes: 3 below 100, 12 below 10000 and 22 from there on.
    const Case cases[] = {{true, 0, 3},       {true, 99, 3},     {true, 100, 8},
                          {true, 50000, 8},   {false, 40, 3},    {false, 99, 3},
                          {false, 100, 12},   {false, 9999, 12}, {false, 10000, 22},
                          {false, 123456, 22}};
    const Vec3 board{700, 1100, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.fromCentre ? "centre " : "world ") + std::to_string(c.amount));
        if (c.fromCentre)
            bar->FlyFromScreenCenter(c.amount);
        else
            bar->FlyFromWorld(c.amount, board);
        EXPECT_EQ(effect_->Count, c.coins);
        // A centre burst starts at half the screen, (540, 960), while a world burst starts at the
        // very point it was given.
        EXPECT_EQ(effect_->StartPosition(), c.fromCentre ? Vec3(540, 960, 0) : board);
        EXPECT_EQ(effect_->TargetOf(ParticleType::Money), bar->CoinTarget());
        runtime_->Step(kFrame);
        EXPECT_EQ(Flying(), c.coins);
        // The burst must have landed before the next case, or its coins would be counted again.
        Run(2);
        EXPECT_EQ(Flying(), 0);
    }
    EXPECT_EQ(UiMoneyBar::CenterCoinCount(99), 3);
    EXPECT_EQ(UiMoneyBar::WorldCoinCount(10000), 22);
}

TEST_F(UiMoneyBarTest, TheEffectsIconBoundsHoldTheCoinCount) {
    UiMoneyBar* bar = OpenBar(0);
    ASSERT_NE(bar, nullptr);
    // The request is held between the two bounds: 3 is raised to 5, and 22 is cut to 10.
    effect_->MinIcon = 5;
    effect_->MaxIcon = 10;
    bar->FlyFromScreenCenter(20);  // 3 asked
    runtime_->Step(kFrame);
    EXPECT_EQ(Flying(), 5);
    Run(2);
    bar->FlyFromWorld(20000, {100, 100, 0});  // 22 asked
    runtime_->Step(kFrame);
    EXPECT_EQ(Flying(), 10);
}

TEST_F(UiMoneyBarTest, TheScreenCentreIsInWholePixels) {
    UiMoneyBar* bar = OpenBar(0);
    ASSERT_NE(bar, nullptr);
    // Halves of 540.5 and 960.5 are cut to 540 and 960. The size changes after the bar has opened,
    // so the centre has to be worked out at each flight.
    runtime_->SetScreenSize(1081, 1921);
    bar->FlyFromScreenCenter(500);
    EXPECT_EQ(effect_->StartPosition(), Vec3(540, 960, 0));
}

TEST_F(UiMoneyBarTest, TheCoinIconIsTheMoneyTargetOnceTheBarHasSettled) {
    UiMoneyBar* bar = OpenBar(0);
    ASSERT_NE(bar, nullptr);
    const auto target = effect_->TargetOf(ParticleType::Money);
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(*target, bar->CoinIcon()->Position());
    // Near the top-left corner of the screen, inside it.
    EXPECT_GT(target->x, 0);
    EXPECT_LT(target->x, 540);
    // World y grows upwards, so a value just under 1920 is near the top.
    EXPECT_GT(target->y, 1920 - 300);
    EXPECT_LT(target->y, 1920);
    // Another burst of kind Money without its own target lands there too.
    EXPECT_EQ(effect_->TargetOf(ParticleType::Gold), target);
}

TEST_F(UiMoneyBarTest, ADestroyedBarIsNoLongerTheInstanceAndHearsNothing) {
    UiMoneyBar* bar = OpenBar(300);
    ASSERT_NE(bar, nullptr);
    PlayerData::SetMoney(400);
    Nectra::Publish(EventNames::EventMoneyUpdate, {100});  // a count-up is under way
    bar->Node().Destroy();
    // The destruction needs a frame to take effect, and `bar` must not be used after it.
    runtime_->Step(kFrame);
    EXPECT_EQ(UiMoneyBar::Instance(), nullptr);
    // AddMoney sends a notice that a listener left behind would answer, and the second that
    // follows outlasts the wait before the count-up.
    PlayerData::AddMoney(5);
    Run(1);  // neither the count-up nor the notice touch it
}

class UiMoneyBarWithoutEffectTest : public moneytest::MoneyScreenTest {
  protected:
    bool WithEffect() const override { return false; }
};

TEST_F(UiMoneyBarWithoutEffectTest, WithoutTheEffectCoinsDoNotFlyAndTheBarSaysSo) {
    host::log::Capture capture;
    I18NManager::SetCurrent(LanguageType::MX);
    UiMoneyBar* bar = Open<UiMoneyBar>("UiMoneyBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(capture.Contains(host::log::Level::Warning, "no reward-fly effect yet"));
    bar->FlyFromScreenCenter(500);
    bar->FlyFromWorld(500, {1, 2, 0});
    // The 500 coins would have flown as 8 from the centre and 12 from the world; both calls must
    // return without an effect to send them to.
    EXPECT_TRUE(capture.Contains(host::log::Level::Warning, "8 coins do not fly"));
    EXPECT_TRUE(capture.Contains(host::log::Level::Warning, "12 coins do not fly"));
}

}  // namespace
