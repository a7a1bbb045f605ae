#pragma once

#include <filesystem>
#include <string_view>

namespace host {

// Where the game keeps its own files. Set once at start-up by the app; code
// that runs before that (or tests that never configure) gets the defaults.
class Paths {
  public:
    // Remembers both folders and creates the persistent one if missing. An
    // empty persistent folder stands for the default one (as unconfigured).
    // Returns false (and logs) if it could not be created; the path is kept
    // anyway so later writes fail loudly in one place instead of going elsewhere.
    static bool Configure(std::filesystem::path persistentDataDir,
                          std::filesystem::path resourcesRoot);

    // Saves, preferences, the device id. Created on first use when it was not
    // configured: $XDG_DATA_HOME/parklane or ~/.local/share/parklane, with the
    // home folder from the password database when $HOME is unset, and a
    // private folder (0700, owner checked) in the temporary directory when
    // there is no home folder at all.
    static std::filesystem::path PersistentDataDir();

    // Read-only game data. Defaults to "resources" next to the executable.
    static std::filesystem::path ResourcesRoot();

    // The unconfigured persistent folder for the given environment values
    // (either may be null or empty); empty if neither gives a usable folder.
    // Pure, so the XDG rules can be tested.
    static std::filesystem::path DefaultPersistentDataDir(const char* xdgDataHome,
                                                          const char* home);

    // The last resort when there is no home folder: "parklane-<uid>" in
    // `tempRoot`, made 0700 or checked to be a real folder of this user that
    // nobody else can use. When someone else holds that name (or it is a
    // link), a fresh private folder beside it is made; its data lasts a run.
    static std::filesystem::path PrivateTemporaryDataDir(const std::filesystem::path& tempRoot);

    // Forgets Configure() so each test starts from the defaults.
    static void ResetForTests();
};

}  // namespace host
