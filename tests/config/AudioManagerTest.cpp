/*
 * Runs an AudioManager on a real runtime whose audio backend records what is played, with a fake
 * loader in place of clip files. A test asks for a sound or song, steps the runtime frame by frame
 * so that the load can finish and the clip can play out, then reads the manager's counters and the
 * backend's history. Loads take at least a frame, so results are checked after stepping, not
 * straight after the request. Gated loads let a test hold a clip back and release it after a newer
 * request, a stop or the end of the manager.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "config/AudioManager.h"
#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/core/Await.h"
#include "host/core/CompletionSignal.h"
#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"

namespace {

using Tessora::Audio::AudioManager;

// Clips by name with a length; a gated name finishes loading only when its
// signal is set, so a test decides in which order loads complete.
struct FakeClips {
    // A name with no entry here makes Load return null, which is how a missing clip is staged.
    std::map<std::string, float> lengths;
    // Load waits on the signal stored here, so an entry must not be replaced or erased while a
    // load is still waiting on it.
    std::map<std::string, std::unique_ptr<host::CompletionSignal>> gates;
    // Counted when a load begins, so loads that wait on a gate or end in null are included.
    int loads = 0;

    // The object and the path are parameters because a coroutine keeps its parameters in its own
    // frame across a wait. Captures of a coroutine lambda would be lost once the lambda object is
    // gone.
    static host::Task<AudioManager::Clip> Load(FakeClips* self, std::string path) {
        ++self->loads;
        if (auto gate = self->gates.find(path); gate != self->gates.end())
            co_await *gate->second;
        else
            co_await host::NextFrame();
        auto it = self->lengths.find(path);
        if (it == self->lengths.end())
            co_return nullptr;
        auto clip = std::make_shared<host::AudioClip>();
        clip->name = path;
        clip->lengthSeconds = it->second;
        co_return clip;
    }

    // The returned loader holds a plain pointer to this object, so the clips must outlive whoever
    // keeps the loader.
    AudioManager::ClipLoader Loader() {
        return [this](std::string path) { return Load(this, std::move(path)); };
    }
    // Call this before the load is requested, since Load looks for a gate once, at its start. A
    // second call for the same name destroys the earlier signal and the reference to it.
    host::CompletionSignal& Gate(const std::string& path) {
        auto& gate = gates[path];
        gate = std::make_unique<host::CompletionSignal>();
        return *gate;
    }
};

class AudioManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // At 60 frames a second a click lasts about 6 frames, while a 30 s song outlasts the
        // frames stepped by these tests.
        clips_.lengths = {{"click", 0.1f}, {"song_a", 30.0f}, {"song_b", 30.0f}};
        manager_ = std::make_unique<AudioManager>(runtime_, clips_.Loader());
    }
    void TearDown() override {
        // The manager was built on the runtime, so it goes first, while the runtime is still up.
        manager_.reset();
        runtime_.Shutdown();
    }

    void Frames(int frames, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i)
            runtime_.Step(dt);
    }
    host::NullAudioBackend& Backend() {
        // The cast is unchecked: it relies on the runtime having been created with the null
        // backend.
        return static_cast<host::NullAudioBackend&>(runtime_.Audio());
    }
    // Pooled sources still standing under the manager's node.
    size_t LivePooledNodes() {
        // A node marked for destruction can still be listed among the children, so it is left out
        // of the count.
        size_t count = 0;
        for (const auto& child : manager_->Root()->Children())
            if (!child->IsDestroyRequested() && child->GetComponent<host::AudioSource>())
                ++count;
        return count;
    }

    // Members are destroyed in reverse order, so the clips outlive both the runtime and the
    // manager that load through them.
    FakeClips clips_;
    host::Runtime runtime_;
    std::unique_ptr<AudioManager> manager_;
};

TEST_F(AudioManagerTest, TheNodeIsPersistentAndNamed) {
    host::Node* root = manager_->Root();
    EXPECT_EQ(root->Name(), AudioManager::kNodeName);
    EXPECT_TRUE(root->Persistent());
    EXPECT_EQ(manager_->Root(), root);
}

TEST_F(AudioManagerTest, AFourthReleasedSourceIsDestroyedWhileThreeAreFree) {
    // Four overlapping sounds need four sources. Once they end, three stay free for reuse and the
    // fourth is destroyed with its node.
    for (int i = 0; i < 4; ++i)
        manager_->PlaySound("click");
    Frames(2);
    EXPECT_EQ(manager_->BusySourceCount(), 4u);
    EXPECT_EQ(manager_->InstanceCount("click"), 4);

    Frames(20);  // the clip is 0.1 s long
    EXPECT_EQ(manager_->BusySourceCount(), 0u);
    EXPECT_EQ(manager_->FreeSourceCount(), 3u);
    EXPECT_EQ(manager_->InstanceCount("click"), 0);
    EXPECT_EQ(LivePooledNodes(), 3u);

    // The next sound reuses a free source rather than making one.
    manager_->PlaySound("click");
    // The clip is cached by now, so one frame is enough where the first play was given two.
    Frames(1);
    EXPECT_EQ(manager_->BusySourceCount(), 1u);
    EXPECT_EQ(manager_->FreeSourceCount(), 2u);
    EXPECT_EQ(LivePooledNodes(), 3u);
}

TEST_F(AudioManagerTest, ClipsAreLoadedOncePerPath) {
    manager_->PlaySound("click");
    Frames(20);
    manager_->PlaySound("click");
    Frames(20);
    EXPECT_EQ(clips_.loads, 1);
    EXPECT_EQ(Backend().History().size(), 2u);
}

TEST_F(AudioManagerTest, ANewSourceStartsAtTheScaledSoundVolume) {
    manager_->SetSoundVolume(0.5f);
    manager_->PlaySound("click", 0.3f);
    Frames(2);
    ASSERT_EQ(Backend().History().size(), 1u);
    // The request's own volume is multiplied by the sound volume: 0.3 * 0.5 = 0.15.
    EXPECT_FLOAT_EQ(Backend().History()[0].volume, 0.15f);
    EXPECT_FALSE(Backend().History()[0].loop);
}

TEST_F(AudioManagerTest, ZeroSoundVolumeSkipsTheRequest) {
    manager_->SetSoundVolume(0);
    manager_->PlaySound("click");
    manager_->PlayStoppableSound("click");
    Frames(3);
    // No load was started, so the volume is checked before the clip is fetched.
    EXPECT_EQ(clips_.loads, 0);
    EXPECT_TRUE(Backend().History().empty());
    EXPECT_FALSE(manager_->HasInstanceEntry("click"));
}

TEST_F(AudioManagerTest, AMissingClipLogsAndPlaysNothing) {
    host::log::Capture log;
    manager_->PlaySound("missing");
    Frames(3);
    EXPECT_TRUE(Backend().History().empty());
    EXPECT_EQ(manager_->InstanceCount("missing"), 0);
    // A failed load leaves no source behind, neither busy nor free.
    EXPECT_EQ(manager_->BusySourceCount() + manager_->FreeSourceCount(), 0u);
    EXPECT_TRUE(log.Contains(host::log::Level::Error, "'missing'"));
    EXPECT_FALSE(manager_->IsCached("missing"));
}

TEST_F(AudioManagerTest, MusicPlaysLoopingAtTheMusicVolume) {
    manager_->PlayMusic("song_a", true);
    Frames(2);
    host::AudioSource* music = manager_->MusicSource();
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(music->loop);
    // No volume was set in this test, so 0.5 is the music volume the manager starts with.
    EXPECT_FLOAT_EQ(music->volume, 0.5f);
    EXPECT_EQ(manager_->loadedMusic, "song_a");
    EXPECT_EQ(manager_->requestedMusic, "song_a");
}

TEST_F(AudioManagerTest, BlockedMusicIsRememberedButNotStarted) {
    manager_->musicBlocked = true;
    manager_->PlayMusic("song_a", true);
    Frames(2);
    // The name is stored even though the block stops the request before any load.
    EXPECT_EQ(manager_->requestedMusic, "song_a");
    EXPECT_FALSE(manager_->MusicSource()->IsPlaying());
    EXPECT_EQ(clips_.loads, 0);
}

// Two quick requests whose loads finish in either order: the later request
// always ends up on the music source.
struct MusicOrderCase {
    const char* name;
    bool olderFinishesFirst;
};

class MusicOrderTest : public AudioManagerTest,
                       public ::testing::WithParamInterface<MusicOrderCase> {};

TEST_P(MusicOrderTest, TheMostRecentRequestWins) {
    auto& gateA = clips_.Gate("song_a");
    auto& gateB = clips_.Gate("song_b");
    manager_->PlayMusic("song_a", true);
    manager_->PlayMusic("song_b", true);
    if (GetParam().olderFinishesFirst) {
        gateA.Signal();
        // This frame lets the first load take full effect before the second one is released.
        Frames(1);
        gateB.Signal();
    } else {
        gateB.Signal();
        Frames(1);
        gateA.Signal();
    }
    Frames(2);
    host::AudioSource* music = manager_->MusicSource();
    ASSERT_TRUE(music->clip);
    EXPECT_EQ(music->clip->name, "song_b");
    EXPECT_EQ(manager_->loadedMusic, "song_b");
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_FLOAT_EQ(music->volume, manager_->musicVolume);
    // The older song must not reach the backend even briefly, also when its load finishes first.
    for (const auto& played : Backend().History())
        EXPECT_NE(played.clip, "song_a");
}

INSTANTIATE_TEST_SUITE_P(Orders, MusicOrderTest,
                         ::testing::Values(MusicOrderCase{"OlderFirst", true},
                                           MusicOrderCase{"NewerFirst", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioManagerTest, StoppingMusicOutdatesALoadStillRunning) {
    auto& gate = clips_.Gate("song_a");
    manager_->PlayMusic("song_a", true);
    // The stop comes while the load still waits, so the clip arrives for a request that no longer
    // counts.
    manager_->StopMusic();
    gate.Signal();
    Frames(2);
    EXPECT_FALSE(manager_->MusicSource()->IsPlaying());
}

TEST_F(AudioManagerTest, VolumesReachEverySource) {
    for (int i = 0; i < 2; ++i)
        manager_->PlaySound("click");
    Frames(2);
    // Two frames are about 0.03 s and the clip lasts 0.1 s, so both sounds are still playing when
    // the volume changes.
    manager_->SetSoundVolume(0.25f);
    for (auto* source : manager_->BusySources())
        EXPECT_FLOAT_EQ(source->volume, 0.25f);
    manager_->SetMusicVolume(0.75f);
    EXPECT_FLOAT_EQ(manager_->MusicSource()->volume, 0.75f);
    EXPECT_FLOAT_EQ(manager_->AmbienceSource()->volume, 0.75f);
    manager_->MuteSounds(true);
    for (auto* source : manager_->BusySources())
        EXPECT_TRUE(source->Mute());
}

TEST_F(AudioManagerTest, MutedSoundsStayMutedInSourcesMadeLater) {
    manager_->MuteSounds(true);
    manager_->PlaySound("click");
    Frames(2);
    ASSERT_EQ(manager_->BusySourceCount(), 1u);
    EXPECT_TRUE(manager_->BusySources()[0]->Mute());
    EXPECT_FALSE(manager_->MusicSource()->Mute()) << "muting sounds leaves the music";

    // The first sound ends here and its muted source goes back to the pool. The two sounds below
    // then use that source and one more, so unmuting is checked on both.
    Frames(20);
    manager_->MuteSounds(false);
    for (int i = 0; i < 2; ++i)
        manager_->PlaySound("click");
    Frames(2);
    ASSERT_EQ(manager_->BusySourceCount(), 2u);
    for (auto* source : manager_->BusySources())
        EXPECT_FALSE(source->Mute());
}

TEST_F(AudioManagerTest, UnmutingRestartsTheRequestedMusic) {
    manager_->PlayMusic("song_a", true);
    Frames(2);
    manager_->MuteMusic(true);
    EXPECT_TRUE(manager_->MusicSource()->Mute());
    // Stopped by hand, so that music heard later can come only from the unmute.
    manager_->MusicSource()->Stop();
    manager_->MuteMusic(false);
    Frames(2);
    EXPECT_FALSE(manager_->MusicSource()->Mute());
    EXPECT_TRUE(manager_->MusicSource()->IsPlaying());
}

TEST_F(AudioManagerTest, ALoadStillRunningWhenTheManagerGoesIsHarmless) {
    clips_.Gate("song_a");
    manager_->PlayMusic("song_a", true);
    manager_->PlaySound("click");
    Frames(1);
    manager_.reset();
    // The signal belongs to the fixture's clips and is still alive, so the load can be released
    // after its manager is gone.
    clips_.gates["song_a"]->Signal();
    Frames(3);
    for (const auto& played : Backend().History())
        EXPECT_NE(played.clip, "song_a");
}

}  // namespace
