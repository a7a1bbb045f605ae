#include "host/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string_view>
#include <vector>

#include "host/core/Log.h"

namespace host {

namespace {

// One fixed device format (SDL converts to whatever the hardware wants), so
// clips decoded once stay valid and resampling only has to know 16-bit stereo.
constexpr int kFrequency = 44100;
constexpr Uint16 kFormat = AUDIO_S16SYS;
constexpr int kOutputChannels = 2;
constexpr int kBytesPerFrame = 2 * kOutputChannels;
constexpr int kChunkFrames = 1024;  // about 23 ms: short enough for taps
constexpr int kMaxChannels = 256;
// Pitched copies kept per clip; a caller sweeping pitch would otherwise grow
// the cache without bound.
constexpr size_t kMaxPitchedCopies = 8;

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

struct PitchedChunk {
    // Declared before the chunk, which only points into it, so the chunk is
    // freed (and any channel playing it halted) before the samples go.
    std::vector<Sint16> samples;
    ChunkPtr chunk;
};

// What an AudioClip's backendData holds when this backend loaded it.
struct SdlClip {
    ChunkPtr chunk;
    std::map<int, PitchedChunk> pitched;  // by pitch in hundredths
};

int ToMixVolume(float volume) {
    const float clamped = std::clamp(volume, 0.0f, 1.0f);
    return static_cast<int>(std::lround(clamped * MIX_MAX_VOLUME));
}

// Linear-interpolated copy played `pitch` times faster.
PitchedChunk Resample(const Mix_Chunk& source, double pitch) {
    const size_t frames = source.alen / kBytesPerFrame;
    std::vector<Sint16> in(frames * kOutputChannels);
    std::memcpy(in.data(), source.abuf, in.size() * sizeof(Sint16));

    const auto outFrames =
        std::max<size_t>(1, static_cast<size_t>(std::floor(static_cast<double>(frames) / pitch)));
    PitchedChunk out;
    out.samples.resize(outFrames * kOutputChannels);
    for (size_t f = 0; f < outFrames; ++f) {
        const double at = static_cast<double>(f) * pitch;
        const size_t i = std::min(static_cast<size_t>(at), frames - 1);
        const size_t j = std::min(i + 1, frames - 1);
        const double t = at - static_cast<double>(i);
        for (int c = 0; c < kOutputChannels; ++c) {
            const double a = in[i * kOutputChannels + c];
            const double b = in[j * kOutputChannels + c];
            out.samples[f * kOutputChannels + c] =
                static_cast<Sint16>(std::lround(a + (b - a) * t));
        }
    }
    out.chunk.reset(Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(out.samples.data()),
                                      static_cast<Uint32>(outFrames * kBytesPerFrame)));
    return out;
}

Mix_Chunk* ChunkForPitch(SdlClip& clip, float pitch) {
    const int key = static_cast<int>(std::lround(pitch * 100));
    if (pitch <= 0 || key == 100 || clip.chunk->alen < kBytesPerFrame)
        return clip.chunk.get();
    if (auto it = clip.pitched.find(key); it != clip.pitched.end())
        return it->second.chunk.get();
    if (clip.pitched.size() >= kMaxPitchedCopies)
        clip.pitched.erase(clip.pitched.begin());
    PitchedChunk copy = Resample(*clip.chunk, key / 100.0);
    if (!copy.chunk)
        return clip.chunk.get();
    return clip.pitched.emplace(key, std::move(copy)).first->second.chunk.get();
}

// One reference on SDL's audio subsystem. SDL counts them, so the window
// code may start and stop its own subsystems in either order.
class AudioSubsystemRef {
  public:
    AudioSubsystemRef() = default;
    AudioSubsystemRef(const AudioSubsystemRef&) = delete;
    AudioSubsystemRef& operator=(const AudioSubsystemRef&) = delete;
    ~AudioSubsystemRef() {
        if (held_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Acquire(bool dummyDriver) {
        // The driver is chosen when the subsystem starts. Overriding the hint
        // beats a SDL_AUDIODRIVER in the environment; resetting it afterwards
        // keeps the choice from leaking into a later, non-dummy open.
        if (dummyDriver)
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        held_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (dummyDriver)
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        return held_;
    }

  private:
    bool held_ = false;
};

class MixerRef {
  public:
    MixerRef() = default;
    MixerRef(const MixerRef&) = delete;
    MixerRef& operator=(const MixerRef&) = delete;
    ~MixerRef() {
        if (open_)
            Mix_CloseAudio();
    }

    bool Open() {
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        // SDL_mixer has a single device; closing someone else's on our
        // destruction would cut their sound.
        if (Mix_QuerySpec(&frequency, &format, &channels) != 0) {
            SDL_SetError("SDL_mixer is already open");
            return false;
        }
        // No allowed changes: SDL converts, so the format above always holds.
        open_ = Mix_OpenAudioDevice(kFrequency, kFormat, kOutputChannels, kChunkFrames, nullptr,
                                    0) == 0;
        return open_;
    }

  private:
    bool open_ = false;
};

}  // namespace

struct SdlAudioBackend::Device {
    // Opened in this order, closed in the reverse.
    AudioSubsystemRef subsystem;
    MixerRef mixer;
};

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(const Options& options) {
    auto device = std::make_unique<Device>();
    if (!device->subsystem.Acquire(options.dummyDriver)) {
        log::Warning("Audio cannot start ({}); the game runs without sound", SDL_GetError());
        return nullptr;
    }
    if (!device->mixer.Open()) {
        log::Warning("The audio device cannot open ({}); the game runs without sound",
                     SDL_GetError());
        return nullptr;
    }
    // SDL_mixer marks a paused channel with the tick count of the pause, so a
    // pause within the first millisecond after SDL started (tick 0) would not
    // take. Wait that millisecond out once here.
    while (SDL_GetTicks64() == 0)
        SDL_Delay(1);
    const int channels = Mix_AllocateChannels(std::clamp(options.channels, 1, kMaxChannels));
    auto backend = std::make_unique<SdlAudioBackend>(Key{}, std::move(device), channels);
    log::Info("Audio: SDL_mixer on the {} driver with {} channels", backend->DriverName(),
              channels);
    return backend;
}

SdlAudioBackend::SdlAudioBackend(Key, std::unique_ptr<Device> device, int channels)
    : device_(std::move(device)),
      channelVoice_(static_cast<size_t>(std::max(channels, 0)), 0),
      channelLoops_(channelVoice_.size(), false) {}

// Closing the mixer halts every channel; clips that outlive us may still be
// freed afterwards (SDL_mixer allows that).
SdlAudioBackend::~SdlAudioBackend() = default;

namespace {

std::shared_ptr<AudioClip> MakeClip(std::string name, ChunkPtr chunk) {
    auto data = std::make_shared<SdlClip>();
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->lengthSeconds =
        static_cast<float>(chunk->alen) / static_cast<float>(kFrequency * kBytesPerFrame);
    data->chunk = std::move(chunk);
    clip->backendData = std::move(data);
    return clip;
}

// The bytes of a WAV file with every chunk that declares more than the file
// still holds cut to what is there; other bytes as they are. SDL allocates a
// chunk's declared size before it reads it, so forty bytes could ask for
// gigabytes; it plays a cut-short chunk as far as it goes either way.
std::vector<uint8_t> WithChunksCutToFile(std::span<const uint8_t> bytes) {
    std::vector<uint8_t> out(bytes.begin(), bytes.end());
    // The chunks follow "RIFF", its size and "WAVE"; SDL also takes a file
    // that starts with "WAVE" itself.
    size_t pos = 0;
    if (out.size() >= 12 && std::memcmp(out.data(), "RIFF", 4) == 0 &&
        std::memcmp(out.data() + 8, "WAVE", 4) == 0)
        pos = 12;
    else if (out.size() >= 4 && std::memcmp(out.data(), "WAVE", 4) == 0)
        pos = 4;
    else
        return out;
    while (pos + 8 <= out.size()) {
        uint8_t* size = out.data() + pos + 4;
        const uint64_t declared = uint64_t{size[0]} | uint64_t{size[1]} << 8 |
                                  uint64_t{size[2]} << 16 | uint64_t{size[3]} << 24;
        const uint64_t left = out.size() - (pos + 8);
        if (declared > left) {
            for (int i = 0; i < 4; ++i)
                size[i] = static_cast<uint8_t>(left >> (8 * i));
            break;
        }
        pos += 8 + declared + (declared & 1);  // chunks are padded to even sizes
    }
    return out;
}

bool StartsWith(std::span<const uint8_t> bytes, size_t at, std::string_view magic) {
    return bytes.size() >= at + magic.size() &&
           std::memcmp(bytes.data() + at, magic.data(), magic.size()) == 0;
}

// The game's sounds are WAV or Ogg Vorbis. SDL_mixer would try other formats
// too (FLAC, MP3, AIFF ...), and some of its readers leak what they hold
// when the bytes are damaged; those are not handed to it.
bool IsWavOrOgg(std::span<const uint8_t> bytes) {
    return (StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WAVE")) ||
           StartsWith(bytes, 0, "WAVE") || StartsWith(bytes, 0, "OggS");
}

// Decoded samples of a clip's bytes, or null with an error naming `label`.
ChunkPtr DecodeChunk(const std::string& label, std::span<const uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
        log::Error("Sound {} cannot be decoded: {} bytes; nothing is played", label, bytes.size());
        return nullptr;
    }
    if (!IsWavOrOgg(bytes)) {
        log::Error("Sound {} cannot be decoded: not a WAV or Ogg Vorbis sound; nothing is played",
                   label);
        return nullptr;
    }
    const std::vector<uint8_t> cut = WithChunksCutToFile(bytes);
    SDL_RWops* in = SDL_RWFromConstMem(cut.data(), static_cast<int>(cut.size()));
    // Closed here, not by SDL_mixer: it leaks the reader of bytes it cannot
    // tell the format of. The chunk holds decoded samples, not the reader.
    ChunkPtr chunk(in ? Mix_LoadWAV_RW(in, 0) : nullptr);
    if (in)
        SDL_RWclose(in);
    if (!chunk)
        log::Error("Sound {} cannot be decoded: {}; nothing is played", label, Mix_GetError());
    return chunk;
}

}  // namespace

// Resource files go the same way as packaged bytes: read whole, cut to what
// they hold, then decoded, so a damaged file on disk cannot make SDL allocate
// what its header declares either.
std::shared_ptr<AudioClip> SdlAudioBackend::LoadClip(const std::filesystem::path& resourcesRoot,
                                                     const std::string& resourcePath) {
    const std::filesystem::path file = FindSoundFile(resourcesRoot, resourcePath);
    if (file.empty())
        return nullptr;
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    if (in.bad()) {
        log::Error("Sound {} cannot be read; nothing is played", file.string());
        return nullptr;
    }
    ChunkPtr chunk = DecodeChunk(file.string(), bytes);
    if (!chunk)
        return nullptr;
    auto clip = MakeClip(std::filesystem::path(resourcePath).filename().string(), std::move(chunk));
    clip->file = file;
    return clip;
}

std::shared_ptr<AudioClip> SdlAudioBackend::DecodeClip(const std::string& name,
                                                       std::span<const uint8_t> bytes) {
    ChunkPtr chunk = DecodeChunk("'" + name + "'", bytes);
    if (!chunk)
        return nullptr;
    return MakeClip(name, std::move(chunk));
}

int SdlAudioBackend::Play(const AudioClip& clip, float volume, float pitch, bool loop) {
    // Clips of another backend carry no chunk (the null backend leaves
    // backendData empty).
    auto data = std::static_pointer_cast<SdlClip>(clip.backendData);
    if (!data || !data->chunk)
        return 0;
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0 || channel >= Channels()) {
        // A busy board fires sounds faster than they end: the newest sound
        // matters more than the tail of the oldest one-shot. Loops (music)
        // are never cut.
        channel = OldestOneShotChannel();
        if (channel < 0) {
            log::Warning("All {} audio channels are looping; {} is not played", Channels(),
                         clip.name);
            return 0;
        }
        Mix_HaltChannel(channel);
    }
    // Volume first, so the first samples already sound at the right level.
    Mix_Volume(channel, ToMixVolume(volume));
    if (Mix_PlayChannel(channel, ChunkForPitch(*data, pitch), loop ? -1 : 0) < 0) {
        log::Warning("Sound {} cannot play: {}", clip.name, Mix_GetError());
        return 0;
    }
    const int voice = nextVoice_++;
    channelVoice_[static_cast<size_t>(channel)] = voice;
    channelLoops_[static_cast<size_t>(channel)] = loop;
    return voice;
}

int SdlAudioBackend::OldestOneShotChannel() const {
    // Voice ids only grow, so the smallest id is the oldest sound.
    int best = -1;
    for (size_t c = 0; c < channelVoice_.size(); ++c) {
        if (channelLoops_[c] || channelVoice_[c] == 0)
            continue;
        if (best < 0 || channelVoice_[c] < channelVoice_[static_cast<size_t>(best)]) {
            best = static_cast<int>(c);
        }
    }
    return best;
}

void SdlAudioBackend::Stop(int voice) {
    const int channel = ChannelOf(voice);
    if (channel < 0)
        return;
    Mix_HaltChannel(channel);
    channelVoice_[static_cast<size_t>(channel)] = 0;
}

void SdlAudioBackend::SetPaused(int voice, bool paused) {
    const int channel = ChannelOf(voice);
    if (channel < 0)
        return;
    if (paused)
        Mix_Pause(channel);
    else
        Mix_Resume(channel);
}

void SdlAudioBackend::SetVolume(int voice, float volume) {
    const int channel = ChannelOf(voice);
    if (channel >= 0)
        Mix_Volume(channel, ToMixVolume(volume));
}

bool SdlAudioBackend::IsPlaying(int voice) const {
    const int channel = ChannelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0 && Mix_Paused(channel) == 0;
}

float SdlAudioBackend::VoiceVolume(int voice) const {
    if (!IsPlaying(voice))
        return -1;
    return static_cast<float>(Mix_Volume(ChannelOf(voice), -1)) / MIX_MAX_VOLUME;
}

std::string SdlAudioBackend::DriverName() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "none";
}

int SdlAudioBackend::ChannelOf(int voice) const {
    if (voice <= 0)
        return -1;
    const auto it = std::find(channelVoice_.begin(), channelVoice_.end(), voice);
    return it == channelVoice_.end() ? -1 : static_cast<int>(it - channelVoice_.begin());
}

}  // namespace host
