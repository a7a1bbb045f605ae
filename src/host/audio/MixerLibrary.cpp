// SDL_mixer, opened the first time the game calls into it. The functions the
// audio backend calls are defined here and hand over to the library, which
// is loaded on the first call. Linked, SDL_mixer and the dozen libraries its
// decoders stand on (FluidSynth, GLib, JACK, libsndfile ...) were loaded and
// relocated at every start, also by headless runs, which never open audio.
//
// Until the library is open every call fails the way SDL_mixer's own calls
// fail without an open device; a library that cannot be opened makes
// Mix_OpenAudioDevice fail, so the runtime keeps its silent backend.
#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

#include "host/core/SharedLibrary.h"

namespace host {
namespace {

// The soname of SDL_mixer 2's ABI.
constexpr const char* kSoname = "libSDL2_mixer-2.0.so.0";

struct Mixer {
    decltype(&Mix_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_Pause) Pause = nullptr;
    decltype(&Mix_Resume) Resume = nullptr;
    decltype(&Mix_Paused) Paused = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_GroupAvailable) GroupAvailable = nullptr;
    std::string error;  // empty: open
};

Mixer OpenMixer() {
    Mixer m;
    // Never closed: the mixer's callbacks may run until the process ends.
    SharedLibrary shared(kSoname);
    shared.Find("Mix_OpenAudioDevice", m.OpenAudioDevice);
    shared.Find("Mix_QuerySpec", m.QuerySpec);
    shared.Find("Mix_CloseAudio", m.CloseAudio);
    shared.Find("Mix_AllocateChannels", m.AllocateChannels);
    shared.Find("Mix_LoadWAV_RW", m.LoadWAV_RW);
    shared.Find("Mix_QuickLoad_RAW", m.QuickLoad_RAW);
    shared.Find("Mix_FreeChunk", m.FreeChunk);
    shared.Find("Mix_PlayChannel", m.PlayChannel);
    shared.Find("Mix_HaltChannel", m.HaltChannel);
    shared.Find("Mix_Pause", m.Pause);
    shared.Find("Mix_Resume", m.Resume);
    shared.Find("Mix_Paused", m.Paused);
    shared.Find("Mix_Playing", m.Playing);
    shared.Find("Mix_Volume", m.Volume);
    shared.Find("Mix_GroupAvailable", m.GroupAvailable);
    m.error = shared.Error();
    return m;
}

const Mixer& Library() {
    static const Mixer mixer = OpenMixer();
    return mixer;
}

// Set by the first Mix_OpenAudioDevice; every other call needs it open.
const Mixer* opened = nullptr;

}  // namespace
}  // namespace host

using host::opened;

extern "C" {

int Mix_OpenAudioDevice(int frequency, Uint16 format, int channels, int chunksize,
                        const char* device, int allowed_changes) {
    const host::Mixer& mixer = host::Library();
    if (!mixer.error.empty()) {
        SDL_SetError("SDL_mixer cannot be loaded: %s", mixer.error.c_str());
        return -1;
    }
    opened = &mixer;
    return mixer.OpenAudioDevice(frequency, format, channels, chunksize, device, allowed_changes);
}

int Mix_QuerySpec(int* frequency, Uint16* format, int* channels) {
    return opened ? opened->QuerySpec(frequency, format, channels) : 0;
}

void Mix_CloseAudio(void) {
    if (opened)
        opened->CloseAudio();
}

int Mix_AllocateChannels(int numchans) {
    return opened ? opened->AllocateChannels(numchans) : 0;
}

Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* src, int freesrc) {
    if (opened)
        return opened->LoadWAV_RW(src, freesrc);
    if (src && freesrc)
        SDL_RWclose(src);
    SDL_SetError("Audio device hasn't been opened");
    return nullptr;
}

Mix_Chunk* Mix_LoadWAV(const char* file) {
    return Mix_LoadWAV_RW(SDL_RWFromFile(file, "rb"), 1);
}

Mix_Chunk* Mix_QuickLoad_RAW(Uint8* mem, Uint32 len) {
    if (opened)
        return opened->QuickLoad_RAW(mem, len);
    SDL_SetError("Audio device hasn't been opened");
    return nullptr;
}

void Mix_FreeChunk(Mix_Chunk* chunk) {
    if (opened)
        opened->FreeChunk(chunk);
}

int Mix_PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
    return opened ? opened->PlayChannel(channel, chunk, loops) : -1;
}

int Mix_HaltChannel(int channel) {
    return opened ? opened->HaltChannel(channel) : 0;
}

void Mix_Pause(int channel) {
    if (opened)
        opened->Pause(channel);
}

void Mix_Resume(int channel) {
    if (opened)
        opened->Resume(channel);
}

int Mix_Paused(int channel) {
    return opened ? opened->Paused(channel) : 0;
}

int Mix_Playing(int channel) {
    return opened ? opened->Playing(channel) : 0;
}

int Mix_Volume(int channel, int volume) {
    return opened ? opened->Volume(channel, volume) : 0;
}

int Mix_GroupAvailable(int tag) {
    return opened ? opened->GroupAvailable(tag) : -1;
}

}  // extern "C"
