#pragma once

#include <filesystem>
#include <string_view>

namespace host {

// Where the game keeps its own files. Set once at start-up by the app; code
// that runs before that (or tests that never configure) gets the defaults.
class Paths {
  public:
    // Remembers both folders and creates the persistent one if missing.
    // Returns false (and logs) if it could not be created; the path is kept
    // anyway so later writes fail loudly in one place instead of going elsewhere.
    static bool Configure(std::filesystem::path persistentDataDir,
                          std::filesystem::path resourcesRoot);

    // Saves, preferences, the device id. Created on first use when it was not
    // configured: $XDG_DATA_HOME/parklane or ~/.local/share/parklane.
    static std::filesystem::path PersistentDataDir();

    // Read-only game data. Defaults to "resources" next to the executable.
    static std::filesystem::path ResourcesRoot();

    // The unconfigured persistent folder for the given environment values
    // (either may be null or empty); empty if neither gives a usable folder.
    // Pure, so the XDG rules can be tested.
    static std::filesystem::path DefaultPersistentDataDir(const char* xdgDataHome,
                                                          const char* home);

    // Forgets Configure() so each test starts from the defaults.
    static void ResetForTests();
};

}  // namespace host
