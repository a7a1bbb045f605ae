/*
 * Checks clip loading, decoding and playback by reading back what a null audio backend recorded.
 * The fixture gives each test a fresh runtime and a temporary folder with one half-second wave
 * file. A clip goes from there through the backend to an AudioSource, and each newly started play
 * adds an entry to the history that the tests inspect. Time moves only when a test calls Step or
 * Update, so a clip ends after a known number of frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestWav.h"
#include "common/TempDir.h"
#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/core/Runtime.h"

using namespace host;

namespace {

using host_test::WriteWav;

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = temp_.Path();
        WriteWav(root_ / "Sounds" / "WinSound.wav", 0.5f);
    }
    // The cast is unchecked, so it holds only while a default-made Runtime carries a
    // NullAudioBackend.
    NullAudioBackend& Backend() { return static_cast<NullAudioBackend&>(runtime_.Audio()); }

    Runtime runtime_;
    testing_support::TempDir temp_{"audio"};
    std::filesystem::path root_;
};

TEST_F(AudioTest, LoadsClipsThatExistOnly) {
    auto clip = Backend().LoadClip(root_, "Sounds/WinSound");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "WinSound");
    EXPECT_NEAR(clip->lengthSeconds, 0.5f, 1e-3);
    EXPECT_FALSE(Backend().LoadClip(root_, "Sounds/LoseSound"));
    EXPECT_FALSE(Backend().LoadClip(root_, "../Sounds/WinSound"));
}

TEST_F(AudioTest, SourcePlaysThroughItsGroupAndStopsWhenTheClipEnds) {
    auto clip = Backend().LoadClip(root_, "Sounds/WinSound");
    Node* node = runtime_.CreateNode("Player");
    auto* source = node->AddComponent<AudioSource>();
    source->mixerGroup = std::make_shared<AudioMixerGroup>(AudioMixerGroup{"Sfx", 0.5f});
    source->volume = 0.5f;
    // The volumes multiply: one-shot 0.5, source 0.5 and group 0.5 give the recorded 0.125.
    source->PlayOneShot(*clip, 0.5f);
    ASSERT_EQ(Backend().History().size(), 1u);
    EXPECT_FLOAT_EQ(Backend().History()[0].volume, 0.125f);

    source->clip = clip;
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // 40 frames of 1/60 s make about 0.67 s, past the clip's 0.5 s, so the source must stop
    // without a call to Stop.
    for (int i = 0; i < 40; ++i)
        runtime_.Step(1.0f / 60);
    EXPECT_FALSE(source->IsPlaying());

    // A muted play is still recorded, at volume 0, while a play on an inactive node leaves no
    // entry at all.
    source->SetMute(true);
    source->PlayOneShot(*clip);
    EXPECT_FLOAT_EQ(Backend().History().back().volume, 0.0f);
    node->SetActive(false);
    const size_t before = Backend().History().size();
    source->PlayOneShot(*clip);
    EXPECT_EQ(Backend().History().size(), before) << "an inactive source stays silent";
}

TEST_F(AudioTest, DecodesClipsFromBytesAndRefusesWhatIsNoSound) {
    std::ifstream in(root_ / "Sounds" / "WinSound.wav", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    auto clip = Backend().DecodeClip("WinSound", bytes);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "WinSound");
    EXPECT_NEAR(clip->lengthSeconds, 0.5f, 1e-3);

    const std::string text = "{\"not\": \"a sound\"}";
    const std::vector<uint8_t> garbage(text.begin(), text.end());
    // Bytes that are no sound, and no bytes at all, give an empty result rather than an exception.
    EXPECT_FALSE(Backend().DecodeClip("Garbage", garbage));
    EXPECT_FALSE(Backend().DecodeClip("Empty", {}));
}

TEST_F(AudioTest, APausedSourceGoesOnFromWhereItWas) {
    Node* node = runtime_.CreateNode("Player");
    auto* source = node->AddComponent<AudioSource>();
    source->clip = Backend().LoadClip(root_, "Sounds/WinSound");
    source->Play();
    for (int i = 0; i < 15; ++i)  // a quarter of the half-second clip
        runtime_.Step(1.0f / 60);
    source->Pause();
    EXPECT_TRUE(source->IsPaused());
    EXPECT_FALSE(source->IsPlaying());
    for (int i = 0; i < 60; ++i)  // paused time does not count
        runtime_.Step(1.0f / 60);

    source->Play();
    EXPECT_FALSE(source->IsPaused());
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(Backend().History().size(), 1u) << "resumed, not started again";
    // 15 frames before the pause and 10 after it make 25, about 0.42 s, still inside the clip. The
    // next 10 make 35, about 0.58 s, past its end.
    for (int i = 0; i < 10; ++i)
        runtime_.Step(1.0f / 60);
    EXPECT_TRUE(source->IsPlaying());
    for (int i = 0; i < 10; ++i)
        runtime_.Step(1.0f / 60);
    EXPECT_FALSE(source->IsPlaying()) << "the rest of the clip has played";

    // Stopping a paused source forgets the pause: the next play starts over.
    source->Play();
    source->Pause();
    source->Stop();
    EXPECT_FALSE(source->IsPaused());
    source->Play();
    // Three entries: the first play, the one after the clip ran out, and the one after Stop. The
    // resume added none.
    EXPECT_EQ(Backend().History().size(), 3u);
}

}  // namespace

namespace {

// A long headless run plays many thousands of sounds: the record keeps the
// latest ones, in order, and does not grow with the run.
TEST_F(AudioTest, TheRecordOfPlaysKeepsTheLatestWithinABound) {
    AudioClip clip;
    clip.lengthSeconds = 0.1f;
    const size_t kept = NullAudioBackend::kHistoryKept;
    size_t largest = 0;
    for (size_t i = 0; i < 10 * kept + 3; ++i) {
        clip.name = "Clip" + std::to_string(i);
        Backend().Play(clip, 1.0f, 1.0f, false);
        largest = std::max(largest, Backend().History().size());
        Backend().Update(1.0f);  // the voice ends
    }
    const auto& history = Backend().History();
    // The history may grow to twice kHistoryKept between cuts, but must still hold at least
    // kHistoryKept entries at the end.
    EXPECT_LE(largest, 2 * kept);
    ASSERT_GE(history.size(), kept);
    EXPECT_EQ(history.back().clip, "Clip" + std::to_string(10 * kept + 2));
    // The play number follows the four letters of "Clip", so numbers rising by one show that no
    // play inside the kept stretch was lost or moved.
    for (size_t i = 1; i < history.size(); ++i) {
        const size_t before = std::stoul(history[i - 1].clip.substr(4));
        EXPECT_EQ(std::stoul(history[i].clip.substr(4)), before + 1) << "at " << i;
    }
    Backend().ClearHistory();
    EXPECT_TRUE(Backend().History().empty());
}

}  // namespace
