/*
 * Plays music, ambience and short sounds from clips that are loaded on demand and cached by path.
 * A play call starts a coroutine and returns at once; the coroutine waits for its clip and then
 * sets up an audio source. Music, ambience and stoppable sounds have one fixed source each, while
 * other sounds take theirs from a pool and give it back when they end. A wait can outlast the
 * manager, so coroutines hold a weak reference to `alive_` and test it before they touch a member
 * again.
 */
#include "config/AudioManager.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <utility>

#include "framework/res/ResManager.h"
#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/core/Await.h"
#include "host/core/Cancellation.h"
#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"

namespace Tessora::Audio {

namespace {

// Clips are assets of the package: the resource manager reads them on its
// worker, and the audio backend decodes the bytes on the main thread.
host::Task<AudioManager::Clip> LoadFromPackage(host::Runtime* runtime, std::string path) {
    Res::ResManager* res = Res::ResManager::Instance();
    if (!res) {
        host::log::Error("Audio: no resource manager to load '{}' from; nothing is played", path);
        co_return nullptr;
    }
    const Res::AssetPtr asset = co_await res->LoadAsync(path);
    // Returned without a message, since GetAudioClip reports an empty result for the path.
    if (!asset)
        co_return nullptr;
    const std::string name = std::filesystem::path(path).filename().string();
    co_return runtime->Audio().DecodeClip(name, asset->bytes);
}

// The loader keeps a plain pointer to the runtime, so the runtime has to outlive each load made
// with it.
AudioManager::ClipLoader PackageLoader(host::Runtime& runtime) {
    host::Runtime* rt = &runtime;
    return [rt](std::string path) { return LoadFromPackage(rt, std::move(path)); };
}

}  // namespace

// Coroutines take only weak references to `alive_`, so these expire when the manager is destroyed.
// An empty loader is replaced by the one that reads from the package.
AudioManager::AudioManager(host::Runtime& runtime, ClipLoader loader)
    : runtime_(runtime),
      loader_(loader ? std::move(loader) : PackageLoader(runtime)),
      alive_(std::make_shared<AudioManager*>(this)) {}

AudioManager::~AudioManager() = default;

std::unique_ptr<Manager> AudioManager::Create(host::Runtime& runtime) {
    return std::make_unique<AudioManager>(runtime);
}

// Made on first use and then reused. The three fixed sources are created together with the node,
// so the getters below call this first and can then return their pointer.
host::Node* AudioManager::Root() {
    if (root_)
        return root_;
    root_ = runtime_.CreateNode(std::string(kNodeName));
    root_->SetPersistent(true);
    music_ = root_->AddComponent<host::AudioSource>();
    ambience_ = root_->AddComponent<host::AudioSource>();
    stoppable_ = root_->AddComponent<host::AudioSource>();
    return root_;
}

host::AudioSource* AudioManager::MusicSource() {
    Root();
    return music_;
}

host::AudioSource* AudioManager::AmbienceSource() {
    Root();
    return ambience_;
}

host::AudioSource* AudioManager::StoppableSource() {
    Root();
    return stoppable_;
}

// A path that was never asked for and one with nothing playing both give 0.
int AudioManager::InstanceCount(const std::string& path) const {
    auto it = instances_.find(path);
    return it == instances_.end() ? 0 : it->second;
}

// The path is taken by value because a reference could dangle once the coroutine is suspended.
// Failed loads are not cached, so the next request for the path tries again.
host::Task<AudioManager::Clip> AudioManager::GetAudioClip(std::string path) {
    if (auto it = clips_.find(path); it != clips_.end())
        co_return it->second;
    std::weak_ptr<AudioManager*> alive = alive_;
    Clip clip = co_await loader_(path);
    // The manager is gone, so the cache must not be touched; the clip is still handed to the
    // waiting coroutine.
    if (alive.expired())
        co_return clip;
    if (!clip) {
        host::log::Error("Audio: no clip at '{}'; nothing is played for it", path);
        co_return nullptr;
    }
    // Another load of the same path may have finished first; keep that one.
    auto [it, inserted] = clips_.try_emplace(path, std::move(clip));
    co_return it->second;
}

// Turns each failure into a null clip, so the sequences need only one test. A cancellation passes
// without a message, while other exceptions are logged. `kind` and `whatNext` serve only as
// wording for that message.
host::Task<AudioManager::Clip> AudioManager::LoadClip(std::string path, std::string kind,
                                                      std::string whatNext) {
    std::weak_ptr<AudioManager*> alive = alive_;
    try {
        Clip clip = co_await GetAudioClip(path);
        co_return clip;
    } catch (const host::OperationCanceled&) {
    } catch (const std::exception& e) {
        if (!alive.expired())
            host::log::Error("Audio: loading {} '{}' failed: {}; {}", kind, path, e.what(),
                             whatNext);
    }
    co_return nullptr;
}

// --- music ---

void AudioManager::PlayMusic(const std::string& path, bool loop) {
    // Remembered even while music is blocked, so that MuteMusic can ask for this track again
    // later.
    requestedMusic = path;
    if (musicBlocked)
        return;
    // Each call takes a new number, and a sequence whose number is no longer the latest gives up
    // after its load.
    MusicSequence(path, loop, ++musicRequest_).Forget();
}

host::Task<void> AudioManager::MusicSequence(std::string path, bool loop, uint64_t request) {
    host::AudioSource* source = MusicSource();
    // The wanted track is already in the source, so nothing is loaded. Say A is loaded, B is
    // requested as number 2 and A again as number 3: the volume that B's request set to 0 is
    // restored here, and B's load later finds 2 instead of 3 and stops.
    if (path == loadedMusic && source->clip) {
        if (!source->IsPlaying())
            source->Play();
        source->SetVolume(musicVolume);
        co_return;
    }
    // The old track is silenced, not stopped, while the new clip loads. If the load fails, the
    // last line of this method brings the old track back at its volume.
    source->SetVolume(0);
    std::weak_ptr<AudioManager*> alive = alive_;
    const Clip clip = co_await LoadClip(path, "music", "the music stays as it was");
    if (alive.expired())
        co_return;
    // A newer request owns the source now; this late load changes nothing.
    if (request != musicRequest_)
        co_return;
    if (clip) {
        source->clip = clip;
        source->loop = loop;
        source->SetMute(muted);
        source->SetVolume(musicVolume);
        source->Play();
        loadedMusic = path;
    }
    source->SetVolume(musicVolume);
}

void AudioManager::StopMusic() {
    // Outdates any music load still running, so it cannot start afterwards.
    ++musicRequest_;
    MusicSource()->Stop();
}

void AudioManager::PlayAmbience(const std::string& path) {
    AmbienceSequence(path).Forget();
}

host::Task<void> AudioManager::AmbienceSequence(std::string path) {
    std::weak_ptr<AudioManager*> alive = alive_;
    const Clip clip = co_await LoadClip(path, "ambience", "no ambience plays");
    if (alive.expired())
        co_return;
    host::AudioSource* source = AmbienceSource();
    // Set even when the clip is null, so that after a failed load the source no longer holds the
    // previous ambience.
    source->clip = clip;
    if (!clip)
        co_return;
    source->loop = false;
    // Ambience has no volume or mute of its own and follows those of the music.
    source->SetVolume(musicVolume);
    source->SetMute(muted);
    source->Play();
}

// --- sounds ---

void AudioManager::PlaySound(const std::string& path) {
    nextSoundVolume = soundVolume;
    SoundSequence(path).Forget();
}

void AudioManager::PlaySound(const std::string& path, float scale) {
    // The scale applies to the sound volume at the time of the call: 0.8 with a scale of 0.5 gives
    // 0.4.
    nextSoundVolume = soundVolume * scale;
    SoundSequence(path).Forget();
}

host::Task<void> AudioManager::SoundSequence(std::string path) {
    // A silent sound is not even loaded, and it takes no source from the pool.
    if (nextSoundVolume == 0)
        co_return;
    instances_.try_emplace(path, 0);
    std::weak_ptr<AudioManager*> alive = alive_;
    const Clip clip = co_await LoadClip(path, "sound", "it is not played");
    if (alive.expired() || !clip)
        co_return;
    host::AudioSource* source = TakePooledSource();
    source->clip = clip;
    source->pitch = 1;
    source->Play();
    instances_[path] += 1;
    // The source stays in the busy list until it falls silent. After a cancellation neither the
    // source nor the manager is touched again, because either may already be gone.
    try {
        co_await host::WaitUntil([source] { return !source->IsPlaying(); });
    } catch (const host::OperationCanceled&) {
        co_return;
    }
    if (alive.expired())
        co_return;
    ReleasePooledSource(source);
    // Balances the increment made when the sound started, so the count shows how many are playing
    // from this path.
    instances_[path] -= 1;
}

// Reuses the source that has been free the longest and makes a new one only when none is free. A
// source is always in the busy list while in use, so volume and mute changes reach sounds that are
// already playing.
host::AudioSource* AudioManager::TakePooledSource() {
    if (!free_.empty()) {
        host::AudioSource* source = free_.front();
        free_.erase(free_.begin());
        busy_.push_back(source);
        return source;
    }
    host::AudioSource* source = MakeSource("Sound" + std::to_string(++sourcesMade_));
    source->SetVolume(nextSoundVolume);
    source->loop = false;
    // Muted sounds stay muted in sources made later.
    source->SetMute(muted || soundsMuted_);
    busy_.push_back(source);
    return source;
}

// Each pooled source gets its own child node, so that it can later be destroyed without affecting
// the others.
host::AudioSource* AudioManager::MakeSource(std::string name) {
    host::Node* node = runtime_.CreateNode(std::move(name), Root());
    return node->AddComponent<host::AudioSource>();
}

void AudioManager::ReleasePooledSource(host::AudioSource* source) {
    std::erase(busy_, source);
    // Limits what is kept after a burst of sounds. With a limit of 3 and 3 sources free, the next
    // one released is destroyed together with its node.
    if (free_.size() >= maxFreeSources) {
        source->Node().Destroy();
        return;
    }
    free_.push_back(source);
}

void AudioManager::PlayStoppableSound(const std::string& path) {
    if (soundVolume == 0)
        return;
    StoppableSequence(path).Forget();
}

host::Task<void> AudioManager::StoppableSequence(std::string path) {
    std::weak_ptr<AudioManager*> alive = alive_;
    const Clip clip = co_await LoadClip(path, "sound", "it is not played");
    if (alive.expired() || !clip)
        co_return;
    // There is a single stoppable source, so a new sound takes the place of the one before it.
    host::AudioSource* source = StoppableSource();
    source->clip = clip;
    source->pitch = 1;
    source->Play();
    instances_[path] += 1;
}

// --- volumes and mutes ---

void AudioManager::SetMusicVolume(float v) {
    musicVolume = v;
    MusicSource()->SetVolume(v);
    AmbienceSource()->SetVolume(v);
}

void AudioManager::SetSoundVolume(float v) {
    soundVolume = v;
    for (auto* source : free_)
        source->SetVolume(v);
    for (auto* source : busy_)
        source->SetVolume(v);
}

// The flag is kept for sources made later; the two lists together hold each pooled source that
// exists now.
void AudioManager::MuteSounds(bool mute) {
    soundsMuted_ = mute;
    for (auto* source : free_)
        source->SetMute(mute);
    for (auto* source : busy_)
        source->SetMute(mute);
}

void AudioManager::MuteMusic(bool mute) {
    // Stored before anything else, because music and ambience that are still loading read it when
    // they start.
    muted = mute;
    MusicSource()->SetMute(mute);
    AmbienceSource()->SetMute(mute);
    // Unmuting also starts the last requested track when nothing is playing, for instance one that
    // was asked for while music was blocked. PlayMusic tests the block again, so nothing starts
    // while it is still in force.
    if (!mute && !requestedMusic.empty() && !MusicSource()->IsPlaying())
        PlayMusic(requestedMusic, true);
}

}  // namespace Tessora::Audio
