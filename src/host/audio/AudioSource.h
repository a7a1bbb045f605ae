#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/audio/Audio.h"
#include "host/core/Component.h"

namespace host {

// Plays clips from a scene object: one main voice (Play / Stop, looping or
// not) plus any number of fire-and-forget one-shots.
class AudioSource : public Component {
  public:
    static constexpr std::string_view kTypeName = "AudioSource";
    std::string TypeName() const override { return std::string(kTypeName); }

    std::shared_ptr<AudioClip> clip;
    std::shared_ptr<AudioMixerGroup> mixerGroup;
    float volume = 1;
    float pitch = 1;
    bool loop = false;

    // Starts the clip from the beginning, or, when paused, goes on from where
    // it was paused.
    void Play();
    void Stop();
    void Pause();
    bool IsPaused() const { return paused_; }
    // False while paused.
    bool IsPlaying() const;
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1);
    bool Mute() const { return mute_; }
    void SetMute(bool mute);
    void SetVolume(float v);

  protected:
    void OnDisable() override { Stop(); }

  private:
    float EffectiveVolume(float scale = 1) const;
    int voice_ = 0;
    bool mute_ = false;
    bool paused_ = false;
};

}  // namespace host
