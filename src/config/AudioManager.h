#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Manager.h"
#include "host/core/Task.h"

namespace host {
class AudioSource;
class Node;
class Runtime;
struct AudioClip;
}  // namespace host

namespace Tessora::Audio {

// The framework's player: one music source, one ambience source, one
// stoppable-sound source and a small pool of sources for short sounds. Clips
// are loaded asynchronously once per path and kept.
//
// Everything runs on the main thread; the play sequences interleave at their
// awaits. Music requests are ordered: a load that finishes after a newer
// request was made is dropped, so the most recent request always wins.
class AudioManager : public ManagerBase<AudioManager> {
  public:
    using Clip = std::shared_ptr<host::AudioClip>;
    // Loads a clip by resource path; null when there is no such clip.
    using ClipLoader = std::function<host::Task<Clip>(std::string path)>;

    static constexpr std::string_view kNodeName = "Nectra.AudioManager";

    // Without a loader, clips are loaded asynchronously from the asset package
    // through the resource manager and decoded by the runtime's audio backend.
    explicit AudioManager(host::Runtime& runtime, ClipLoader loader = {});
    ~AudioManager() override;

    // The factory the framework facade calls at start-up.
    static std::unique_ptr<Manager> Create(host::Runtime& runtime);

    // At most this many idle pooled sources are kept; one released beyond
    // that is destroyed.
    size_t maxFreeSources = 3;
    float musicVolume = 0.5f;  // also the ambience volume
    float soundVolume = 1.0f;
    // The volume a newly created pooled source starts with.
    float nextSoundVolume = 1.0f;
    bool muted = false;
    // While set, music requests are remembered but nothing starts.
    bool musicBlocked = false;
    std::string requestedMusic;
    std::string loadedMusic;

    void PlayMusic(const std::string& path, bool loop = true);
    void StopMusic();
    void PlayAmbience(const std::string& path);
    void PlaySound(const std::string& path);
    void PlaySound(const std::string& path, float scale);
    void PlayStoppableSound(const std::string& path);

    void SetMusicVolume(float v);
    void SetSoundVolume(float v);
    void MuteMusic(bool mute);
    void MuteSounds(bool mute);

    // The cached clip, or one load through the loader (null when missing).
    // A load that throws passes the error on.
    host::Task<Clip> GetAudioClip(std::string path);
    // The clip, or null when it cannot be had (logged with `kind` and what
    // happens next) or the load was cancelled.
    host::Task<Clip> LoadClip(std::string path, std::string kind, std::string whatNext);

    // The host scene object, made on first use; it survives scene changes.
    host::Node* Root();
    host::AudioSource* MusicSource();
    host::AudioSource* AmbienceSource();
    host::AudioSource* StoppableSource();

    size_t FreeSourceCount() const { return free_.size(); }
    size_t BusySourceCount() const { return busy_.size(); }
    const std::vector<host::AudioSource*>& FreeSources() const { return free_; }
    const std::vector<host::AudioSource*>& BusySources() const { return busy_; }
    // Instances of the clip started and not yet finished; 0 for unknown paths.
    int InstanceCount(const std::string& path) const;
    bool HasInstanceEntry(const std::string& path) const { return instances_.contains(path); }
    bool IsCached(const std::string& path) const { return clips_.contains(path); }

  private:
    host::Task<void> MusicSequence(std::string path, bool loop, uint64_t request);
    host::Task<void> AmbienceSequence(std::string path);
    host::Task<void> SoundSequence(std::string path);
    host::Task<void> StoppableSequence(std::string path);
    host::AudioSource* TakePooledSource();
    void ReleasePooledSource(host::AudioSource* source);
    host::AudioSource* MakeSource(std::string name);

    host::Runtime& runtime_;
    ClipLoader loader_;
    host::Node* root_ = nullptr;
    host::AudioSource* music_ = nullptr;
    host::AudioSource* ambience_ = nullptr;
    host::AudioSource* stoppable_ = nullptr;
    std::vector<host::AudioSource*> free_;
    std::vector<host::AudioSource*> busy_;
    std::map<std::string, Clip> clips_;
    std::map<std::string, int> instances_;
    uint64_t musicRequest_ = 0;
    bool soundsMuted_ = false;
    int sourcesMade_ = 0;
    // Running sequences hold a weak copy and stop once the manager is gone.
    std::shared_ptr<AudioManager*> alive_;
};

}  // namespace Tessora::Audio
