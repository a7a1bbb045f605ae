/*
 * Checks the sound, music and vibration switches together with the parts they act on: the audio
 * manager, the stored preferences, the haptics device and the player's money. The fixture starts
 * the whole framework and takes clips from the real asset package, so a request runs through
 * resource loading to the recording audio backend. Several of these parts are reached through
 * static state that points into the fixture, so setup and teardown have to mirror each other. Time
 * for haptics comes from a hand-moved clock, while sounds and fades advance with the runtime's
 * frames.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "common/TempDir.h"
#include "config/AudioManager.h"
#include "config/AudioStates.h"
#include "config/Haptics.h"
#include "framework/core/Nectra.h"
#include "framework/data/PlayerData.h"
#include "framework/res/ResManager.h"
#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/core/Runtime.h"
#include "host/device/Haptics.h"
#include "host/device/Paths.h"
#include "host/device/Preferences.h"

namespace {

using Tessora::Nectra;
using Tessora::Audio::AudioManager;
using Tessora::Audio::AudioStates;
using Tessora::Audio::Haptics;
using Tessora::Data::PlayerData;

// The framework started with the audio parts installed; the clips come from
// the game's own asset package, as in the game.
class AudioStatesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = temp_.Path();
        std::filesystem::create_directories(root_ / "resources");
        host::Paths::Configure(root_ / "data", root_ / "resources");
        PlayerData::SetPreferences(&preferences_);
        // The states object is shared by all tests in the process, so whatever an earlier test
        // left in it is cleared first.
        states().Reset();
        // The clock reads the fixture's own number, so the time between pulses changes only when a
        // test moves it, not with frames.
        states().SetClock([this] { return now_; });
        // Installed before the framework is initialized, because the audio manager is made during
        // that start.
        AudioStates::Install();
        runtime_ = std::make_unique<host::Runtime>();
        Nectra::Initialize(*runtime_);
        OpenPackage();
        Haptics::enabled = true;
        Haptics::Attach(&device_, "Pixel 7");
    }
    // Static pointers to the device and the preferences are cleared here, before those members are
    // destroyed. The framework shuts down while its runtime still exists.
    void TearDown() override {
        Haptics::Attach(nullptr);
        Haptics::enabled = true;
        Nectra::Shutdown();
        runtime_.reset();
        PlayerData::SetSoundPlayer({});
        PlayerData::SetPreferences(nullptr);
        states().Reset();
        host::Paths::ResetForTests();
    }

    // Opens the package and reads the bundle that holds the clips, so later
    // clip loads in a test finish within a frame or two.
    void OpenPackage() {
        auto* res = Tessora::Res::ResManager::Instance();
        // A fatal check leaves only this helper, and SetUp carries on. gtest then skips the test
        // body but still runs TearDown.
        ASSERT_TRUE(res);
        res->SetPackageRoot(PARKLANE_GAME_PACKAGE_DIR);
        auto init = res->InitAsync();
        Drive(init);
        ASSERT_TRUE(res->IsReady());
        auto clip = Manager().GetAudioClip(std::string(AudioStates::kMoneySound));
        Drive(clip);
        ASSERT_TRUE(clip.IsCompleted() && clip.Result()) << "the package holds the money sound";
        EXPECT_GT(clip.Result()->lengthSeconds, 0.05f);
    }
    template <class T>
    void Drive(host::Task<T>& task) {
        // Gives up after 5000 steps instead of hanging, so callers must check that the task really
        // completed. The 1 ms pause gives work outside the frame loop real time to finish, since
        // stepping alone would use up the tries almost at once.
        for (int i = 0; i < 5000 && !task.IsCompleted(); ++i) {
            runtime_->Step(1.0f / 60);
            if (!task.IsCompleted())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    static AudioStates& states() { return AudioStates::Instance(); }
    AudioManager& Manager() { return *AudioManager::Instance(); }
    host::NullAudioBackend& Backend() {
        return static_cast<host::NullAudioBackend&>(runtime_->Audio());
    }
    void Frames(int frames, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i)
            runtime_->Step(dt);
    }

    testing_support::TempDir temp_{"audio"};
    std::filesystem::path root_;
    host::MemoryPreferences preferences_;
    host::HapticsDevice device_;
    std::unique_ptr<host::Runtime> runtime_;
    // In seconds. Tests add to it to move past the gap between pulses.
    double now_ = 10.0;
};

TEST_F(AudioStatesTest, TheFacadeMakesTheAudioManager) {
    ASSERT_NE(AudioManager::Instance(), nullptr);
}

TEST_F(AudioStatesTest, SwitchesAreOnUnlessStoredAsSomethingOtherThanOne) {
    preferences_.SetInt(AudioStates::kSoundKey, 0);
    // A 2 reads as off although it is not zero: the stored number is compared with one.
    preferences_.SetInt(AudioStates::kMusicKey, 2);
    states().LoadStates();
    EXPECT_FALSE(states().soundOn);
    EXPECT_FALSE(states().musicOn);
    EXPECT_TRUE(states().vibrationOn);  // nothing stored
}

TEST_F(AudioStatesTest, SwitchesAreStored) {
    states().SetSound(false);
    states().SetMusic(false);
    states().SetVibration(false);
    // The fallback of -1 differs from both stored values, so a switch that was not written fails
    // the check.
    EXPECT_EQ(preferences_.GetInt(AudioStates::kSoundKey, -1), 0);
    EXPECT_EQ(preferences_.GetInt(AudioStates::kMusicKey, -1), 0);
    EXPECT_EQ(preferences_.GetInt(AudioStates::kVibrationKey, -1), 0);
    // The vibration switch also sets the static flag of the haptics, which is why the fixture
    // restores it.
    EXPECT_FALSE(Haptics::enabled);
}

struct VolumeCase {
    const char* name;
    float given;
    float kept;
};

class AudioVolumeTest : public AudioStatesTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(AudioVolumeTest, VolumesAreHeldToTheUnitRange) {
    // One given value goes through both setters, so 1.7 must be kept as 1 and -0.2 as 0 for sound
    // and music alike, in the manager, on the music source and in the preferences.
    const auto [name, given, kept] = GetParam();
    states().SetSoundVolume(given);
    states().SetMusicVolume(given);
    EXPECT_FLOAT_EQ(Manager().soundVolume, kept);
    EXPECT_FLOAT_EQ(Manager().musicVolume, kept);
    EXPECT_FLOAT_EQ(Manager().MusicSource()->volume, kept);
    // -1 lies outside the unit range, so a missing key cannot pass for a kept volume.
    EXPECT_FLOAT_EQ(preferences_.GetFloat(AudioStates::kSoundVolumeKey, -1), kept);
    EXPECT_FLOAT_EQ(preferences_.GetFloat(AudioStates::kMusicVolumeKey, -1), kept);
}

INSTANTIATE_TEST_SUITE_P(Volumes, AudioVolumeTest,
                         ::testing::Values(VolumeCase{"AboveOne", 1.7f, 1.0f},
                                           VolumeCase{"BelowZero", -0.2f, 0.0f},
                                           VolumeCase{"One", 1.0f, 1.0f},
                                           VolumeCase{"Zero", 0.0f, 0.0f},
                                           VolumeCase{"Between", 0.4f, 0.4f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioStatesTest, TwoSwitchOnsWithinTheGapGiveOnePulse) {
    // The first pulse comes at 10.00 and the try at 10.03 is dropped, but the one at 10.06 passes.
    // That last try is just 0.03 s after the dropped one, so a dropped try does not restart the
    // gap.
    states().SetVibration(true);
    now_ += 0.03;
    states().SetVibration(true);
    EXPECT_EQ(device_.Recorded(), std::vector<host::HapticKind>{host::HapticKind::MediumImpact});
    now_ += 0.03;  // 0.06 s after the first pulse
    states().SetVibration(true);
    EXPECT_EQ(device_.Recorded().size(), 2u);
}

TEST_F(AudioStatesTest, SwitchingVibrationOffGivesNoPulse) {
    states().SetVibration(false);
    EXPECT_TRUE(device_.Recorded().empty());
}

TEST_F(AudioStatesTest, RateLimitKeepsChannelsApart) {
    EXPECT_TRUE(states().RateLimit(0));
    EXPECT_TRUE(states().RateLimit(2));
    // The clock has not moved, so channel 0 is still closed, while its first use did not close
    // channel 2. A channel number equal to the channel count is out of range and refused.
    EXPECT_FALSE(states().RateLimit(0));
    EXPECT_FALSE(states().RateLimit(AudioStates::kHapticChannels));
}

TEST_F(AudioStatesTest, FadeMusicWithMusicOffDoesNothing) {
    states().musicOn = false;
    host::AudioSource* source = Manager().MusicSource();
    source->clip = std::make_shared<host::AudioClip>();
    // 0.7 is neither the start nor the end of the fade below, so a fade that ran at all would show
    // in the volume.
    source->SetVolume(0.7f);
    bool done = false;
    states().FadeMusic(source, 0.1f, 0, 1, [&](host::AudioSource*) { done = true; });
    // 20 frames are about 0.33 s, well past the 0.1 s fade.
    Frames(20);
    EXPECT_FALSE(done);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->volume, 0.7f);
}

TEST_F(AudioStatesTest, FadeMusicEasesToTheEndAndReports) {
    host::AudioSource* source = Manager().MusicSource();
    auto clip = std::make_shared<host::AudioClip>();
    // Longer than the fade, so the clip does not end before the fade reports.
    clip->lengthSeconds = 10;
    source->clip = clip;
    host::AudioSource* reported = nullptr;
    states().FadeMusic(source, 0.1f, 0.2f, 0.9f, [&](host::AudioSource* s) { reported = s; });
    // No frame has run yet: playback and the starting volume are set inside the call itself.
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->volume, 0.2f);
    Frames(20);
    EXPECT_EQ(reported, source);
    EXPECT_FLOAT_EQ(source->volume, 0.9f);
}

TEST_F(AudioStatesTest, AddingMoneyPlaysTheMoneySoundQuieter) {
    PlayerData::AddMoney(5);
    Frames(3);
    ASSERT_EQ(Backend().History().size(), 1u);
    EXPECT_EQ(Backend().History()[0].clip, AudioStates::kMoneySound);
    // The sound volume was not lowered, so the recorded volume is the money sound's scale alone.
    EXPECT_FLOAT_EQ(Backend().History()[0].volume, AudioStates::kMoneySoundScale);
}

TEST_F(AudioStatesTest, SoundOffSilencesEffects) {
    states().SetSound(false);
    // Both ways to a sound effect are tried: the money sound and a direct request.
    PlayerData::AddMoney(5);
    states().PlaySfx("Game_button");
    Frames(3);
    EXPECT_TRUE(Backend().History().empty());
}

TEST_F(AudioStatesTest, MusicSwitchStartsAndStopsTheBackgroundMusic) {
    states().SetMusic(true);
    Frames(3);
    EXPECT_TRUE(Manager().MusicSource()->IsPlaying());
    EXPECT_EQ(Manager().loadedMusic, AudioStates::kBackgroundMusic);
    states().SetMusic(false);
    // Switching off works at once, without a frame, and leaves the source paused so that it can go
    // on later.
    EXPECT_FALSE(Manager().MusicSource()->IsPlaying());
    EXPECT_TRUE(Manager().MusicSource()->IsPaused());
    states().SetMusic(true);
    Frames(3);
    EXPECT_TRUE(Manager().MusicSource()->IsPlaying());
    // Switching music back on goes on with the song rather than starting it over.
    size_t starts = 0;
    // Each match adds one. The music was switched on twice, yet one start in the history means the
    // second time resumed it.
    for (const auto& played : Backend().History())
        starts += played.clip == AudioStates::kBackgroundMusic;
    EXPECT_EQ(starts, 1u);
}

TEST_F(AudioStatesTest, AMissingClipLogsAndPlaysNothing) {
    states().PlaySfx("Game_nothing_here");
    Frames(3);
    EXPECT_TRUE(Backend().History().empty());
    // The count taken for the request is given back when the package has no such clip.
    EXPECT_EQ(Manager().InstanceCount("Game_nothing_here"), 0);
}

}  // namespace
