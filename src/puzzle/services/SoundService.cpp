/*
 * Loads the puzzle's sound clips, plays them as one-shots through one audio source, and keeps the
 * sound and haptics switches in step with the preferences. A node from Create carries the audio
 * source that the constructor looks for. The constructor also fills the clip map that PlaySound
 * and HasClip search by sound name.
 */
#include "puzzle/services/SoundService.h"

#include "config/Haptics.h"
#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/audio/MixerGroupLoader.h"
#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/device/Preferences.h"

namespace Core::Services::GamePlay {

host::Node* SoundServiceContainer::Create(host::Runtime& runtime,
                                          const std::filesystem::path& resourcesRoot) {
    host::Node* node = runtime.CreateNode(kName);
    node->SetPersistent(true);
    auto* source = node->AddComponent<host::AudioSource>();
    source->mixerGroup = host::LoadMixerGroup(resourcesRoot, kMixerPath);
    source->volume = kVolume;
    return node;
}

SoundService::SoundService(host::Node* host, host::Preferences& preferences,
                           const std::filesystem::path& resourcesRoot)
    : host_(host), preferences_(preferences) {
    if (host)
        source_ = host->GetComponent<host::AudioSource>();
    // A missing key counts as on. Of the stored values only 1 means on, so 2 reads as off just
    // like 0.
    soundEnabled_ = preferences_.GetInt(kSoundEnabledKey, 1) == 1;
    if (host) {
        host::AudioBackend& audio = host->Runtime().Audio();
        for (SoundType sound : kAllSoundTypes) {
            const std::string name(ToString(sound));
            if (auto clip = audio.LoadClip(resourcesRoot, "Sounds/" + name))
                clips_.emplace(name, std::move(clip));
        }
    }
    // This switch is a shared static, not a member, so it is set even when there is no host node.
    Tessora::Audio::Haptics::enabled = preferences_.GetInt(kHapticEnabledKey, 1) == 1;
}

void SoundService::PlaySound(SoundType sound) {
    if (!soundEnabled_)
        return;
    const std::string_view name = ToString(sound);
    auto it = clips_.find(name);
    // A sound whose clip failed to load, or any sound when the service was built without a host,
    // ends here.
    if (it == clips_.end()) {
        host::log::Error("The {} is not present in the dictionary", name);
        return;
    }
    // The source is held weakly. Once it is gone, the sound is dropped without a log line.
    if (host::AudioSource* source = source_.Get())
        source->PlayOneShot(*it->second, kVolumeScale);
}

void SoundService::SetSoundEnabled(bool enabled) {
    soundEnabled_ = enabled;
    preferences_.SetInt(kSoundEnabledKey, enabled ? 1 : 0);
}

void SoundService::SetHapticsEnabled(bool enabled) {
    Tessora::Audio::Haptics::enabled = enabled;
    preferences_.SetInt(kHapticEnabledKey, enabled ? 1 : 0);
}

bool SoundService::HasClip(SoundType sound) const {
    return clips_.find(ToString(sound)) != clips_.end();
}

host::Node* SoundService::Host() const {
    return host_.Get();
}

}  // namespace Core::Services::GamePlay
