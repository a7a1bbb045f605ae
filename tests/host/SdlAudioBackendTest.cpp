/*
 * Plays real WAV files through the SDL audio backend on the dummy driver, and checks how clips are
 * loaded or refused and how voices live, end and make room for each other. The fixture writes its
 * sounds into a temporary folder, opens the backend and loads one tone that most tests play. Play
 * hands out a voice id above 0, or 0 when nothing plays, and the later calls name the voice by
 * that id. Only one backend can be open at a time, so each must be closed before the next is
 * opened; the tests that open their own from the start therefore do without the fixture.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "TestWav.h"
#include "common/TempDir.h"
#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/audio/SdlAudioBackend.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"

using namespace host;

namespace {

// A quiet tone at 22.05 kHz, so loading has to convert it to the device's format.
void WriteToneWav(const std::filesystem::path& file, float seconds) {
    host_test::WriteWav(file, seconds, 22050, true);
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string, because the pointer from getenv may no longer
        // hold after setenv. The optional tells a variable that was unset, which is removed again
        // at the end, from one that was set but empty.
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

  private:
    std::string name_;
    std::optional<std::string> old_;
};

class SdlAudioBackendTest : public ::testing::Test {
  protected:
    static constexpr int kChannels = 8;

    void SetUp() override {
        root_ = temp_.Path();
        WriteToneWav(root_ / "Sounds" / "Tone.wav", 0.5f);
        WriteToneWav(root_ / "Sounds" / "Blip.wav", 0.02f);
        // The RIFF and WAVE tags are in place but only text follows, so loading fails on the
        // content and not on a missing file. An ofstream creates no folders, so this comes after
        // the tones have been written to the same one.
        std::ofstream(root_ / "Sounds" / "Broken.wav", std::ios::binary)
            << "RIFF####WAVEthis is not a sound";
        backend_ = SdlAudioBackend::Open({.dummyDriver = true, .channels = kChannels});
        ASSERT_TRUE(backend_) << "the dummy driver always opens";
        tone_ = backend_->LoadClip(root_, "Sounds/Tone");
        ASSERT_TRUE(tone_);
    }
    // Closes the device so that the next test can open it. A test may already have reset or moved
    // away either pointer; resetting an empty one does nothing.
    void TearDown() override {
        tone_.reset();
        backend_.reset();
    }

    // Declared first and so destroyed last, after the clip and the backend that were made from its
    // files.
    testing_support::TempDir temp_{"sdlaudio"};
    std::filesystem::path root_;
    std::unique_ptr<SdlAudioBackend> backend_;
    std::shared_ptr<AudioClip> tone_;
};

TEST_F(SdlAudioBackendTest, OpensOnTheDummyDriverWithTheAskedChannels) {
    EXPECT_EQ(backend_->DriverName(), "dummy");
    EXPECT_EQ(backend_->Channels(), kChannels);
}

TEST_F(SdlAudioBackendTest, LoadsAWavWithItsLength) {
    // The name is the last part of the path asked for, without its folder, and the file has the
    // extension that the caller left out.
    EXPECT_EQ(tone_->name, "Tone");
    EXPECT_EQ(tone_->file, root_ / "Sounds" / "Tone.wav");
    EXPECT_NEAR(tone_->lengthSeconds, 0.5f, 0.01f) << "resampled to 44.1 kHz, same length";
    EXPECT_TRUE(tone_->backendData);
}

TEST_F(SdlAudioBackendTest, AMissingClipIsNull) {
    EXPECT_FALSE(backend_->LoadClip(root_, "Sounds/NoSuchSound"));
    EXPECT_FALSE(backend_->LoadClip(root_, "../Sounds/Tone")) << "no way out of the root";
}

TEST_F(SdlAudioBackendTest, ABrokenWavIsNullWithALogLine) {
    // The capture is made before the call whose log line it has to see.
    log::Capture capture;
    EXPECT_FALSE(backend_->LoadClip(root_, "Sounds/Broken"));
    EXPECT_TRUE(capture.Contains(log::Level::Error, "Broken.wav")) << "the log names the file";
}

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty vector and no
// error, so a caller that depends on the content has to check the size.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(SdlAudioBackendTest, DecodesBytesOfAPackagedClip) {
    auto clip = backend_->DecodeClip("Tone", ReadBytes(root_ / "Sounds" / "Tone.wav"));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "Tone");
    EXPECT_NEAR(clip->lengthSeconds, 0.5f, 0.01f);
    EXPECT_GT(backend_->Play(*clip, 1, 1, false), 0);

    // Both the broken bytes and an empty vector give null; the log is checked for the broken clip
    // only.
    log::Capture capture;
    EXPECT_FALSE(backend_->DecodeClip("Broken", ReadBytes(root_ / "Sounds" / "Broken.wav")));
    EXPECT_FALSE(backend_->DecodeClip("Empty", {}));
    EXPECT_TRUE(capture.Contains(log::Level::Error, "'Broken'")) << "the log names the clip";
}

// A WAV whose data chunk declares 2.4 GB in front of 400 bytes of samples
// plays those 400 bytes. SDL allocated the declared size before reading;
// with the address space held to what the process has plus 512 MiB (in a
// child, so the limit ends with it) that allocation fails, the cut one not.
TEST_F(SdlAudioBackendTest, AWavDeclaringMoreThanItHoldsIsReadAsFarAsItGoes) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit allows";
#else
    // 200 samples of two bytes make the 400 bytes of data, behind a header of 44.
    host_test::WriteWav(root_ / "short.wav", 200.0f / 22050, 22050, true);
    std::vector<uint8_t> bytes = ReadBytes(root_ / "short.wav");
    ASSERT_EQ(bytes.size(), 44u + 400u);
    // The low part, 0x190, is the true 400; the high part adds the more than 2 GB that are not
    // there. Offset 40 is the size field of the data chunk, the last four bytes of the header.
    const uint32_t declared = 0x94000190;
    std::memcpy(bytes.data() + 40, &declared, 4);
    // The same file among the resources, read through LoadClip.
    std::ofstream(root_ / "Sounds" / "Declared.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));

    // From here the child works on its own copy of the process. It reports through its exit code,
    // since a gtest failure recorded in the child would not reach the parent.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::ifstream statm("/proc/self/statm");
        // The first number in statm is the total size of the process in pages; times the page size
        // it gives the address space already in use.
        uint64_t pages = 0;
        statm >> pages;
        const rlim_t limit = pages * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE)) + (512u << 20);
        const rlimit held{limit, limit};
        ::setrlimit(RLIMIT_AS, &held);
        // Also without the RIFF header, which SDL takes as well.
        std::vector<uint8_t> bare(bytes.begin() + 8, bytes.end());
        // One bit for each form that failed: 1 for the full bytes, 2 for the bytes without the
        // RIFF header, 4 for the resource file. An exit code of 5 would mean that the first and
        // the last failed.
        int failed = 0;
        for (const std::vector<uint8_t>* form : {&bytes, &bare}) {
            // 200 samples at 22050 Hz last about 9.1 ms, and the length may be off by less than 2
            // ms. A null clip is tested first, so its length is never read.
            const auto clip = backend_->DecodeClip("Short", *form);
            if (!clip || std::fabs(clip->lengthSeconds - 200.0f / 22050) >= 0.002f)
                failed |= form == &bytes ? 1 : 2;
        }
        // The file was written before the fork, so the child only has to read it under the limit.
        const auto loaded = backend_->LoadClip(root_, "Sounds/Declared");
        if (!loaded || std::fabs(loaded->lengthSeconds - 200.0f / 22050) >= 0.002f)
            failed |= 4;
        ::_exit(failed);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code, so the bits are read only after a normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "the clip was not decoded from its 400 bytes";
    EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "nor without its RIFF header";
    EXPECT_EQ(WEXITSTATUS(status) & 4, 0) << "nor from the resource file";
#endif
}

// Bytes of no known format: refused, and nothing of the reader is left
// behind (SDL_mixer used to keep it; the leak check of the sanitizer build
// sees that).
TEST_F(SdlAudioBackendTest, BytesOfNoKnownFormatAreRefusedWithoutALeak) {
    // A damaged FLAC header made SDL_mixer's FLAC reader leak its decoder;
    // formats the game does not use are not handed to it at all.
    std::vector<uint8_t> flac = {'f', 'L', 'a', 'C', 0, 0, 0, 0xC1};
    // Pads the eight header bytes with zeros to 200.
    flac.resize(200, 0);
    // The last case starts with RIFF like a WAV but names another form, so the first tag alone
    // must not be enough to be accepted.
    const std::vector<std::vector<uint8_t>> cases = {
        {'R', 0x94, 'R', 'I'},
        flac,
        {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0},
        {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}};
    for (const auto& bytes : cases) {
        // A new capture for each case: all use the same clip name, so a line left from an earlier
        // case would hide a missing one.
        log::Capture capture;
        EXPECT_FALSE(backend_->DecodeClip("Short", bytes));
        EXPECT_TRUE(capture.Contains(log::Level::Error, "'Short'"));
    }
}

TEST_F(SdlAudioBackendTest, APausedVoiceIsNotPlayingUntilResumed) {
    // Looped, so the voice cannot run out by itself between the checks.
    const int voice = backend_->Play(*tone_, 1, 1, true);
    ASSERT_GT(voice, 0);
    backend_->SetPaused(voice, true);
    EXPECT_FALSE(backend_->IsPlaying(voice));
    backend_->SetPaused(voice, false);
    EXPECT_TRUE(backend_->IsPlaying(voice));
    backend_->SetPaused(voice + 100, true);  // never handed out: harmless
}

TEST_F(SdlAudioBackendTest, AVoicePlaysUntilStopped) {
    const int voice = backend_->Play(*tone_, 1, 1, false);
    ASSERT_GT(voice, 0);
    EXPECT_TRUE(backend_->IsPlaying(voice));
    backend_->Stop(voice);
    EXPECT_FALSE(backend_->IsPlaying(voice));
    backend_->Stop(voice);  // twice is harmless
    // 0 is what Play returns when it plays nothing, so it must not pass for a voice.
    EXPECT_FALSE(backend_->IsPlaying(0));
    EXPECT_FALSE(backend_->IsPlaying(voice + 100)) << "never handed out";
}

TEST_F(SdlAudioBackendTest, EachPlayIsItsOwnVoice) {
    const int first = backend_->Play(*tone_, 1, 1, true);
    const int second = backend_->Play(*tone_, 1, 1, false);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_NE(first, second);
    // Both voices play the same clip, so this shows that stopping goes by voice and not by clip.
    backend_->Stop(first);
    EXPECT_FALSE(backend_->IsPlaying(first));
    EXPECT_TRUE(backend_->IsPlaying(second));
}

TEST_F(SdlAudioBackendTest, AStaleVoiceLeavesTheChannelsNextVoiceAlone) {
    const int old = backend_->Play(*tone_, 1, 1, false);
    backend_->Stop(old);
    // Plays at half volume so that a change through the old id would show: the SetVolume below
    // would raise it to 1.
    const int next = backend_->Play(*tone_, 0.5f, 1, false);  // takes the freed channel
    ASSERT_GT(next, 0);
    EXPECT_NE(next, old) << "ids are not reused";
    EXPECT_FALSE(backend_->IsPlaying(old));
    backend_->SetVolume(old, 1);
    backend_->Stop(old);
    EXPECT_TRUE(backend_->IsPlaying(next));
    // SDL_mixer keeps volume in whole steps up to 128, and one half is exactly 64 of them.
    EXPECT_FLOAT_EQ(backend_->VoiceVolume(next), 64.0f / 128);
}

TEST_F(SdlAudioBackendTest, VolumeIsKeptPerVoiceAndClamped) {
    const int quiet = backend_->Play(*tone_, 0.5f, 1, true);
    const int loud = backend_->Play(*tone_, 1, 1, true);
    EXPECT_FLOAT_EQ(backend_->VoiceVolume(quiet), 0.5f);
    EXPECT_FLOAT_EQ(backend_->VoiceVolume(loud), 1.0f);

    struct Case {
        float set;
        float held;
    };
    // The order matters for the last case. SDL_mixer takes a negative volume as a question and
    // changes nothing, so an unclamped -1 would leave the 1 held from the case before, and the
    // check for 0 would fail.
    for (const Case& c : {Case{0.25f, 0.25f}, Case{0, 0}, Case{2, 1}, Case{-1, 0}}) {
        SCOPED_TRACE(c.set);
        backend_->SetVolume(quiet, c.set);
        EXPECT_FLOAT_EQ(backend_->VoiceVolume(quiet), c.held);
    }
    EXPECT_FLOAT_EQ(backend_->VoiceVolume(loud), 1.0f) << "other voices keep theirs";
    EXPECT_TRUE(backend_->IsPlaying(quiet)) << "volume 0 is silent, not stopped";
    backend_->Stop(quiet);
    // Below 0 tells a voice that is gone from one that is merely silent, whose volume is 0.
    EXPECT_LT(backend_->VoiceVolume(quiet), 0) << "a stopped voice has no volume";
}

TEST_F(SdlAudioBackendTest, WhenEveryChannelIsBusyTheOldestOneShotMakesRoom) {
    std::vector<int> voices;
    for (int i = 0; i < kChannels; ++i) {
        // Two loops first: they are the oldest, and loops are never cut.
        voices.push_back(backend_->Play(*tone_, 1, 1, i < 2));
        ASSERT_GT(voices.back(), 0);
    }
    // The ninth voice on eight channels. The one-shots last half a second, so they are all still
    // on when it asks for room, and one of them has to be cut.
    const int newest = backend_->Play(*tone_, 1, 1, false);
    ASSERT_GT(newest, 0);
    EXPECT_TRUE(backend_->IsPlaying(newest));
    EXPECT_TRUE(backend_->IsPlaying(voices[0]));
    EXPECT_TRUE(backend_->IsPlaying(voices[1]));
    EXPECT_FALSE(backend_->IsPlaying(voices[2])) << "the oldest one-shot gave way";
    EXPECT_TRUE(backend_->IsPlaying(voices[3]));
}

TEST_F(SdlAudioBackendTest, WhenEveryChannelLoopsNothingMorePlays) {
    std::vector<int> voices;
    for (int i = 0; i < kChannels; ++i) {
        voices.push_back(backend_->Play(*tone_, 1, 1, true));
        ASSERT_GT(voices.back(), 0);
    }
    log::Capture capture;
    // With only loops there is nothing to cut, so Play returns 0 and logs a warning.
    EXPECT_EQ(backend_->Play(*tone_, 1, 1, false), 0);
    EXPECT_TRUE(capture.Contains(log::Level::Warning, "looping"));
    for (int voice : voices)
        EXPECT_TRUE(backend_->IsPlaying(voice)) << "nothing was cut off";

    backend_->Stop(voices[3]);
    EXPECT_GT(backend_->Play(*tone_, 1, 1, false), 0) << "a freed channel is used again";
}

TEST_F(SdlAudioBackendTest, AShortOneShotEndsByItselfWhileALoopGoesOn) {
    auto blip = backend_->LoadClip(root_, "Sounds/Blip");
    ASSERT_TRUE(blip);
    // The same clip once and looped: the one-shot has to end while the loop starts over.
    const int once = backend_->Play(*blip, 1, 1, false);
    const int looped = backend_->Play(*blip, 1, 1, true);
    ASSERT_GT(once, 0);
    ASSERT_GT(looped, 0);
    // The dummy driver mixes in real time: wait (bounded) for the 20 ms clip
    // to run out. Only the outcome is checked, never how long it took.
    for (int i = 0; i < 2000 && backend_->IsPlaying(once); ++i)
        SDL_Delay(5);
    // The wait gives up after 2000 rounds of 5 ms, at least ten seconds, so a voice that never
    // ends fails here and does not hang the test.
    EXPECT_FALSE(backend_->IsPlaying(once));
    EXPECT_TRUE(backend_->IsPlaying(looped));
}

TEST_F(SdlAudioBackendTest, PlaysAtOtherPitches) {
    // 2.0 comes twice, with another pitch in between, so a pitch already played is asked for
    // again. 1.01 lies close to the normal pitch, and 0 must still give a voice that plays.
    for (float pitch : {2.0f, 0.5f, 2.0f, 1.01f, 0.0f}) {
        SCOPED_TRACE(pitch);
        const int voice = backend_->Play(*tone_, 1, pitch, false);
        ASSERT_GT(voice, 0);
        EXPECT_TRUE(backend_->IsPlaying(voice));
        backend_->Stop(voice);
    }
}

TEST_F(SdlAudioBackendTest, AClipLoadedElsewhereIsNotPlayed) {
    NullAudioBackend other;
    // The clip itself is valid, as the assertion shows. Play turns it down because it came from
    // another backend, and answers 0.
    auto foreign = other.LoadClip(root_, "Sounds/Tone");
    ASSERT_TRUE(foreign);
    EXPECT_EQ(backend_->Play(*foreign, 1, 1, false), 0);
}

TEST_F(SdlAudioBackendTest, AClipMayOutliveTheBackend) {
    // Looped, so the voice cannot have ended before the device closes.
    const int voice = backend_->Play(*tone_, 1, 1, true);
    EXPECT_GT(voice, 0);
    backend_.reset();  // closes the device while the clip is held and playing
    tone_.reset();     // freeing it afterwards must be safe (ASan watches)
    SUCCEED();
}

TEST_F(SdlAudioBackendTest, ASecondOpenFailsSoftlyWhileTheFirstLives) {
    log::Capture capture;
    EXPECT_FALSE(SdlAudioBackend::Open({.dummyDriver = true}));
    // Exactly one warning: the refusal is logged once, and not as an error.
    EXPECT_EQ(capture.Count(log::Level::Warning), 1u);
    const int voice = backend_->Play(*tone_, 1, 1, false);
    EXPECT_TRUE(backend_->IsPlaying(voice)) << "the first one still works";

    // The clip and the backend go first, since a new one can open only when the old is closed. The
    // one opened below is a temporary and closes again at the end of its statement.
    tone_.reset();
    backend_.reset();
    EXPECT_TRUE(SdlAudioBackend::Open({.dummyDriver = true})) << "free again once closed";
}

TEST_F(SdlAudioBackendTest, SourcesOfTheRuntimePlayThroughIt) {
    Runtime runtime;
    // The runtime owns the backend from here on and `backend_` is empty, so the rest of the test
    // reaches it through runtime.Audio().
    runtime.SetAudioBackend(std::move(backend_));
    auto clip = runtime.Audio().LoadClip(root_, "Sounds/Tone");
    ASSERT_TRUE(clip);
    Node* node = runtime.CreateNode("Player");
    auto* source = node->AddComponent<AudioSource>();
    source->clip = clip;
    source->loop = true;
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    runtime.Step(1.0f / 60);
    EXPECT_TRUE(source->IsPlaying()) << "a loop is still on after a frame";
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    // Drops the test's own references; the source still holds the clip until the runtime is
    // destroyed at the end of the test.
    clip.reset();
    tone_.reset();
}

// No fixture: these need the mixer closed when they start.
TEST(SdlAudioBackendOpen, HeadlessUsesTheDummyDriverWhateverTheEnvironmentSays) {
    // Made before the backend, so the variable is set when SDL starts and is put back only after
    // the backend has closed.
    ScopedEnv env("SDL_AUDIODRIVER", "no-such-driver");
    auto backend = SdlAudioBackend::Open({.dummyDriver = true});
    ASSERT_TRUE(backend);
    EXPECT_EQ(backend->DriverName(), "dummy");
}

TEST(SdlAudioBackendOpen, AudioThatCannotStartGivesNullAndAWarning) {
    ScopedEnv env("SDL_AUDIODRIVER", "no-such-driver");
    log::Capture capture;
    // Without dummyDriver the driver named in the environment counts, and SDL knows none by that
    // name.
    EXPECT_FALSE(SdlAudioBackend::Open({}));
    EXPECT_TRUE(capture.Contains(log::Level::Warning, "without sound"));

    Runtime runtime;
    // Open gives null here as well, and handing that to the runtime must leave it with a backend
    // that can be called. The cast below gives null for any other type.
    runtime.SetAudioBackend(SdlAudioBackend::Open({}));
    EXPECT_TRUE(dynamic_cast<NullAudioBackend*>(&runtime.Audio())) << "the null backend stays";
}

}  // namespace
