#pragma once

#include <filesystem>

#include "app/CommandLine.h"

namespace app {

// Sets up the host for one run (paths, logs, preferences, the puzzle) and
// drives frames until asked to stop: the game itself, the autoplay bot or
// the level checker. Returns the process exit code.
int RunGame(const Options& options);

// The packaged resources: $PARKLANE_RESOURCES_DIR, else the folder the build
// assembles (<build>/resources).
std::filesystem::path ResourcesRoot();

}  // namespace app
