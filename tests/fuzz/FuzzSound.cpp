// Sounds: WAV and OGG bytes, as a clip from the asset package is decoded.
#include <SDL.h>

#include <memory>

#include "FuzzTarget.h"
#include "host/audio/SdlAudioBackend.h"

PARKLANE_FUZZ_TARGET(sound) {
    // One device for the whole run, on SDL's dummy driver (no sound card).
    static const std::unique_ptr<host::SdlAudioBackend> backend =
        host::SdlAudioBackend::Open({.dummyDriver = true, .channels = 4});
    FUZZ_CHECK(backend != nullptr);
    const auto clip = backend->DecodeClip("fuzz", fuzzing::Bytes(data, size));
    if (clip)
        FUZZ_CHECK(clip->lengthSeconds >= 0);
    return 0;
}
