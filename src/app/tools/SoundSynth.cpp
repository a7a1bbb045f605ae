// Build step: writes the game's synthesised sounds as WAV files under the
// given resources folder ("Sounds/..." and "Audio/...").
//
//   parklane-soundsynth OUTPUT_DIR

#include <cstdio>
#include <string>

#include "app/tools/SoundSynth.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argc > 0 ? argv[0] : "parklane-soundsynth");
        return 2;
    }
    std::string error;
    if (!app::tools::WriteSounds(argv[1], error)) {
        std::fprintf(stderr, "parklane-soundsynth: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
