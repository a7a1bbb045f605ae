/*
 * Checks the synthesised sound clips from their raw samples to the files on disk. Most tests walk
 * one cached rendering and measure its paths, lengths, loudness, edges and loop seam. The
 * encoder's output is decoded byte by byte with small little-endian readers. The file tests write
 * the clips to temporary folders and load them back through the audio layer, which ties the
 * written length to the sample count.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/tools/SoundSynth.h"
#include "common/TempDir.h"
#include "host/audio/Audio.h"

using app::tools::SynthSound;

namespace {

// Rendering all of them takes a moment; once per test binary is enough.
const std::vector<SynthSound>& Sounds() {
    // Initialised on the first call and kept until the program ends, so references and iterators
    // into the list stay valid across tests.
    static const std::vector<SynthSound> sounds = app::tools::RenderSounds();
    return sounds;
}

// Reads four bytes, lowest first: 44 AC 00 00 in hex gives 44100. The top byte is widened to
// unsigned before its shift, because a value of 128 or more would not fit a signed int. The caller
// must make sure that at + 3 is inside the buffer.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
std::string Tag(const std::vector<uint8_t>& b, size_t at) {
    return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One sample is one moment in time, as the clips are mono. At a rate of 44100, 22050 samples last
// half a second.
double Seconds(const SynthSound& s) {
    return static_cast<double>(s.samples.size()) / app::tools::kSynthRate;
}

using testing_support::TempDir;

TEST(SoundSynth, MakesEveryClipTheGameAsksFor) {
    std::set<std::string> made;
    for (const SynthSound& s : Sounds())
        made.insert(s.path);
    const std::set<std::string> wanted = {"Sounds/ButtonClickedSound",
                                          "Sounds/PassengerMoveSound",
                                          "Sounds/WinSound",
                                          "Sounds/LoseSound",
                                          "Sounds/VehicleLeavingSound",
                                          "Game_beijing",
                                          "Game_button",
                                          "Game_btnError",
                                          "Game_money"};
    EXPECT_EQ(made, wanted);
    // The set above swallows duplicates, so a clip rendered twice shows up just in this count.
    EXPECT_EQ(Sounds().size(), wanted.size()) << "no clip twice";
}

TEST(SoundSynth, TheWavHeaderDescribesTheSamples) {
    for (const SynthSound& s : Sounds()) {
        SCOPED_TRACE(s.path);
        const std::vector<uint8_t> wav = app::tools::EncodeWav(s.samples);
        // Asserted first because the reads below index the buffer unchecked. For 100 samples the
        // file has 244 bytes, the RIFF size is 236 (without its own first eight bytes) and the
        // data size is 200.
        ASSERT_EQ(wav.size(), 44 + 2 * s.samples.size());
        EXPECT_EQ(Tag(wav, 0), "RIFF");
        EXPECT_EQ(U32(wav, 4), wav.size() - 8);
        EXPECT_EQ(Tag(wav, 8), "WAVE");
        EXPECT_EQ(Tag(wav, 12), "fmt ");
        EXPECT_EQ(U32(wav, 16), 16u);
        EXPECT_EQ(U16(wav, 20), 1u) << "PCM";
        EXPECT_EQ(U16(wav, 22), 1u) << "mono";
        EXPECT_EQ(U32(wav, 24), 44100u);
        // Bytes per second: the rate times two bytes for one 16-bit channel.
        EXPECT_EQ(U32(wav, 28), 44100u * 2);
        EXPECT_EQ(U16(wav, 32), 2u);
        EXPECT_EQ(U16(wav, 34), 16u);
        EXPECT_EQ(Tag(wav, 36), "data");
        EXPECT_EQ(U32(wav, 40), 2 * s.samples.size());
        // Little-endian samples straight after the header.
        EXPECT_EQ(static_cast<int16_t>(U16(wav, 44 + 2 * (s.samples.size() / 2))),
                  s.samples[s.samples.size() / 2]);
    }
}

TEST(SoundSynth, LengthsFitWhatEachClipIsFor) {
    for (const SynthSound& s : Sounds()) {
        SCOPED_TRACE(s.path);
        if (s.path == "Game_beijing") {
            EXPECT_TRUE(s.loops);
            EXPECT_GE(Seconds(s), 8.0);
            EXPECT_LE(Seconds(s), 16.0);
        } else {
            EXPECT_FALSE(s.loops);
            EXPECT_GE(Seconds(s), 0.05) << "long enough to hear";
            EXPECT_LE(Seconds(s), 2.0) << "short enough not to drag";
        }
    }
}

TEST(SoundSynth, ClipsAreAudibleAndNeverClip) {
    for (const SynthSound& s : Sounds()) {
        SCOPED_TRACE(s.path);
        int peak = 0;
        double energy = 0;
        for (int16_t v : s.samples) {
            // Widened to int before abs, so -32768 gives 32768 instead of overflowing 16 bits.
            peak = std::max(peak, std::abs(static_cast<int>(v)));
            energy += static_cast<double>(v) * v;
        }
        const double rms = std::sqrt(energy / static_cast<double>(s.samples.size()));
        // The peak has to lie between about 9830 and 31128. The root mean square is checked too,
        // since a single loud sample would satisfy the peak alone.
        EXPECT_LT(peak, 32767 * 0.95) << "headroom below full scale";
        EXPECT_GT(peak, 32767 * 0.3) << "not near-silent";
        EXPECT_GT(rms, 1000) << "sound over the clip, not one spike";
    }
}

TEST(SoundSynth, OneShotsStartAndEndOnSilence) {
    for (const SynthSound& s : Sounds()) {
        if (s.loops)
            continue;
        SCOPED_TRACE(s.path);
        // A limit of 64 is about 0.2 percent of full scale, which leaves room for rounding in a
        // fade.
        EXPECT_LE(std::abs(s.samples.front()), 64) << "no click at the start";
        EXPECT_LE(std::abs(s.samples.back()), 64) << "no click at the end";
    }
}

TEST(SoundSynth, TheBackgroundTuneLoopsWithoutASeam) {
    const auto it =
        std::find_if(Sounds().begin(), Sounds().end(), [](const SynthSound& s) { return s.loops; });
    ASSERT_NE(it, Sounds().end());
    const std::vector<int16_t>& s = it->samples;
    // The allowed jump at the seam comes from the tune itself: if neighbouring samples differ by
    // up to 900, the wrap may differ by 900 as well.
    int largestStep = 0;
    for (size_t i = 1; i < s.size(); ++i)
        largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    // Wrapping from the last sample to the first is one more ordinary step.
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep);
    EXPECT_GT(std::abs(static_cast<int>(s.front())), 0) << "tails of the last bar sound on";
}

TEST(SoundSynth, RendersTheSameBytesEveryTime) {
    // Renders afresh, bypassing the cache, so state carried over from the first rendering would
    // show as a difference.
    const std::vector<SynthSound> again = app::tools::RenderSounds();
    ASSERT_EQ(again.size(), Sounds().size());
    for (size_t i = 0; i < again.size(); ++i) {
        SCOPED_TRACE(again[i].path);
        EXPECT_TRUE(again[i].samples == Sounds()[i].samples);
    }
}

TEST(SoundSynth, WritesFilesTheAudioLayerFindsWithTheirLengths) {
    // The same clips are written to two folders, so the files can be compared byte for byte while
    // the first set is also loaded.
    TempDir first("first"), second("second");
    std::string error;
    ASSERT_TRUE(app::tools::WriteSounds(first.Path() / "res", first.Path() / "pkg", error))
        << error;
    ASSERT_TRUE(app::tools::WriteSounds(second.Path() / "res", second.Path() / "pkg", error))
        << error;
    host::NullAudioBackend audio;
    for (const SynthSound& s : Sounds()) {
        SCOPED_TRACE(s.path);
        const char* store = s.store == app::tools::SoundStore::Package ? "pkg" : "res";
        const auto file = first.Path() / store / (s.path + ".wav");
        EXPECT_EQ(std::filesystem::file_size(file), 44 + 2 * s.samples.size());
        EXPECT_TRUE(ReadBytes(file) == ReadBytes(second.Path() / store / (s.path + ".wav")))
            << "two runs, same bytes";
        // Resources are found by file; package clips arrive as bytes.
        auto clip = s.store == app::tools::SoundStore::Package
                        ? audio.DecodeClip(s.path, ReadBytes(file))
                        : audio.LoadClip(first.Path() / store, s.path);
        ASSERT_TRUE(clip);
        // The tolerance of 0.0001 seconds is about four samples at 44100 per second.
        EXPECT_NEAR(clip->lengthSeconds, Seconds(s), 1e-4);
    }
}

TEST(SoundSynth, TheAudioManagersClipsGoToThePackage) {
    for (const SynthSound& s : Sounds()) {
        SCOPED_TRACE(s.path);
        const bool sound = s.path.starts_with("Sounds/");
        EXPECT_EQ(s.store,
                  sound ? app::tools::SoundStore::Resources : app::tools::SoundStore::Package);
    }
}

TEST(SoundSynth, AFolderThatCannotBeMadeIsAnError) {
    TempDir dir("blocked");
    std::filesystem::create_directories(dir.Path());
    // The temporary stream closes at the end of this statement, so a plain file named "Sounds" is
    // in place before the writer needs a folder of that name.
    std::ofstream(dir.Path() / "Sounds") << "a file where the folder should go";
    std::string error;
    EXPECT_FALSE(app::tools::WriteSounds(dir.Path(), dir.Path() / "pkg", error));
    EXPECT_NE(error.find("Sounds"), std::string::npos) << error;
}

}  // namespace
