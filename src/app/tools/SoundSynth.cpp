// Build step: writes the game's synthesised sounds as WAV files: the puzzle's
// sounds under the resources folder ("Sounds/..."), the audio manager's clips
// under a folder that the asset packer adds to the package ("Game_money").
//
//   parklane-soundsynth RESOURCES_DIR PACKAGE_SOURCE_DIR

#include <cstdio>
#include <string>

#include "app/tools/SoundSynth.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s RESOURCES_DIR PACKAGE_SOURCE_DIR\n",
                     argc > 0 ? argv[0] : "parklane-soundsynth");
        return 2;
    }
    std::string error;
    if (!app::tools::WriteSounds(argv[1], argv[2], error)) {
        std::fprintf(stderr, "parklane-soundsynth: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
