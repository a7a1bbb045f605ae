/*
 * Opens the game-play page over fake services and checks how it counts moves, draws the counter,
 * pays rewards and reacts to its buttons. Tests drive it from two sides, by raising events on the
 * fake service and by tapping controls through the UI routing, then read the page's controls, the
 * recorded sounds, the page manager or the captured log. The later fixtures exist because their
 * conditions (debug switch, absent services, mail settings) must be in place before the page
 * opens, so they open it themselves instead of in SetUp.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "config/I18NManager.h"
#include "framework/core/EventNames.h"
#include "host/core/Log.h"
#include "host/device/UrlOpener.h"
#include "host/ui/Animator.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "screens/hud/HudFixture.h"
#include "sdk/tracking/SdkManager.h"
#include "sdk/tracking/SdkParameter.h"

namespace {

using namespace hudtest;
using Core::Services::GamePlay::FailReason;
using Screens::Hud::GamePlayScreen;

// Opens the page on the fake's default level of 20 moves before each test. The assertion in SetUp
// keeps a test body from running with a null screen_.
class GamePlayScreenTest : public HudTest {
  protected:
    void SetUp() override {
        HudTest::SetUp();
        screen_ = OpenHud();
        ASSERT_NE(screen_, nullptr);
    }

    const GamePlayScreen::Controls& C() const { return screen_->GetControls(); }

    // Raises the events without stepping the runtime, so checks made right after it also require
    // the page to update inside the event call.
    void Moves(int count) {
        for (int i = 0; i < count; ++i)
            gamePlay_->RaiseMoveMade();
    }

    GamePlayScreen* screen_ = nullptr;
};

TEST_F(GamePlayScreenTest, EveryControlIsFoundAndTheLevelShows) {
    const auto& c = C();
    // The controls have different pointer types; casting to const void* lets one list hold them
    // all.
    for (const void* control :
         {static_cast<const void*>(c.settings), static_cast<const void*>(c.level),
          static_cast<const void*>(c.counter), static_cast<const void*>(c.pulse),
          static_cast<const void*>(c.redProgress), static_cast<const void*>(c.blueProgress),
          static_cast<const void*>(c.moveCount), static_cast<const void*>(c.support),
          static_cast<const void*>(c.extraMoves), static_cast<const void*>(c.extraMovesText),
          static_cast<const void*>(c.nextLevel), static_cast<const void*>(c.previousLevel)})
        EXPECT_NE(control, nullptr);
    // The budget of 20 comes from the level set up in FakeGamePlay's constructor.
    EXPECT_EQ(screen_->TotalMoves(), 20);
    EXPECT_EQ(screen_->MovesLeft(), 20);
    EXPECT_EQ(c.moveCount->text, "20");
    EXPECT_EQ(c.level->text, "LV. 1");
    EXPECT_EQ(c.extraMovesText->text, "+5");
    EXPECT_TRUE(c.settings->Node().ActiveSelf());
    EXPECT_TRUE(c.support->Node().ActiveSelf());
    EXPECT_TRUE(c.extraMoves->Node().ActiveSelf());
    // No debug switch: level skipping stays hidden, as laid out.
    EXPECT_FALSE(c.nextLevel->Node().ActiveSelf());
    EXPECT_FALSE(c.previousLevel->Node().ActiveSelf());
}

TEST_F(GamePlayScreenTest, TapsOnTheBoardAroundTheControlsPassThrough) {
    // The page covers the screen, but only its controls take pointers.
    for (const host::Vec2 at :
         {host::Vec2{270, 480}, host::Vec2{100, 300}, host::Vec2{440, 650}, host::Vec2{270, 60}}) {
        EXPECT_FALSE(uiSystem_->IsPointerOverUi(at)) << at.x << ", " << at.y;
    }
    // The counterpart to the loop: without it, routing that never reports any UI would pass too.
    EXPECT_TRUE(uiSystem_->IsPointerOverUi(CentreOf(C().settings->Node())));
}

TEST_F(GamePlayScreenTest, BlueAtFourMovesRedWithThePulseAtThree) {
    const auto& c = C();
    // 20 - 16 leaves 4, and 4 / 20 fills the bar to 0.2, still blue.
    Moves(16);
    EXPECT_EQ(screen_->MovesLeft(), 4);
    EXPECT_TRUE(c.blueProgress->Node().ActiveSelf());
    EXPECT_FALSE(c.redProgress->Node().ActiveSelf());
    EXPECT_FLOAT_EQ(c.blueProgress->fillAmount, 0.2f);
    EXPECT_FALSE(c.pulse->Enabled());
    EXPECT_FALSE(c.pulse->IsPlaying());

    // The 17th move leaves 3, where red takes over and the fill is 3 / 20 = 0.15.
    Moves(1);
    EXPECT_EQ(c.moveCount->text, "3");
    EXPECT_TRUE(c.redProgress->Node().ActiveSelf());
    EXPECT_FALSE(c.blueProgress->Node().ActiveSelf());
    EXPECT_FLOAT_EQ(c.redProgress->fillAmount, 0.15f);
    EXPECT_TRUE(c.pulse->Enabled());
    EXPECT_TRUE(c.pulse->IsPlaying());
    Run(0.3f);  // half a pulse: the counter has grown
    EXPECT_GT(c.counter->LocalScale().x, 1.01f);
}

TEST_F(GamePlayScreenTest, BackToBlueStopsThePulseAndPutsTheScaleBack) {
    const auto& c = C();
    Moves(18);
    Run(0.3f);
    // Confirms that the pulse really had enlarged the counter; otherwise the return to scale 1
    // would prove nothing.
    ASSERT_GT(c.counter->LocalScale().x, 1.01f);
    Tap(c.extraMoves);  // 2 + 5 = 7
    EXPECT_EQ(screen_->MovesLeft(), 7);
    EXPECT_TRUE(c.blueProgress->Node().ActiveSelf());
    EXPECT_FALSE(c.pulse->Enabled());
    EXPECT_EQ(c.counter->LocalScale(), host::Vec3(1, 1, 1));
    // A pulse that was still running would move the scale off 1 during this half second.
    Run(0.5f);
    EXPECT_EQ(c.counter->LocalScale(), host::Vec3(1, 1, 1));
}

TEST_F(GamePlayScreenTest, MovesNeverDropBelowZero) {
    // Five events more than the budget of 20; the surplus ones must leave the count at 0 instead
    // of taking it to -5.
    Moves(25);
    EXPECT_EQ(screen_->MovesLeft(), 0);
    EXPECT_EQ(C().moveCount->text, "0");
    EXPECT_FLOAT_EQ(C().redProgress->fillAmount, 0);
}

TEST_F(GamePlayScreenTest, TwoExtraMovesTapsGiveTenWithoutAnAdOrTouchingInput) {
    // Input is switched off beforehand so that a tap which turned it back on would show up.
    gamePlay_->inputEnabled = false;
    const size_t pagesBefore = Tessora::Page::PageManager::Instance()->StackSize();
    Tap(C().extraMoves);
    Tap(C().extraMoves);
    // 20 + 5 + 5 = 30 moves against a total of 20 would be a fill of 1.5, so the bar is held at 1.
    EXPECT_EQ(screen_->MovesLeft(), 30);
    EXPECT_EQ(C().moveCount->text, "30");
    EXPECT_FLOAT_EQ(C().blueProgress->fillAmount, 1);  // never over full
    EXPECT_FALSE(gamePlay_->inputEnabled);
    EXPECT_EQ(Tessora::Page::PageManager::Instance()->StackSize(), pagesBefore);
    ASSERT_EQ(sound_->played.size(), 2u);
    EXPECT_EQ(sound_->played[0], SoundType::ButtonClickedSound);
}

TEST_F(GamePlayScreenTest, ALevelLoadResetsTheCounterToItsBudget) {
    // Leaves 3 moves and a red, pulsing counter, so the load has something to undo: total, count,
    // colour and pulse.
    Moves(17);
    ASSERT_TRUE(C().redProgress->Node().ActiveSelf());
    gamePlay_->level.moveCount = 12;
    gamePlay_->number = 7;
    gamePlay_->LoadLevel();
    EXPECT_EQ(screen_->TotalMoves(), 12);
    EXPECT_EQ(screen_->MovesLeft(), 12);
    EXPECT_EQ(C().level->text, "LV. 7");
    EXPECT_TRUE(C().blueProgress->Node().ActiveSelf());
    EXPECT_FALSE(C().pulse->Enabled());
}

TEST_F(GamePlayScreenTest, TheLevelChipSpeaksTheLanguageInEffect) {
    Tessora::Cfg::I18NManager::Set("LV. ", "Nível ");
    // Set without a load, so the chip can only show 3 by asking the service for the number when
    // the language event arrives.
    gamePlay_->number = 3;
    // One move off the budget makes an unwanted reset visible, as 20 instead of 19.
    Moves(1);
    Tessora::Nectra::Publish(Tessora::EventNames::EventOnUpdateLanguage);
    EXPECT_EQ(C().level->text, "Nível 3");
    EXPECT_EQ(screen_->MovesLeft(), 19);  // a new language leaves the count alone
}

TEST_F(GamePlayScreenTest, VehicleCompletedGrantsFortyAfterTheDelaysWithTheNoticeDeferred) {
    int notices = 0;
    // The listener writes to notices, which is declared first and so outlives the subscription.
    const host::Subscription listen = Tessora::Nectra::Listen(
        "EventMoneyUpdate", [&notices](const Tessora::EventData&) { ++notices; });
    // The runs add up: nothing is paid at about 0.15 s, the 40 is there by 0.25 s, and the notice
    // has come by 0.8 s.
    gamePlay_->RaiseVehicleCompleted({1, 2, 3});
    Run(0.15f);
    EXPECT_EQ(Tessora::PlayerData::GetMoney(), 0);
    Run(0.1f);
    EXPECT_EQ(Tessora::PlayerData::GetMoney(), 40);
    EXPECT_EQ(notices, 0);  // the bar hears of it half a second later
    Run(0.55f);
    EXPECT_EQ(notices, 1);
}

TEST_F(GamePlayScreenTest, AnUnknownResultIsLoggedAndOpensNothing) {
    host::log::Capture capture;
    auto* pages = Tessora::Page::PageManager::Instance();
    // The fake changes no state for a value other than Complete but still raises the event, so the
    // page itself has to reject the 9.
    gamePlay_->ReportResult(static_cast<LevelResult>(9));
    // Two seconds leave room for a screen that would open after a delay.
    Run(2);
    EXPECT_TRUE(capture.Contains(host::log::Level::Error, "unknown level result 9"));
    EXPECT_EQ(pages->GetPage("WinScreen"), nullptr);
    EXPECT_EQ(pages->GetPage("LoseScreen"), nullptr);
}

TEST_F(GamePlayScreenTest, AnUnknownFailReasonIsLoggedAndOpensNothing) {
    host::log::Capture capture;
    screen_->OpenFailScreen(static_cast<FailReason>(5));
    Run(0.5f);
    EXPECT_TRUE(capture.Contains(host::log::Level::Error, "unknown fail reason 5"));
    EXPECT_EQ(Tessora::Page::PageManager::Instance()->GetPage("LoseScreen"), nullptr);
}

TEST_F(GamePlayScreenTest, RestartDoesNothing) {
    Moves(3);
    // In the fake a restart only raises the event and loads nothing, so the count has to stay at
    // 20 - 3 = 17.
    gamePlay_->ReportResult(LevelResult::Restart);
    Run(2);
    EXPECT_EQ(screen_->MovesLeft(), 17);
    EXPECT_EQ(Tessora::Page::PageManager::Instance()->GetPage("WinScreen"), nullptr);
    EXPECT_EQ(Tessora::Page::PageManager::Instance()->GetPage("LoseScreen"), nullptr);
}

TEST_F(GamePlayScreenTest, TheSettingsGearPlaysTheClickAndOpensTheSettings) {
    Tap(C().settings);
    ASSERT_GE(sound_->played.size(), 1u);
    EXPECT_EQ(sound_->played[0], SoundType::ButtonClickedSound);
    // The page opens asynchronously, so it needs some frames before the manager reports it open.
    Run(0.5f);
    EXPECT_TRUE(Tessora::Page::PageManager::Instance()->IsPageOpen("SettingsScreen"));
}

// The debug switch shows level skipping; each skip plays the click, moves
// the service and resets the counter to the new level.
class GamePlayScreenDebugTest : public HudTest {};

TEST_F(GamePlayScreenDebugTest, TheDebugSwitchShowsTheSkipButtonsAndTheyMoveTheLevel) {
    // The switch has to be on before OpenHud, since the buttons are expected to be visible as soon
    // as the page is open. GamePlayScreenTest would already have opened the page in its SetUp.
    host::Node* sdkNode = runtime_->CreateNode("SdkManager");
    auto* sdk = sdkNode->AddComponent<Tessora::Sdk::SdkManager>();
    sdk->IsShowLog = true;
    GamePlayScreen* screen = OpenHud();
    ASSERT_NE(screen, nullptr);
    const auto& c = screen->GetControls();
    ASSERT_TRUE(c.nextLevel->Node().ActiveSelf());
    ASSERT_TRUE(c.previousLevel->Node().ActiveSelf());

    // Brings the count to 19, so the 20 after the skip shows a reset.
    gamePlay_->RaiseMoveMade();
    Tap(c.nextLevel);
    EXPECT_EQ(gamePlay_->number, 2);
    EXPECT_EQ(c.level->text, "LV. 2");
    EXPECT_EQ(screen->MovesLeft(), 20);
    Tap(c.previousLevel);
    Tap(c.previousLevel);  // nothing below level 1
    EXPECT_EQ(gamePlay_->number, 1);
    EXPECT_EQ(c.level->text, "LV. 1");
    // Two taps that changed the level and one that could not: the click sounds for each of them.
    EXPECT_EQ(sound_->played.size(), 3u);
    // With levelCount at 10, FakeGamePlay stops at 9, because it compares the count with number +
    // 1.
    gamePlay_->number = 9;  // the last level: next does nothing
    Tap(c.nextLevel);
    EXPECT_EQ(gamePlay_->number, 9);
}

// A page made while the puzzle is not up logs it once per service and
// still opens; its buttons work as far as they can.
class GamePlayScreenWithoutServicesTest : public HudTest {
  protected:
    // HudTest::SetUp asks this before it registers the fakes, so the locator exists but holds
    // neither service.
    bool RegisterServices() const override { return false; }
};

TEST_F(GamePlayScreenWithoutServicesTest, ItOpensLogsTheMissingServicesAndStaysSafe) {
    host::log::Capture capture;
    GamePlayScreen* screen = OpenHud();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(capture.Contains(host::log::Level::Error, "no IGamePlayService registered"));
    EXPECT_TRUE(capture.Contains(host::log::Level::Error, "no ISoundService registered"));
    Tap(screen->GetControls().extraMoves);
    // Without a level the count starts at 0, and the tap still adds its 5.
    EXPECT_EQ(screen->MovesLeft(), 5);
    // No expectation follows: the test passes if the call and the frames after it run through
    // without services.
    screen->OpenFailScreen(FailReason::Move);
    Run(0.5f);
}

// The support button hands the mail client the escaped link, addressed by
// the setting and named by the SDK parameters.
class SupportMailTest : public HudTest {
  protected:
    void SetUp() override {
        // The settings file is written before HudTest::SetUp, so it is already in place when the
        // framework and its resources come up. The temporary stream closes at the end of its
        // statement, which flushes the text to disk.
        std::filesystem::create_directories(temp_.Path() / "resources" / "Nectra" / "Settings");
        std::ofstream(temp_.Path() / "resources" / "Nectra" / "Settings" / "SupportSettings.json")
            << R"({"supportEmail": "help@example.org"})";
        HudTest::SetUp();
        Tessora::Sdk::Root root;
        root.server.push_back({"GAME_NAME", "Park lane", 0});
        Tessora::Sdk::SdkParameter::SetForTests(root);
        // The opener records each link and answers with opens_, so no real mail client is
        // involved. It captures this, and therefore must be removed before the fixture is
        // destroyed.
        host::SetUrlOpenerForTests([this](std::string_view url) {
            opened_.emplace_back(url);
            return opens_;
        });
    }
    // Clears the process-wide opener and parameters, which would otherwise leak into later tests,
    // the opener with a dangling pointer to this fixture.
    void TearDown() override {
        host::SetUrlOpenerForTests({});
        Tessora::Sdk::SdkParameter::SetForTests(std::nullopt);
        HudTest::TearDown();
    }

    std::vector<std::string> opened_;
    // What the fake opener returns; false plays a client that refuses the link, though the link is
    // still recorded.
    bool opens_ = true;
};

TEST_F(SupportMailTest, TheMailButtonOpensTheExactLink) {
    GamePlayScreen* screen = OpenHud();
    ASSERT_NE(screen, nullptr);
    Tap(screen->GetControls().support);
    ASSERT_EQ(opened_.size(), 1u);
    // The one address from the settings fills the recipient, cc and bcc, and "Park lane" becomes
    // the subject with its space as %20. In the body %0A is a line break, while %EF%BC%81 and
    // %EF%BC%9A are the UTF-8 bytes of the full-width exclamation mark and colon.
    EXPECT_EQ(opened_[0],
              "mailto:help@example.org?subject=Park%20lane&cc=help@example.org"
              "&bcc=help@example.org&body=Hello%EF%BC%81%0A%20%20%20%20Your%20Game%20Information"
              "%EF%BC%9A%0A%0A%0A%0A%0A%0A%20%20%20%0A---------------------%0AThe%20following%20"
              "information%20is%20important%20and%20should%20not%20be%20deleted%EF%BC%9A%0A%20%20"
              "Game%20Name%EF%BC%9A%20%0A%20%20Country:US%0A");
    ASSERT_EQ(sound_->played.size(), 1u);
    EXPECT_EQ(sound_->played[0], SoundType::ButtonClickedSound);
}

TEST_F(SupportMailTest, ARefusingMailClientIsLoggedOnly) {
    opens_ = false;
    GamePlayScreen* screen = OpenHud();
    ASSERT_NE(screen, nullptr);
    // Capturing starts after the page is open, so only messages from the tap onwards can satisfy
    // the check.
    host::log::Capture capture;
    Tap(screen->GetControls().support);
    EXPECT_EQ(opened_.size(), 1u);
    EXPECT_TRUE(capture.Contains(host::log::Level::Error, "did not take the link"));
}

TEST_F(SupportMailTest, AMissingParameterFileIsLoggedAndNoMailOpens) {
    GamePlayScreen* screen = OpenHud();
    ASSERT_NE(screen, nullptr);
    // No file in this test's resources: the first read of the parameters fails.
    Tessora::Sdk::SdkParameter::SetForTests(std::nullopt);
    host::log::Capture capture;
    Tap(screen->GetControls().support);
    // The failure comes while the mail is being composed, before the opener is reached.
    EXPECT_TRUE(opened_.empty());
    EXPECT_TRUE(capture.Contains(host::log::Level::Error, "Support mail: composing or opening"));
}

}  // namespace
