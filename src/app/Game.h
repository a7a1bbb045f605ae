#pragma once

#include <filesystem>
#include <string_view>

#include "app/CommandLine.h"

namespace app {

// Sets up the host for one run (paths, logs, preferences, the puzzle) and
// drives frames until asked to stop: the game itself, the autoplay bot or
// the level checker. Returns the process exit code.
int RunGame(const Options& options);

// The packaged resources: $PARKLANE_RESOURCES_DIR, else "resources" beside
// the executable, else the folder the build assembles (<build>/resources).
std::filesystem::path ResourcesRoot();
// The asset package likewise: $PARKLANE_PACKAGE_DIR, "DefaultPackage" beside
// the executable, <build>/DefaultPackage.
std::filesystem::path PackageRoot();

// Whether a window can be opened, from $DISPLAY, $WAYLAND_DISPLAY and
// $SDL_VIDEODRIVER (SDL's offscreen and dummy drivers show nothing).
bool HasDisplay(std::string_view x11, std::string_view wayland, std::string_view videoDriver);

}  // namespace app
