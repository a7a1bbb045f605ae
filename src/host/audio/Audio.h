#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/core/Subscription.h"

namespace host {

class Runtime;

// A loaded sound. What the samples look like is the backend's business.
struct AudioClip {
    std::string name;
    std::filesystem::path file;
    float lengthSeconds = 0;
    std::shared_ptr<void> backendData;
};

// A bus that sources route through; its volume scales theirs.
struct AudioMixerGroup {
    std::string name = "Master";
    float volume = 1;  // linear 0..1
};

// Where sound actually goes. The desktop uses SDL_mixer; tests and headless
// runs without audio use the recording null backend.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // Finds "<resource path>.wav" or ".ogg" under the resources root; null
    // when there is no such file or it cannot be decoded.
    virtual std::shared_ptr<AudioClip> LoadClip(const std::filesystem::path& resourcesRoot,
                                                const std::string& resourcePath) = 0;
    // Decodes a WAV or OGG file's bytes (an asset loaded from a package); null
    // when they cannot be decoded. `name` names the clip.
    virtual std::shared_ptr<AudioClip> DecodeClip(const std::string& name,
                                                  std::span<const uint8_t> bytes) = 0;
    // A voice id (> 0), or 0 when nothing could be played.
    virtual int Play(const AudioClip& clip, float volume, float pitch, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    // A paused voice keeps its place and sounds again from there once
    // unpaused; while paused it does not count as playing.
    virtual void SetPaused(int voice, bool paused) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    // Advance time (for backends that simulate playback).
    virtual void Update(float /*unscaledDeltaTime*/) {}

    // Steps Update once a frame, in PostLateUpdate after the awaits resumed
    // there, while the backend lives; Runtime::SetAudioBackend calls it.
    void AttachTo(Runtime& runtime);

  private:
    Subscription frameHook_;
};

// Plays nothing, remembers everything: what tests and headless runs check.
class NullAudioBackend : public AudioBackend {
  public:
    struct Played {
        std::string clip;
        float volume;
        float pitch;
        bool loop;
    };

    std::shared_ptr<AudioClip> LoadClip(const std::filesystem::path& resourcesRoot,
                                        const std::string& resourcePath) override;
    std::shared_ptr<AudioClip> DecodeClip(const std::string& name,
                                          std::span<const uint8_t> bytes) override;
    int Play(const AudioClip& clip, float volume, float pitch, bool loop) override;
    void Stop(int voice) override;
    void SetPaused(int voice, bool paused) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;
    void Update(float unscaledDeltaTime) override;

    // What was played, oldest first: the last kHistoryKept plays at least,
    // never more than twice that, so a long run holds a bounded record.
    static constexpr size_t kHistoryKept = 512;
    const std::vector<Played>& History() const { return history_; }
    void ClearHistory() { history_.clear(); }

  private:
    struct Voice {
        int id;
        float remaining;  // seconds; looping voices never run out
        bool loop;
        bool paused = false;
    };
    std::vector<Played> history_;
    std::vector<Voice> voices_;
    int nextVoice_ = 1;
};

// Finds the file of a sound resource: "<root>/<path>.wav" or ".ogg".
std::filesystem::path FindSoundFile(const std::filesystem::path& resourcesRoot,
                                    const std::string& resourcePath);

}  // namespace host
