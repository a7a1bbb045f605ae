#include "host/device/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/core/Log.h"
#include "host/device/DataFile.h"

namespace host {
namespace {

constexpr std::string_view kAppFolder = "parklane";

struct PathState {
    std::mutex mutex;
    std::optional<std::filesystem::path> persistentDataDir;
    std::optional<std::filesystem::path> resourcesRoot;
    // The persistent folder is the last-resort one in the temporary
    // directory, which is checked again on every use.
    bool persistentIsPrivateTemporary = false;
};

PathState& PathsState() {
    static PathState state;
    return state;
}

bool EnsureDirectory(const std::filesystem::path& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error || !std::filesystem::is_directory(dir, error)) {
        log::Error("Could not create data folder {}: {}", dir.string(),
                   error ? error.message() : std::string("not a directory"));
        return false;
    }
    return true;
}

// $HOME can be unset for services or stripped environments; the password
// database still knows the home folder then.
std::string HomeFromPasswordDatabase() {
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(bufferSize > 0 ? static_cast<size_t>(bufferSize) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir) {
        return result->pw_dir;
    }
    return {};
}

std::filesystem::path ComputeDefaultPersistentDir(bool* privateTemporary) {
    *privateTemporary = false;
    auto dir = Paths::DefaultPersistentDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (!dir.empty()) {
        return dir;
    }
    const std::string home = HomeFromPasswordDatabase();
    dir = Paths::DefaultPersistentDataDir(nullptr, home.c_str());
    if (!dir.empty()) {
        return dir;
    }
    // Nowhere sensible to keep data; at least keep the game running.
    std::error_code error;
    auto temp = std::filesystem::temp_directory_path(error);
    dir = Paths::PrivateTemporaryDataDir(error ? std::filesystem::path("/tmp") : temp);
    *privateTemporary = true;
    log::Warning("No home folder found; keeping game data in {}", dir.string());
    return dir;
}

std::filesystem::path ComputeDefaultResourcesRoot() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && executable.has_parent_path()) {
        return executable.parent_path() / "resources";
    }
    return std::filesystem::current_path(error) / "resources";
}

}  // namespace

bool Paths::Configure(std::filesystem::path persistentDataDir,
                      std::filesystem::path resourcesRoot) {
    auto& state = PathsState();
    std::lock_guard lock(state.mutex);
    // An empty folder means "the default": a caller that found no HOME in the
    // environment still gets the home folder from the password database.
    state.persistentIsPrivateTemporary = false;
    state.persistentDataDir = persistentDataDir.empty()
                                  ? ComputeDefaultPersistentDir(&state.persistentIsPrivateTemporary)
                                  : std::move(persistentDataDir);
    state.resourcesRoot = std::move(resourcesRoot);
    return EnsureDirectory(*state.persistentDataDir);
}

std::filesystem::path Paths::PersistentDataDir() {
    auto& state = PathsState();
    std::lock_guard lock(state.mutex);
    if (!state.persistentDataDir) {
        state.persistentDataDir = ComputeDefaultPersistentDir(&state.persistentIsPrivateTemporary);
    }
    // Checked on every call: the folder may have been removed while running,
    // and callers expect to be able to write into it straight away. In the
    // shared temporary directory someone else could have taken its name
    // meanwhile, so there it must still be ours alone.
    if (state.persistentIsPrivateTemporary) {
        std::string why;
        if (!datafile::EnsurePrivateDirectory(*state.persistentDataDir, &why)) {
            state.persistentDataDir =
                Paths::PrivateTemporaryDataDir(state.persistentDataDir->parent_path());
        }
    } else {
        EnsureDirectory(*state.persistentDataDir);
    }
    return *state.persistentDataDir;
}

std::filesystem::path Paths::ResourcesRoot() {
    auto& state = PathsState();
    std::lock_guard lock(state.mutex);
    if (!state.resourcesRoot) {
        state.resourcesRoot = ComputeDefaultResourcesRoot();
    }
    return *state.resourcesRoot;
}

std::filesystem::path Paths::DefaultPersistentDataDir(const char* xdgDataHome, const char* home) {
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (xdgDataHome && *xdgDataHome != '\0') {
        std::filesystem::path xdg(xdgDataHome);
        if (xdg.is_absolute()) {
            return xdg / kAppFolder;
        }
    }
    if (home && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / kAppFolder;
    }
    return {};
}

std::filesystem::path Paths::PrivateTemporaryDataDir(const std::filesystem::path& tempRoot) {
    const auto dir = tempRoot / (std::string(kAppFolder) + "-" + std::to_string(::geteuid()));
    std::string why;
    if (datafile::EnsurePrivateDirectory(dir, &why)) {
        return dir;
    }
    std::string pattern = dir.string() + "-XXXXXX";
    if (::mkdtemp(pattern.data())) {
        log::Error("Cannot keep game data in {}: {}; using {} for this run only", dir.string(), why,
                   pattern);
        return pattern;
    }
    log::Error("Cannot keep game data in {} ({}) nor make a private folder beside it: {}",
               dir.string(), why, std::strerror(errno));
    return dir;
}

void Paths::ResetForTests() {
    auto& state = PathsState();
    std::lock_guard lock(state.mutex);
    state.persistentDataDir.reset();
    state.resourcesRoot.reset();
    state.persistentIsPrivateTemporary = false;
}

}  // namespace host
