/*
 * Keeps the sound, music and vibration switches and lets a play request through to the audio
 * manager only when its switch is on. Setters change the switch in memory first, then write it to
 * the stored preferences, so a missing store costs only persistence. The manager and the store are
 * looked up on every call and may be absent; that is logged and the step skipped. Install has to
 * run before the framework facade starts, since it hands over the factory that creates the
 * manager.
 */
#include "config/AudioStates.h"

#include <cmath>

#include "config/AudioManager.h"
#include "config/Haptics.h"
#include "framework/core/Nectra.h"
#include "framework/data/PlayerData.h"
#include "host/audio/AudioSource.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/device/Preferences.h"
#include "host/tween/Tweens.h"

namespace Tessora::Audio {

// NaN compares false with everything, so without its own test it would pass both range checks and
// be returned unchanged.
float ClampVolume(float v) {
    if (std::isnan(v) || v <= 0)
        return 0;
    if (v >= 1)
        return 1;
    return v;
}

AudioStates& AudioStates::Instance() {
    static AudioStates states;
    return states;
}

void AudioStates::Install() {
    Nectra::SetAudioManagerFactory(&AudioManager::Create);
    // The lambda captures nothing and fetches the shared instance at each call. For the money
    // sound the passed scale is dropped in favour of kMoneySoundScale.
    Data::PlayerData::SetSoundPlayer([](std::string_view name, float scale) {
        if (name == kMoneySound)
            Instance().PlayMoneySound();
        else
            Instance().PlaySfx(std::string(name), scale);
    });
}

void AudioStates::Reset() {
    soundOn = musicOn = vibrationOn = true;
    // A zero time stands for no pulse yet, so on a clock starting at 0 a channel is also refused
    // during the first 0.05 seconds.
    lastHaptic_.fill(0);
    clock_ = {};
}

double AudioStates::Now() const {
    if (clock_)
        return clock_();
    if (auto* runtime = host::Runtime::TryCurrent())
        return runtime->Time().realtimeSinceStartup;
    return 0;
}

AudioManager* AudioStates::Manager(std::string_view operation) {
    AudioManager* manager = AudioManager::Instance();
    if (!manager)
        host::log::Warning("Audio states: {} without an AudioManager; nothing is played",
                           operation);
    return manager;
}

host::Preferences* AudioStates::Store(std::string_view operation) {
    host::Preferences* store = Data::PlayerData::Preferences();
    if (!store)
        host::log::Warning("Audio states: {} without stored preferences; kept for this run only",
                           operation);
    return store;
}

void AudioStates::LoadStates() {
    host::Preferences* store = Store("loading the switches");
    if (!store)
        return;
    // A missing key reads as 1 and so as on; any other stored number, 2 for instance, reads as
    // off.
    soundOn = store->GetInt(kSoundKey, 1) == 1;
    musicOn = store->GetInt(kMusicKey, 1) == 1;
    vibrationOn = store->GetInt(kVibrationKey, 1) == 1;
}

void AudioStates::SetSound(bool on) {
    soundOn = on;
    if (auto* store = Store("storing the sound switch"))
        store->SetInt(kSoundKey, on ? 1 : 0);
}

void AudioStates::SetMusic(bool on) {
    // Has to be set before the calls below, because PlayMusicIfOn tests it.
    musicOn = on;
    if (auto* store = Store("storing the music switch"))
        store->SetInt(kMusicKey, on ? 1 : 0);
    if (on)
        PlayMusicIfOn(std::string(kBackgroundMusic));
    else
        PauseMusic();
}

void AudioStates::SetVibration(bool on) {
    vibrationOn = on;
    // Set before the feedback pulse below, so that the pulse is requested with haptics already
    // enabled.
    Haptics::enabled = on;
    if (auto* store = Store("storing the vibration switch"))
        store->SetInt(kVibrationKey, on ? 1 : 0);
    // Testing `on` first means that switching off never uses up the channel's gap.
    if (on && RateLimit(kVibrationFeedbackChannel))
        Haptics::Medium();
}

void AudioStates::PlayBackgroundMusic() {
    PlayMusicIfOn(std::string(kBackgroundMusic));
}

void AudioStates::PlayMusicIfOn(const std::string& name) {
    if (!musicOn)
        return;
    if (auto* manager = Manager("playing music"))
        manager->PlayMusic(name, true);
}

void AudioStates::StopMusic() {
    if (auto* manager = Manager("stopping music"))
        manager->StopMusic();
}

void AudioStates::PauseMusic() {
    // The clip stays; the next request for the same music goes on from here.
    if (auto* manager = Manager("pausing music"))
        manager->MusicSource()->Pause();
}

void AudioStates::PlaySfx(const std::string& name, float scale) {
    if (!soundOn)
        return;
    if (auto* manager = Manager("playing a sound"))
        manager->PlaySound(name, scale);
}

void AudioStates::PlayMoneySound() {
    PlaySfx(std::string(kMoneySound), kMoneySoundScale);
}

void AudioStates::SetSoundVolume(float v) {
    // Clamped once so that the applied and the stored volume agree: 2.5 is played and saved as 1.
    // It is stored even when no manager is there to apply it.
    const float volume = ClampVolume(v);
    if (auto* manager = Manager("setting the sound volume"))
        manager->SetSoundVolume(volume);
    if (auto* store = Store("storing the sound volume"))
        store->SetFloat(kSoundVolumeKey, volume);
}

void AudioStates::SetMusicVolume(float v) {
    const float volume = ClampVolume(v);
    if (auto* manager = Manager("setting the music volume"))
        manager->SetMusicVolume(volume);
    if (auto* store = Store("storing the music volume"))
        store->SetFloat(kMusicVolumeKey, volume);
}

// When music is off or the source is null, nothing fades and onDone is not called, so callers
// can't rely on it for cleanup.
void AudioStates::FadeMusic(host::AudioSource* source, float duration, float from, float to,
                            std::function<void(host::AudioSource*)> onDone) {
    if (!musicOn)
        return;
    if (!source) {
        host::log::Error("Audio states: fading music without a source; nothing fades");
        return;
    }
    if (!source->IsPlaying())
        source->Play();
    // The tween gets only a getter, the target and the duration, so the starting volume has to be
    // on the source beforehand.
    source->SetVolume(from);
    host::tweens::To<float>([source] { return source->volume; },
                            [source](float v) { source->SetVolume(v); }, to, duration)
        .SetEase(host::Ease::InOutSine)
        .SetTarget(source)
        .OnComplete([source, onDone = std::move(onDone)] {
            if (onDone)
                onDone(source);
        });
}

bool AudioStates::RateLimit(size_t channel) {
    if (channel >= lastHaptic_.size())
        return false;
    const double now = Now();
    // A refused call leaves the channel's time alone, so frequent calls can't push the next pulse
    // back. After a pulse at 10.00, a call at 10.04 is refused and one at 10.06 passes, as its gap
    // is measured from 10.00.
    if (now - lastHaptic_[channel] < kHapticMinGap)
        return false;
    lastHaptic_[channel] = now;
    return true;
}

}  // namespace Tessora::Audio
