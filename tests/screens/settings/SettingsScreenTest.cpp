/*
 * Drives the settings page through taps on the host UI while a real board lies under it. The main
 * rule checked is the pause: the board is held from the opening of the page until its closing is
 * complete, however it closes, and TryAMove() with moves_ shows whether a move gets through. Other
 * tests follow the sound, haptic and debug switches from a tap to the stored preference, the face
 * shown and the music. Each test opens the page into screen_ before it uses Tap() or Shown(),
 * which both read that pointer.
 */
#include <string>

#include "SettingsFixture.h"
#include "config/AudioManager.h"
#include "config/Haptics.h"
#include "host/audio/AudioSource.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/board/Vehicle.h"
#include "puzzle/control/SortController.h"
#include "puzzle/services/GamePlayService.h"
#include "puzzle/services/SoundService.h"
#include "screens/settings/SettingsRules.h"
#include "screens/settings/SettingsScreen.h"

namespace settings_test {
namespace {

using Core::Services::GamePlay::GamePlayService;
using Core::Services::GamePlay::SoundService;
using Screens::Settings::SettingsScreen;
using Tessora::Audio::AudioManager;
using Tessora::Audio::AudioStates;
using Tessora::Audio::Haptics;

class SettingsScreenTest : public SettingsTest {
  protected:
    // Reports a failed opening but still returns null, so each test asserts on screen_ itself
    // before going on.
    SettingsScreen* OpenSettings() {
        auto* page = Open<SettingsScreen>("SettingsScreen");
        EXPECT_NE(page, nullptr);
        return page;
    }

    bool Tap(const std::string& path) { return TapControl(screen_->Node(), path); }

    // Selects the vehicle at the end of the line and sends it to the free lot
    // beside it: one move when the board takes taps.
    void TryAMove() {
        // Written with the base class name because the Tap() above hides it. These taps go to the
        // board and not through ui_, so while the page is open it is the pause, not the page lying
        // on top, that has to refuse the move.
        puzzle_test::BoardTest::Tap(0, 0, 4);
        puzzle_test::BoardTest::Tap(0, 0, 3);
        Run(0.1f);
    }

    // False for a hidden node, for one under a hidden parent and also for a path that finds
    // nothing. Tests therefore check that one face is hidden together with the other being shown.
    bool Shown(const std::string& path) {
        host::Node* node = screen_->Node().Find(path);
        return node && node->ActiveInHierarchy();
    }

    // Still read after the page has closed, for IsClosed and the canvas group.
    SettingsScreen* screen_ = nullptr;
};

TEST_F(SettingsScreenTest, EveryControlIsFoundInTheShippedTemplate) {
    host::log::Capture capture;
    screen_ = OpenSettings();
    ASSERT_NE(screen_, nullptr);
    EXPECT_EQ(capture.Count(host::log::Level::Error), 0u);
    for (auto* control : {screen_->closeButton, screen_->soundButton, screen_->hapticButton,
                          screen_->privacyButton, screen_->restartButton, screen_->debugButton})
        EXPECT_NE(control, nullptr);
    for (host::Node* node : {screen_->rootNode, screen_->soundActive, screen_->soundPassive,
                             screen_->hapticActive, screen_->hapticPassive})
        EXPECT_NE(node, nullptr);
    EXPECT_NE(screen_->canvasGroup, nullptr);
    EXPECT_EQ(screen_->rootNode->LocalScale(), host::Vec3(1));  // popped in
}

TEST_F(SettingsScreenTest, TheBoardTakesNoTapsFromOpeningUntilThePageHasFinishedClosing) {
    screen_ = OpenSettings();
    ASSERT_NE(screen_, nullptr);
    EXPECT_TRUE(gamePlay_->IsPaused());
    // A finger on the board's place lands on the page's scrim, not the board.
    const host::Vec2 beside = {40, 40};
    // True means that the UI took the touch, so it would not be passed on to the board.
    EXPECT_TRUE(ui_.PointerDown({beside, 1, host::Vec3(0)}));
    ui_.PointerUp({beside, 1, host::Vec3(0)});
    TryAMove();
    EXPECT_EQ(moves_, 0);

    ASSERT_TRUE(Tap("root_node/Close_btn"));
    Run(0.15f);  // half-way through the pop-out
    EXPECT_FALSE(screen_->IsClosed);
    EXPECT_TRUE(gamePlay_->IsPaused());
    TryAMove();
    EXPECT_EQ(moves_, 0);

    // Together with the 0.15 s above this outlasts the pop-out, and only then is the pause lifted.
    Run(0.3f);
    EXPECT_TRUE(screen_->IsClosed);
    EXPECT_FALSE(gamePlay_->IsPaused());
    EXPECT_FALSE(screen_->canvasGroup->Enabled());
    // The same two taps that did nothing before now make one move, which proves that the earlier
    // zeros came from the pause and not from a wrong cell.
    TryAMove();
    EXPECT_EQ(moves_, 1);
}

TEST_F(SettingsScreenTest, ASecondCloseTapDuringThePopOutClosesOnce) {
    screen_ = OpenSettings();
    ASSERT_NE(screen_, nullptr);
    int closed = 0;
    Tessora::Page::PageManager::Instance()->onPageClosed = [&](auto* page) {
        closed += page == screen_;
    };
    ASSERT_TRUE(Tap("root_node/Close_btn"));
    Run(0.05f);
    // The result is left unchecked: whether the UI still takes the tap does not matter, only that
    // it starts no second closing.
    Tap("root_node/Close_btn");
    // Long enough for a second pop-out to end as well, so a double close would be counted.
    Run(0.6f);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(gamePlay_->IsPaused());
}

TEST_F(SettingsScreenTest, ClosedWithoutItsPopOutThePageStillLetsTheBoardGo) {
    screen_ = OpenSettings();
    ASSERT_NE(screen_, nullptr);
    ASSERT_TRUE(gamePlay_->IsPaused());
    // Closes at once, without the button or its animation, and no frame runs before the checks.
    // The pause must therefore be released by the closing itself and not by the end of the
    // pop-out.
    Tessora::Page::PageManager::Instance()->ClosePageByName("SettingsScreen");
    EXPECT_TRUE(screen_->IsClosed);
    EXPECT_FALSE(gamePlay_->IsPaused());
    TryAMove();
    EXPECT_EQ(moves_, 1);
}

TEST_F(SettingsScreenTest, ALevelLoadUnderThePageKeepsItUp) {
    screen_ = OpenSettings();
    ASSERT_NE(screen_, nullptr);
    // Loading a level replaces the scene under the page. The page survives because the fixture,
    // like the game, marks the UI root as persistent.
    gamePlay_->NextLevel();
    Run(0.1f);
    EXPECT_FALSE(screen_->IsClosed);
    EXPECT_TRUE(Shown("root_node/Sound_btn"));
}

TEST_F(SettingsScreenTest, RestartLoadsTheLevelAgainAndKeepsTheBoardStillUntilClosed) {
    screen_ = OpenSettings();
    ASSERT_NE(screen_, nullptr);
    // Read before the tap, because the fixture's own board load may already have counted an
    // attempt.
    const int attempts = preferences_.GetInt(GamePlayService::kLevelAttemptCountKey, 0);
    int loads = 0;
    subs_.push_back(gamePlay_->LevelLoaded().Subscribe([&](auto*) { ++loads; }));
    ASSERT_TRUE(Tap("root_node/Restart_btn"));
    // The level is loaded within the tap, before the page starts to leave, so the new board has to
    // come up paused.
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(preferences_.GetInt(GamePlayService::kLevelAttemptCountKey, 0), attempts + 1);
    EXPECT_TRUE(gamePlay_->IsPaused());  // the fresh board waits for the page
    Run(0.5f);
    // Restart closes the page as well; no tap on the close button was needed.
    EXPECT_TRUE(screen_->IsClosed);
    EXPECT_FALSE(gamePlay_->IsPaused());
}

TEST_F(SettingsScreenTest, TheHapticSwitchStoresItsStateAndShowsItsFace) {
    // A static switch that another test may have left off, so it is set before the page reads it.
    Haptics::enabled = true;
    screen_ = OpenSettings();
    ASSERT_NE(screen_, nullptr);
    EXPECT_TRUE(Shown("root_node/Haptic_btn/HapticActive_tr"));
    EXPECT_FALSE(Shown("root_node/Haptic_btn/HapticPassive_tr"));
    ASSERT_TRUE(Tap("root_node/Haptic_btn"));
    EXPECT_FALSE(Haptics::enabled);
    // With -1 as the default, a 0 here can only be a value the switch has stored.
    EXPECT_EQ(preferences_.GetInt(SoundService::kHapticEnabledKey, -1), 0);
    EXPECT_FALSE(Shown("root_node/Haptic_btn/HapticActive_tr"));
    EXPECT_TRUE(Shown("root_node/Haptic_btn/HapticPassive_tr"));
    ASSERT_TRUE(Tap("root_node/Haptic_btn"));
    EXPECT_TRUE(Haptics::enabled);
    EXPECT_EQ(preferences_.GetInt(SoundService::kHapticEnabledKey, -1), 1);
    EXPECT_TRUE(Shown("root_node/Haptic_btn/HapticActive_tr"));
}

TEST_F(SettingsScreenTest, TheSoundSwitchStoresItsStateAndShowsItsFace) {
    screen_ = OpenSettings();
    ASSERT_NE(screen_, nullptr);
    EXPECT_TRUE(Shown("root_node/Sound_btn/SoundActive_tr"));
    ASSERT_TRUE(Tap("root_node/Sound_btn"));
    // The sound switch is judged by its stored value and its faces; what it does to the music is
    // checked in the next test.
    EXPECT_EQ(preferences_.GetInt(SoundService::kSoundEnabledKey, -1), 0);
    EXPECT_FALSE(Shown("root_node/Sound_btn/SoundActive_tr"));
    EXPECT_TRUE(Shown("root_node/Sound_btn/SoundPassive_tr"));
    ASSERT_TRUE(Tap("root_node/Sound_btn"));
    EXPECT_EQ(preferences_.GetInt(SoundService::kSoundEnabledKey, -1), 1);
    EXPECT_TRUE(Shown("root_node/Sound_btn/SoundActive_tr"));
    // The move sound of the second tap is heard: the sound is on again.
    EXPECT_EQ(Played("PassengerMoveSound"), 1u);
}

TEST_F(SettingsScreenTest, TheSoundSwitchStopsTheMusicAndRestartsItOnlyWithTheMusicSwitchOn) {
    struct Case {
        const char* what;
        bool musicOn;
        bool playingAfterOff;
        bool playingAfterOn;
    };
    for (const Case& c : {Case{"music switch on", true, false, true},
                          Case{"music switch off", false, false, false}}) {
        SCOPED_TRACE(c.what);
        auto& states = AudioStates::Instance();
        // The music must be playing before either case starts, so its switch is on for that and
        // takes the case's own value only afterwards.
        states.musicOn = true;
        states.PlayBackgroundMusic();
        host::AudioSource* music = AudioManager::Instance()->MusicSource();
        // The clip is loaded on another thread, so the wait is for the music itself and not for a
        // fixed time.
        RunUntil([&] { return music->IsPlaying(); });
        ASSERT_TRUE(music->IsPlaying()) << "the background music plays before the test";
        EXPECT_EQ(AudioManager::Instance()->loadedMusic, AudioStates::kBackgroundMusic);
        states.musicOn = c.musicOn;

        screen_ = OpenSettings();
        ASSERT_NE(screen_, nullptr);
        ASSERT_TRUE(Tap("root_node/Sound_btn"));  // off
        Run(0.3f);
        EXPECT_EQ(music->IsPlaying(), c.playingAfterOff);
        ASSERT_TRUE(Tap("root_node/Sound_btn"));  // on again
        // Waits only where music is expected. The half second after it runs in both cases, so that
        // music started wrongly in the second case has time to be noticed.
        if (c.playingAfterOn)
            RunUntil([&] { return music->IsPlaying(); });
        Run(0.5f);
        EXPECT_EQ(music->IsPlaying(), c.playingAfterOn);
        if (c.playingAfterOn) {
            EXPECT_EQ(AudioManager::Instance()->loadedMusic, AudioStates::kBackgroundMusic);
        }
        // Both cases share one runtime: the page is closed and the music stopped, so that the
        // second case starts from silence and opens a page of its own.
        ASSERT_TRUE(Tap("root_node/Close_btn"));
        Run(0.5f);
        AudioManager::Instance()->StopMusic();
    }
}

TEST_F(SettingsScreenTest, TheDebugButtonShowsOnlyWithTheSdkDebugSwitch) {
    // Off, on and off again: the last round shows that the button is decided anew at each opening
    // and does not stay once it has been shown.
    for (bool showLog : {false, true, false}) {
        SCOPED_TRACE(showLog ? "debug switch on" : "debug switch off");
        // Set before opening, as the page is not expected to follow a change while it is up.
        sdk_->IsShowLog = showLog;
        screen_ = OpenSettings();
        ASSERT_NE(screen_, nullptr);
        EXPECT_EQ(Shown("root_node/Debug_btn"), showLog);
        EXPECT_TRUE(Shown("root_node/Sound_btn"));
        EXPECT_TRUE(Shown("root_node/Privacy_btn"));
        ASSERT_TRUE(Tap("root_node/Close_btn"));
        Run(0.5f);
    }
}

TEST_F(SettingsScreenTest, PrivacyAndDebugOpenTheirPages) {
    sdk_->IsShowLog = true;
    screen_ = OpenSettings();
    ASSERT_NE(screen_, nullptr);
    ASSERT_TRUE(Tap("root_node/Privacy_btn"));
    // The tap only starts the opening, so the run has to cover both the loading of the page and
    // its slide.
    Run(0.8f);
    auto* pages = Tessora::Page::PageManager::Instance();
    EXPECT_TRUE(pages->IsPageOpen("UIPrivacy"));
    EXPECT_TRUE(gamePlay_->IsPaused());  // still under the settings page
    // The privacy page lies over the settings page and would take the next tap, so it is closed
    // before the debug button is tried.
    pages->ClosePageByName("UIPrivacy");
    Run(0.1f);
    EXPECT_TRUE(pages->IsPageOpen("SettingsScreen"));
    ASSERT_TRUE(Tap("root_node/Debug_btn"));
    Run(0.3f);
    EXPECT_TRUE(pages->IsPageOpen("UIDebug"));
    // One click sound for each of the two buttons tapped, at the least.
    EXPECT_GE(Played("ButtonClickedSound"), 2u);
}

TEST(SettingsRulesTest, SwitchFacesAndTheMusicFollowTheSwitch) {
    using namespace Screens::Settings;
    // The fields are the active and the passive face, in that order, and exactly one of them is
    // shown.
    EXPECT_EQ(FacesFor(true), (SwitchFaces{true, false}));
    EXPECT_EQ(FacesFor(false), (SwitchFaces{false, true}));
    // PlayBackground is only a request: with the music switch off the music stays silent, as the
    // test of both switches above shows.
    EXPECT_EQ(MusicAfterSoundSwitch(true), MusicAfterSound::PlayBackground);
    EXPECT_EQ(MusicAfterSoundSwitch(false), MusicAfterSound::Stop);
}

}  // namespace
}  // namespace settings_test
