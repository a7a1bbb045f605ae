/*
 * Finds sound files and simulates their playback without making a sound. LoadClip and DecodeClip
 * produce a clip with a length, Play records it and opens a voice, and Update counts that voice
 * down until it is dropped. AttachTo drives Update from the frame loop with unscaled time, so the
 * game's time scale does not stretch a sound. A voice that does not loop plays on until Update
 * runs it out or Stop removes it.
 */
#include "host/audio/Audio.h"

#include <algorithm>
#include <fstream>
#include <string_view>

#include "host/core/Runtime.h"

namespace host {

namespace {

// Reads the play length from a PCM WAV header; 1 s when it cannot tell, which
// is plenty for "is it still playing" in a simulation.
float WavLengthSeconds(std::span<const uint8_t> header) {
    // The fixed offsets below fit the plain 44-byte header, where the data chunk directly follows
    // a 16-byte format chunk.
    if (header.size() < 44)
        return 1.0f;
    // WAV numbers are little-endian; building them from bytes works on any host and at any
    // alignment.
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(header[at]) | static_cast<uint32_t>(header[at + 1]) << 8 |
               static_cast<uint32_t>(header[at + 2]) << 16 |
               static_cast<uint32_t>(header[at + 3]) << 24;
    };
    auto tag = [&](size_t at) {
        return std::string_view(reinterpret_cast<const char*>(header.data()) + at, 4);
    };
    if (tag(0) != "RIFF" || tag(8) != "WAVE")
        return 1.0f;
    const uint32_t byteRate = u32(28);
    const uint32_t dataBytes = u32(40);
    // Example: 352800 data bytes at 176400 bytes per second give 2 s. A zero rate gives 1 s
    // instead of a division by zero.
    return byteRate > 0 ? static_cast<float>(dataBytes) / static_cast<float>(byteRate) : 1.0f;
}

float WavFileLengthSeconds(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    uint8_t header[44] = {};
    // A file shorter than the header fails this read and gets the 1 s default.
    if (!in.read(reinterpret_cast<char*>(header), sizeof header))
        return 1.0f;
    return WavLengthSeconds(header);
}

bool LooksLikeSound(std::span<const uint8_t> bytes) {
    auto starts = [&](std::string_view tag) {
        // The size is compared first, so short input is never read past its end.
        return bytes.size() >= tag.size() &&
               std::equal(tag.begin(), tag.end(), bytes.begin(),
                          [](char c, uint8_t b) { return static_cast<uint8_t>(c) == b; });
    };
    return (starts("RIFF") && bytes.size() >= 12) || starts("OggS");
}

}  // namespace

std::filesystem::path FindSoundFile(const std::filesystem::path& resourcesRoot,
                                    const std::string& resourcePath) {
    // Refuses two dots anywhere, even inside a name such as "a..b"; LoadClip turns the empty path
    // into null.
    if (resourcePath.find("..") != std::string::npos)
        return {};
    // The order matters: when both files exist, the .wav wins. The extension is appended, not
    // replaced, so "hit.v2" becomes "hit.v2.wav".
    for (const char* ext : {".wav", ".ogg"}) {
        std::filesystem::path candidate = resourcesRoot / (resourcePath + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec))
            return candidate;
    }
    return {};
}

std::shared_ptr<AudioClip> NullAudioBackend::LoadClip(const std::filesystem::path& resourcesRoot,
                                                      const std::string& resourcePath) {
    std::filesystem::path file = FindSoundFile(resourcesRoot, resourcePath);
    if (file.empty())
        return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::filesystem::path(resourcePath).filename().string();
    clip->file = file;
    clip->lengthSeconds = file.extension() == ".wav" ? WavFileLengthSeconds(file) : 1.0f;
    return clip;
}

std::shared_ptr<AudioClip> NullAudioBackend::DecodeClip(const std::string& name,
                                                        std::span<const uint8_t> bytes) {
    if (!LooksLikeSound(bytes))
        return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    // OGG bytes lack the RIFF tag and so get 1 s, as in LoadClip.
    clip->lengthSeconds = WavLengthSeconds(bytes);
    return clip;
}

int NullAudioBackend::Play(const AudioClip& clip, float volume, float pitch, bool loop) {
    // Trims in bulk: at 1024 records the oldest 512 go, so most plays move nothing.
    if (history_.size() >= 2 * kHistoryKept)
        history_.erase(history_.begin(), history_.end() - kHistoryKept);
    history_.push_back({clip.name, volume, pitch, loop});
    // Pitch changes the speed: a 3 s clip at pitch 2 lasts 1.5 s. Zero or negative pitch keeps the
    // clip's own length.
    const float length = pitch > 0 ? clip.lengthSeconds / pitch : clip.lengthSeconds;
    voices_.push_back({nextVoice_, length, loop});
    return nextVoice_++;
}

void NullAudioBackend::Stop(int voice) {
    std::erase_if(voices_, [&](const Voice& v) { return v.id == voice; });
}

void NullAudioBackend::SetPaused(int voice, bool paused) {
    for (auto& v : voices_)
        if (v.id == voice)
            v.paused = paused;
}

void NullAudioBackend::SetVolume(int, float) {}

bool NullAudioBackend::IsPlaying(int voice) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.id == voice && !v.paused; });
}

void AudioBackend::AttachTo(Runtime& runtime) {
    frameHook_ = runtime.AddPhaseHook(
        Phase::PostLateUpdate, [this, &runtime] { Update(runtime.Time().unscaledDeltaTime); },
        HookPosition::AfterPhaseWork);
}

void NullAudioBackend::Update(float unscaledDeltaTime) {
    for (auto& v : voices_) {
        // Paused voices keep their remaining time and so go on from there.
        if (!v.loop && !v.paused)
            v.remaining -= unscaledDeltaTime;
    }
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.remaining <= 0; });
}

}  // namespace host
