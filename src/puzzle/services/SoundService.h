#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "host/core/Object.h"
#include "puzzle/services/ISoundService.h"

namespace host {
struct AudioClip;
class AudioSource;
class Node;
class Preferences;
class Runtime;
}  // namespace host

namespace Core::Services::GamePlay {

// The persistent scene object the puzzle sounds play from.
class SoundServiceContainer {
  public:
    static constexpr const char* kName = "SoundServiceContainer";
    static constexpr float kVolume = 0.5f;

    SoundServiceContainer() = delete;
    static constexpr const char* kMixerPath = "Sounds/AudioMixer";

    // A root node with one audio source routed to the mixer group of
    // "Sounds/AudioMixer", volume 0.5, kept across scene loads.
    static host::Node* Create(host::Runtime& runtime, const std::filesystem::path& resourcesRoot);
};

class SoundService : public ISoundService {
  public:
    static constexpr const char* kSoundEnabledKey = "SoundEnabled";
    static constexpr const char* kHapticEnabledKey = "HapticEnabled";
    static constexpr float kVolumeScale = 0.5f;

    // Loads "Sounds/<SoundType name>" for every sound type, keeping the ones
    // found, and reads both switches from the preferences.
    SoundService(host::Node* host, host::Preferences& preferences,
                 const std::filesystem::path& resourcesRoot);

    void PlaySound(SoundType sound) override;
    bool IsSoundEnabled() const override { return soundEnabled_; }
    void SetSoundEnabled(bool enabled) override;
    void SetHapticsEnabled(bool enabled) override;

    bool HasClip(SoundType sound) const;
    host::Node* Host() const;

  private:
    std::map<std::string, std::shared_ptr<host::AudioClip>, std::less<>> clips_;
    host::Weak<host::Node> host_;
    host::Weak<host::AudioSource> source_;
    host::Preferences& preferences_;
    bool soundEnabled_ = true;
};

}  // namespace Core::Services::GamePlay
