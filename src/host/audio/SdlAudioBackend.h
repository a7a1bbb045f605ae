#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/audio/Audio.h"

namespace host {

// Sound through SDL_mixer. Each voice is one mixer channel: a voice takes the
// first free channel and keeps it until it ends or is stopped. The device runs
// at 44.1 kHz, 16-bit stereo whatever the hardware wants (SDL converts), so
// every clip is held in that one format.
//
// Pitch other than 1 plays a resampled copy of the clip (made on first use,
// kept with the clip), so it changes speed and length together, as on a
// tape; pitch 0 or below plays at pitch 1.
class SdlAudioBackend : public AudioBackend {
    // Only Open() makes one, so a backend always has an open device.
    struct Key {
        explicit Key() = default;
    };
    struct Device;

  public:
    struct Options {
        // SDL's dummy driver: sound is mixed in real time but goes nowhere.
        // Headless runs and tests use it so they never need a sound card.
        bool dummyDriver = false;
        int channels = 32;  // voices that can sound at once
    };

    // Opens the audio device. Null, with a warning logged, when audio cannot
    // start (no device, or SDL_mixer already open elsewhere): the caller then
    // keeps the null backend and the game runs silent.
    static std::unique_ptr<SdlAudioBackend> Open(const Options& options);

    SdlAudioBackend(Key, std::unique_ptr<Device> device, int channels);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // Decodes the whole clip now (".wav" or ".ogg"); null when the file is
    // missing or cannot be decoded (the latter is logged).
    std::shared_ptr<AudioClip> LoadClip(const std::filesystem::path& resourcesRoot,
                                        const std::string& resourcePath) override;
    std::shared_ptr<AudioClip> DecodeClip(const std::string& name,
                                          std::span<const uint8_t> bytes) override;
    // 0 when the clip was not loaded by this backend or every channel is busy.
    int Play(const AudioClip& clip, float volume, float pitch, bool loop) override;
    void SetPaused(int voice, bool paused) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;

    int Channels() const { return static_cast<int>(channelVoice_.size()); }
    // The volume the mixer holds for a sounding voice, 0..1 in 1/128 steps;
    // negative when the voice is not sounding.
    float VoiceVolume(int voice) const;
    // The driver SDL picked ("pulseaudio", "alsa", "dummy", ...).
    std::string DriverName() const;

  private:
    int ChannelOf(int voice) const;
    int OldestOneShotChannel() const;

    std::unique_ptr<Device> device_;
    // Which voice each channel last started; a finished voice's channel may
    // already carry a newer voice, so ids are never reused.
    std::vector<int> channelVoice_;
    std::vector<bool> channelLoops_;  // per channel: its voice loops
    int nextVoice_ = 1;
};

}  // namespace host
