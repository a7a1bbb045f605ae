#pragma once

// The game's sounds, made from sine partials, envelopes and filtered noise at
// build time: nothing is copied from elsewhere. Output is deterministic (no
// clock, a fixed-seed noise source), so a rebuild writes the same bytes.
//
// Header-only so the build tool and its tests share one copy without another
// library target.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace app::tools {

inline constexpr int kSynthRate = 44100;  // mono, 16-bit PCM

// Where a clip ships: the built-in resources (the puzzle's sound service
// plays these by file) or the asset package (the audio manager loads these
// asynchronously through the resource manager).
enum class SoundStore { Resources, Package };

struct SynthSound {
    std::string path;  // path without extension: "Sounds/WinSound", "Game_money"
    bool loops = false;
    std::vector<int16_t> samples;
    SoundStore store = SoundStore::Resources;
};

namespace synth {

using Buffer = std::vector<double>;

inline constexpr double kPi = 3.14159265358979323846;

inline size_t SampleCount(double seconds) {
    return static_cast<size_t>(std::lround(seconds * kSynthRate));
}

inline double MidiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

struct Partial {
    double ratio;  // of the fundamental
    double gain;
};

struct Note {
    double start = 0;     // seconds
    double length = 0.2;  // seconds, release included
    double freq = 440;    // Hz
    double glideTo = 0;   // Hz at the end of the note; 0: no glide
    double gain = 0.5;
    double attack = 0.005;  // seconds of linear rise: no click at the start
    double decay = 4;       // exponential decay per second
    double release = 0.02;  // seconds of linear fade: no click at the end
    double vibratoHz = 0;
    double vibratoDepth = 0;  // semitones
    std::vector<Partial> partials = {{1, 1}};
};

// Index into `out` for a sample `at`; with wrap, what runs past the end comes
// in at the start, which is what makes a loop seamless.
inline bool Place(const Buffer& out, size_t& at, bool wrap) {
    if (at < out.size())
        return true;
    if (!wrap || out.empty())
        return false;
    at %= out.size();
    return true;
}

inline void AddNote(Buffer& out, const Note& n, bool wrap = false) {
    const size_t first = SampleCount(n.start);
    const size_t count = SampleCount(n.length);
    double phase = 0;  // cycles of the fundamental, kept in 0..1
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSynthRate;
        double f = n.freq;
        if (n.glideTo > 0)
            f = n.freq * std::pow(n.glideTo / n.freq, t / n.length);
        if (n.vibratoDepth > 0)
            f *= std::pow(2.0, n.vibratoDepth * std::sin(2 * kPi * n.vibratoHz * t) / 12.0);
        double env = std::exp(-n.decay * t);
        if (t < n.attack)
            env *= t / n.attack;
        const double left = n.length - t;
        if (left < n.release)
            env *= std::max(0.0, left / n.release);
        double v = 0;
        for (const Partial& p : n.partials) {
            if (p.ratio * f >= 0.45 * kSynthRate)
                continue;  // would alias
            // Upper partials die sooner, as on a struck or plucked instrument.
            const double fade = std::exp(-n.decay * (p.ratio - 1) * 0.5 * t);
            v += p.gain * fade * std::sin(2 * kPi * std::fmod(phase * p.ratio, 1.0));
        }
        phase += f / kSynthRate;
        phase -= std::floor(phase);
        size_t at = first + i;
        if (!Place(out, at, wrap))
            break;
        out[at] += n.gain * env * v;
    }
}

struct Hiss {
    double start = 0;
    double length = 0.05;
    double gain = 0.1;
    double attack = 0.001;
    double decay = 50;
    double release = 0.01;
    double highPassHz = 2000;  // removes rumble
    double lowPassHz = 9000;   // takes the edge off
    double lowPassToHz = 0;    // sweeps the low pass to this by the end; 0: fixed
    uint32_t seed = 1;
};

// Filtered noise from a fixed-seed generator: the same hiss on every build.
inline void AddHiss(Buffer& out, const Hiss& h, bool wrap = false) {
    const size_t first = SampleCount(h.start);
    const size_t count = SampleCount(h.length);
    uint32_t state = h.seed;
    double low = 0, lowForHigh = 0;
    const double highA = 1 - std::exp(-2 * kPi * h.highPassHz / kSynthRate);
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSynthRate;
        state = state * 1664525u + 1013904223u;
        const double white =
            static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2 - 1;
        const double cutoff =
            h.lowPassToHz > 0 ? h.lowPassHz * std::pow(h.lowPassToHz / h.lowPassHz, t / h.length)
                              : h.lowPassHz;
        low += (1 - std::exp(-2 * kPi * cutoff / kSynthRate)) * (white - low);
        lowForHigh += highA * (low - lowForHigh);
        const double band = low - lowForHigh;
        double env = std::exp(-h.decay * t);
        if (t < h.attack)
            env *= t / h.attack;
        const double left = h.length - t;
        if (left < h.release)
            env *= std::max(0.0, left / h.release);
        size_t at = first + i;
        if (!Place(out, at, wrap))
            break;
        out[at] += h.gain * env * band;
    }
}

// Scales to the given peak (well below full scale: no clipping, headroom for
// several sounds at once) and converts to 16-bit.
inline std::vector<int16_t> ToPcm(const Buffer& in, double peak) {
    double max = 0;
    for (double v : in)
        max = std::max(max, std::abs(v));
    const double scale = max > 0 ? peak / max : 0;
    std::vector<int16_t> out(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const long s = std::lround(in[i] * scale * 32767.0);
        out[i] = static_cast<int16_t>(std::clamp(s, -32767L, 32767L));
    }
    return out;
}

// A one-shot must end on silence even if a note was cut at the end.
inline void FadeOutTail(Buffer& b, double seconds) {
    const size_t n = std::min(b.size(), SampleCount(seconds));
    for (size_t i = 0; i < n; ++i)
        b[b.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(n);
}

inline const std::vector<Partial> kBell = {{1, 1}, {2, 0.35}, {3, 0.12}, {4.2, 0.05}};
inline const std::vector<Partial> kSoft = {{1, 1}, {2, 0.25}, {3, 0.08}};
inline const std::vector<Partial> kTriangle = {{1, 1}, {3, 0.11}, {5, 0.04}};
inline const std::vector<Partial> kMallet = {{1, 1}, {2, 0.1}, {4, 0.12}};

// A light pop that drops in pitch: a tap that landed.
inline Buffer ButtonClicked() {
    Buffer b(SampleCount(0.12));
    AddNote(b, {.length = 0.12,
                .freq = 1320,
                .glideTo = 880,
                .gain = 0.8,
                .attack = 0.002,
                .decay = 30,
                .partials = kSoft});
    AddHiss(b, {.length = 0.008,
                .gain = 0.15,
                .decay = 300,
                .release = 0.003,
                .highPassHz = 2000,
                .lowPassHz = 8000,
                .seed = 11});
    return b;
}

// A short rising "bloop" for each hop between seats.
inline Buffer PassengerMove() {
    Buffer b(SampleCount(0.16));
    AddNote(b, {.length = 0.16,
                .freq = MidiHz(72),
                .glideTo = MidiHz(79),
                .gain = 0.8,
                .attack = 0.004,
                .decay = 14,
                .release = 0.03,
                .partials = kSoft});
    return b;
}

// A bright C major arpeggio settling into its chord, with a sparkle on top.
inline Buffer Win() {
    Buffer b(SampleCount(1.6));
    const int arpeggio[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) {
        AddNote(b, {.start = 0.09 * i,
                    .length = 0.5,
                    .freq = MidiHz(arpeggio[i]),
                    .gain = 0.5,
                    .decay = 5,
                    .release = 0.05,
                    .partials = kBell});
    }
    AddNote(b, {.start = 0.27,
                .length = 1.33,
                .freq = MidiHz(84),
                .gain = 0.5,
                .decay = 2.2,
                .release = 0.2,
                .partials = kBell});
    for (int note : {72, 76, 79}) {
        AddNote(b, {.start = 0.36,
                    .length = 1.24,
                    .freq = MidiHz(note),
                    .gain = 0.3,
                    .attack = 0.02,
                    .decay = 2,
                    .release = 0.25,
                    .partials = kBell});
    }
    const int sparkle[] = {88, 91, 96};
    for (int i = 0; i < 3; ++i) {
        AddNote(b, {.start = 0.45 + 0.09 * i,
                    .length = 0.6,
                    .freq = MidiHz(sparkle[i]),
                    .gain = 0.25 - 0.05 * i,
                    .decay = 6,
                    .release = 0.05,
                    .partials = kBell});
    }
    FadeOutTail(b, 0.01);
    return b;
}

// Three falling steps and a sagging last note: gentle, not harsh.
inline Buffer Lose() {
    Buffer b(SampleCount(1.4));
    const int steps[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i) {
        AddNote(b, {.start = 0.26 * i,
                    .length = 0.3,
                    .freq = MidiHz(steps[i]),
                    .gain = 0.6,
                    .attack = 0.01,
                    .decay = 3,
                    .release = 0.05,
                    .partials = kTriangle});
    }
    AddNote(b, {.start = 0.78,
                .length = 0.62,
                .freq = MidiHz(64),
                .glideTo = MidiHz(63.3),
                .gain = 0.6,
                .attack = 0.01,
                .decay = 2.5,
                .release = 0.15,
                .vibratoHz = 5.5,
                .vibratoDepth = 0.25,
                .partials = kTriangle});
    AddNote(b, {.start = 0.78,
                .length = 0.62,
                .freq = MidiHz(52),
                .glideTo = MidiHz(51.3),
                .gain = 0.25,
                .attack = 0.02,
                .decay = 2.5,
                .release = 0.15,
                .partials = kTriangle});
    FadeOutTail(b, 0.01);
    return b;
}

// A soft engine rising in pitch under a widening whoosh: driving off.
inline Buffer VehicleLeaving() {
    Buffer b(SampleCount(0.9));
    AddNote(b, {.length = 0.9,
                .freq = 98,
                .glideTo = 196,
                .gain = 0.5,
                .attack = 0.08,
                .decay = 1.5,
                .release = 0.25,
                .partials = {{1, 1}, {2, 0.35}, {3, 0.15}, {4, 0.07}}});
    AddHiss(b, {.start = 0.05,
                .length = 0.85,
                .gain = 0.9,
                .attack = 0.3,
                .decay = 2,
                .release = 0.3,
                .highPassHz = 300,
                .lowPassHz = 800,
                .lowPassToHz = 4000,
                .seed = 7});
    FadeOutTail(b, 0.01);
    return b;
}

// A wooden tick with a glassy overtone, for framework buttons.
inline Buffer GameButton() {
    Buffer b(SampleCount(0.1));
    AddNote(b, {.length = 0.1,
                .freq = MidiHz(81),
                .gain = 0.7,
                .attack = 0.002,
                .decay = 40,
                .partials = {{1, 1}, {2, 0.3}, {4, 0.1}}});
    AddNote(b, {.length = 0.1, .freq = MidiHz(93), .gain = 0.2, .attack = 0.002, .decay = 60});
    return b;
}

// Two low, hollow "bonk"s falling a third: "not now".
inline Buffer GameButtonError() {
    Buffer b(SampleCount(0.32));
    const int notes[] = {57, 53};
    for (int i = 0; i < 2; ++i) {
        AddNote(b, {.start = 0.16 * i,
                    .length = 0.15,
                    .freq = MidiHz(notes[i]),
                    .gain = 0.6,
                    .attack = 0.004,
                    .decay = 8,
                    .release = 0.03,
                    .partials = {{1, 1}, {3, 0.3}, {5, 0.12}, {7, 0.05}}});
    }
    return b;
}

// A coin: a quick grace note up a fourth into a ringing bell.
inline Buffer GameMoney() {
    Buffer b(SampleCount(0.5));
    AddNote(b, {.length = 0.08,
                .freq = MidiHz(83),
                .gain = 0.5,
                .attack = 0.002,
                .decay = 10,
                .partials = kBell});
    AddNote(b, {.start = 0.07,
                .length = 0.43,
                .freq = MidiHz(88),
                .gain = 0.6,
                .attack = 0.002,
                .decay = 6,
                .release = 0.05,
                .partials = kBell});
    FadeOutTail(b, 0.01);
    return b;
}

// Eight bars at 150 beats a minute (12.8 s): C G Am F C G F G, with pad, bass,
// a soft kick, off-beat hats and a mallet tune. Every part is mixed with wrap,
// so the tails of the last bar sound over the first and the loop has no seam.
inline constexpr double kBeat = 0.4;
inline constexpr int kBars = 8;

inline Buffer Background() {
    Buffer b(SampleCount(kBars * 4 * kBeat));
    const double bar = 4 * kBeat, eighth = kBeat / 2;
    struct Chord {
        int bass;
        int pad[3];
    };
    const Chord C{48, {60, 64, 67}}, G{43, {59, 62, 67}}, Am{45, {57, 60, 64}}, F{41, {57, 60, 65}};
    const Chord progression[kBars] = {C, G, Am, F, C, G, F, G};
    // Eighth notes per bar; -1 is a rest (the previous note rings on).
    const int tune[kBars][8] = {
        {76, -1, 79, -1, 81, 79, 76, -1}, {74, -1, 79, -1, 74, 71, 74, -1},
        {72, -1, 76, -1, 81, -1, 79, 76}, {77, -1, 76, 72, 69, -1, 72, -1},
        {76, 79, 84, -1, 83, 79, 76, -1}, {74, -1, 79, 83, 86, -1, 83, -1},
        {81, -1, 77, -1, 72, 74, 77, -1}, {79, -1, 74, -1, 71, -1, 74, -1},
    };
    uint32_t hatSeed = 101;
    for (int i = 0; i < kBars; ++i) {
        const double at = i * bar;
        const Chord& chord = progression[i];
        for (int note : chord.pad) {
            AddNote(b,
                    {.start = at,
                     .length = bar,
                     .freq = MidiHz(note),
                     .gain = 0.09,
                     .attack = 0.25,
                     .decay = 0.5,
                     .release = 0.3,
                     .partials = {{1, 1}, {2, 0.15}}},
                    true);
        }
        for (int half = 0; half < 2; ++half) {
            AddNote(b,
                    {.start = at + half * 2 * kBeat,
                     .length = 0.75,
                     .freq = MidiHz(chord.bass + (half ? 7 : 0)),
                     .gain = 0.45,
                     .attack = 0.01,
                     .decay = 3,
                     .release = 0.1,
                     .partials = {{1, 1}, {2, 0.4}, {3, 0.1}}},
                    true);
            AddNote(b,
                    {.start = at + half * 2 * kBeat,
                     .length = 0.14,
                     .freq = 120,
                     .glideTo = 45,
                     .gain = 0.35,
                     .attack = 0.002,
                     .decay = 18,
                     .release = 0.03},
                    true);
        }
        for (int e = 0; e < 8; ++e) {
            if (e % 2 == 1) {
                AddHiss(b,
                        {.start = at + e * eighth,
                         .length = 0.05,
                         .gain = 0.12,
                         .decay = 60,
                         .release = 0.01,
                         .highPassHz = 6000,
                         .lowPassHz = 12000,
                         .seed = hatSeed++},
                        true);
            }
            const int note = tune[i][e];
            if (note < 0)
                continue;
            const bool held = e < 7 && tune[i][e + 1] < 0;
            AddNote(b,
                    {.start = at + e * eighth,
                     .length = eighth * (held ? 2 : 1) + 0.15,
                     .freq = MidiHz(note),
                     .gain = 0.28,
                     .attack = 0.003,
                     .decay = 5,
                     .release = 0.05,
                     .partials = kMallet},
                    true);
        }
    }
    return b;
}

struct Recipe {
    const char* path;
    bool loops;
    double peak;  // of full scale
    Buffer (*render)();
    SoundStore store = SoundStore::Resources;
};

inline const std::vector<Recipe>& Recipes() {
    static const std::vector<Recipe> recipes = {
        {"Sounds/ButtonClickedSound", false, 0.7, ButtonClicked},
        {"Sounds/PassengerMoveSound", false, 0.7, PassengerMove},
        {"Sounds/WinSound", false, 0.7, Win},
        {"Sounds/LoseSound", false, 0.7, Lose},
        {"Sounds/VehicleLeavingSound", false, 0.7, VehicleLeaving},
        {"Game_beijing", true, 0.6, Background, SoundStore::Package},
        {"Game_button", false, 0.7, GameButton, SoundStore::Package},
        {"Game_btnError", false, 0.7, GameButtonError, SoundStore::Package},
        {"Game_money", false, 0.7, GameMoney, SoundStore::Package},
    };
    return recipes;
}

inline void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xff));
}

}  // namespace synth

// Every sound the game ships, rendered.
inline std::vector<SynthSound> RenderSounds() {
    std::vector<SynthSound> sounds;
    for (const synth::Recipe& r : synth::Recipes())
        sounds.push_back({r.path, r.loops, synth::ToPcm(r.render(), r.peak), r.store});
    return sounds;
}

// A canonical 44-byte-header PCM WAV, mono 16-bit, little-endian.
inline std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int rate = kSynthRate) {
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    // push_back rather than insert: g++ 12 warns falsely on a 4-byte insert.
    auto text = [&](const char* s) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(s[i]));
    };
    text("RIFF");
    synth::PutU32(out, 36 + dataBytes);
    text("WAVE");
    text("fmt ");
    synth::PutU32(out, 16);  // fmt chunk size
    synth::PutU16(out, 1);   // PCM
    synth::PutU16(out, 1);   // mono
    synth::PutU32(out, static_cast<uint32_t>(rate));
    synth::PutU32(out, static_cast<uint32_t>(rate) * 2);  // byte rate
    synth::PutU16(out, 2);                                // block align
    synth::PutU16(out, 16);                               // bits per sample
    text("data");
    synth::PutU32(out, dataBytes);
    for (int16_t s : samples)
        synth::PutU16(out, static_cast<uint16_t>(s));
    return out;
}

// Writes "<root>/<path>.wav" for every sound, the root being the resources or
// the package folder by the sound's store. False, with `error` set, when a
// file cannot be written.
inline bool WriteSounds(const std::filesystem::path& resourcesRoot,
                        const std::filesystem::path& packageRoot, std::string& error) {
    for (const SynthSound& sound : RenderSounds()) {
        const std::filesystem::path& root =
            sound.store == SoundStore::Package ? packageRoot : resourcesRoot;
        const std::filesystem::path file = root / (sound.path + ".wav");
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) {
            error = "cannot create " + file.parent_path().string() + ": " + ec.message();
            return false;
        }
        const std::vector<uint8_t> bytes = EncodeWav(sound.samples);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = "cannot write " + file.string();
            return false;
        }
    }
    return true;
}

}  // namespace app::tools
