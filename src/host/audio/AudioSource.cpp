/*
 * Drives one main voice in the runtime's audio backend, where a voice_ of 0 means none. Play
 * resumes a paused voice or replaces the current one. One-shot ids are not kept, so Stop, Pause
 * and later volume changes do not reach them.
 */
#include "host/audio/AudioSource.h"

#include "host/core/Runtime.h"

namespace host {

float AudioSource::EffectiveVolume(float scale) const {
    if (mute_)
        return 0;
    const float group = mixerGroup ? mixerGroup->volume : 1.0f;
    return volume * scale * group;
}

void AudioSource::Play() {
    if (!clip)
        return;
    if (paused_ && voice_ != 0) {
        paused_ = false;
        // The public volume or the group's may have changed during the pause, so it is sent again
        // before sound resumes.
        Runtime().Audio().SetVolume(voice_, EffectiveVolume());
        Runtime().Audio().SetPaused(voice_, false);
        return;
    }
    Stop();
    voice_ = Runtime().Audio().Play(*clip, EffectiveVolume(), pitch, loop);
}

void AudioSource::Stop() {
    // Without a node the backend is not called, but the state is still cleared.
    if (voice_ != 0 && NodePtr())
        Runtime().Audio().Stop(voice_);
    voice_ = 0;
    paused_ = false;
}

void AudioSource::Pause() {
    if (voice_ == 0 || paused_ || !NodePtr())
        return;
    paused_ = true;
    Runtime().Audio().SetPaused(voice_, true);
}

bool AudioSource::IsPlaying() const {
    return voice_ != 0 && !paused_ && Runtime().Audio().IsPlaying(voice_);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    if (!IsActiveAndEnabled())
        return;
    Runtime().Audio().Play(oneShot, EffectiveVolume(volumeScale), pitch, false);
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    if (voice_ != 0)
        Runtime().Audio().SetVolume(voice_, EffectiveVolume());
}

void AudioSource::SetVolume(float v) {
    volume = v;
    if (voice_ != 0)
        Runtime().Audio().SetVolume(voice_, EffectiveVolume());
}

}  // namespace host
