/*
 * Reads and replaces small files so that a crash or an odd file at the path does little harm. Read
 * opens first and then inspects the open descriptor. WriteAtomically registers its temporary path
 * in a mutex-guarded set shared by the process, then creates, writes, syncs and renames the file.
 * SweepStaleTemporaries uses that set, the process id in the file name and the file's age to
 * decide what to delete. Read reports failure by status, WriteAtomically by exception, and the two
 * functions that take an error pointer by false plus a text.
 */
#include "host/device/DataFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <system_error>

#include "host/core/Log.h"

namespace host::datafile {
namespace {

namespace fs = std::filesystem;

// A writer slower than this is not writing any more; its file goes even when
// its process id now belongs to some other live process.
constexpr auto kStaleAge = std::chrono::hours(1);

// Sole owner of a file descriptor; a negative one, from a failed open, is accepted and never
// closed by the destructor. Copying is disabled because two owners would close the same number
// twice.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    // Closes early so the caller sees the result, which the destructor would drop. The field is
    // cleared first, since a second close could hit a number that another thread has meanwhile
    // been given.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

// The temporary files this process is writing at the moment; a sweep (from
// a load on the main thread, say) never takes one of them.
struct InFlight {
    std::mutex mutex;
    std::set<std::string> paths;
};

// The function-local static is built on first use, and the language makes that initialisation
// thread-safe. Hold the mutex for any access to the paths.
InFlight& Writing() {
    static InFlight inFlight;
    return inFlight;
}

// Keeps a path registered for the lifetime of the object, so it is removed on normal return and on
// a throw alike. A copy would unregister the path too early, hence no copying.
class InFlightEntry {
  public:
    explicit InFlightEntry(std::string path) : path_(std::move(path)) {
        std::lock_guard lock(Writing().mutex);
        Writing().paths.insert(path_);
    }
    ~InFlightEntry() {
        std::lock_guard lock(Writing().mutex);
        Writing().paths.erase(path_);
    }
    InFlightEntry(const InFlightEntry&) = delete;
    InFlightEntry& operator=(const InFlightEntry&) = delete;

  private:
    std::string path_;
};

bool IsInFlight(const std::string& path) {
    std::lock_guard lock(Writing().mutex);
    return Writing().paths.count(path) != 0;
}

// Drawn from the system's random source, so another user cannot guess the
// next temporary name and plant something there first.
std::string RandomHex() {
    std::random_device device;
    // The first draw is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    const uint64_t value = (uint64_t{device()} << 32) | device();
    constexpr std::string_view kHex = "0123456789abcdef";
    std::string text;
    // Starting at the top four bits keeps leading zeros, so the text always has 16 digits; 0x1F
    // gives fourteen zeros and then "1f".
    for (int shift = 60; shift >= 0; shift -= 4)
        text.push_back(kHex[(value >> shift) & 0xF]);
    return text;
}

// The error number is a parameter so that callers can save errno before cleanup calls overwrite
// it.
[[noreturn]] void ThrowErrno(int error, const std::string& what, const fs::path& path) {
    throw std::system_error(error, std::generic_category(), what + " " + path.string());
}

// Signal 0 delivers nothing and only tests for existence; EPERM means the process exists but may
// not be signalled. The pid must be positive, as kill treats zero and negative values as process
// groups.
bool ProcessIsAlive(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// "<prefix>.<pid>.<anything>" gives the pid; the bare prefix (an old fixed
// temporary name) or anything unparsable gives 0.
pid_t WriterOf(std::string_view name, std::string_view prefix) {
    if (name.size() <= prefix.size() + 1)
        return 0;
    // Skips the prefix and the dot after it, which the sweep has already checked. With prefix
    // "device_id.tmp", the name "device_id.tmp.4321.9f" leaves "4321.9f"; parsing stops at the dot
    // and gives 4321, while "43x" is refused.
    name.remove_prefix(prefix.size() + 1);
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (ec != std::errc() || pid <= 0 || (end != name.data() + name.size() && *end != '.'))
        return 0;
    return pid;
}

// The in-flight check must come first, since a file being written here also carries our own pid.
// One with our pid that is not in flight comes from an earlier process that had the same number.
// Age matters only when another live process has the pid.
bool IsStale(const fs::path& file, std::string_view name, std::string_view prefix,
             const struct stat& info) {
    if (IsInFlight(file.string()))
        return false;
    const pid_t writer = WriterOf(name, prefix);
    if (writer == 0 || writer == ::getpid() || !ProcessIsAlive(writer))
        return true;
    const auto modified = std::chrono::system_clock::from_time_t(info.st_mtime);
    return std::chrono::system_clock::now() - modified > kStaleAge;
}

}  // namespace

// The caller cannot tell a file of exactly maxBytes from a longer one that was cut: both give Ok.
ReadResult Read(const fs::path& path, size_t maxBytes) {
    ReadResult result;
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) {
        result.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
        result.error = std::strerror(errno);
        if (errno == EISDIR) {
            result.status = ReadStatus::NotRegular;
            result.error = "it is a folder";
        }
        return result;
    }
    struct stat info {};
    // Asking the descriptor rather than the path describes the very file that was opened, even if
    // the path is replaced meanwhile.
    if (::fstat(file.Get(), &info) != 0) {
        result.status = ReadStatus::Failed;
        result.error = std::strerror(errno);
        return result;
    }
    // Linux lets a folder be opened read-only, so folders are normally refused here.
    if (!S_ISREG(info.st_mode)) {
        result.status = ReadStatus::NotRegular;
        result.error = "it is not a regular file";
        return result;
    }
    char buffer[16384];
    while (result.text.size() < maxBytes) {
        // Caps the last request: with a limit of 40 the first read asks for 40 bytes, not 16384.
        // Reads may come back short, so the loop runs until the limit or end of file.
        const size_t want = std::min(sizeof buffer, maxBytes - result.text.size());
        const ssize_t n = ::read(file.Get(), buffer, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.status = ReadStatus::Failed;
            result.error = std::strerror(errno);
            // Drops what was read so far, so a partial text is not taken for the file's content.
            result.text.clear();
            return result;
        }
        if (n == 0)
            break;
        result.text.append(buffer, static_cast<size_t>(n));
    }
    result.status = ReadStatus::Ok;
    return result;
}

// True also when something already exists, whatever its type; O_EXCL makes the test and the
// creation one step. The error pointer may be null.
bool CreateEmptyIfMissing(const fs::path& path, mode_t mode, std::string* error) {
    Descriptor file(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (file.Get() >= 0 || errno == EEXIST)
        return true;
    if (error)
        *error = std::strerror(errno);
    return false;
}

// Uses the file name without its folder. Writer and sweep both build on it, so they agree on which
// files belong to the path.
std::string TemporaryPrefix(const fs::path& path) {
    return path.filename().string() + ".tmp";
}

void WriteAtomically(const fs::path& path, std::string_view text, mode_t mode) {
    // The temporary file sits in the target's folder because rename cannot cross file systems.
    const fs::path temp = path.parent_path() / (TemporaryPrefix(path) + "." +
                                                std::to_string(::getpid()) + "." + RandomHex());
    // Registered before the file exists, so a sweep on another thread cannot find it unlisted.
    // Being declared before the descriptor, the entry is also destroyed after it.
    InFlightEntry entry(temp.string());
    Descriptor file(
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (file.Get() < 0)
        ThrowErrno(errno, "cannot create", temp);
    const auto fail = [&](const char* what) {
        // unlink may change errno, so the original cause is saved first.
        const int saved = errno;
        ::unlink(temp.c_str());
        ThrowErrno(saved, what, temp);
    };
    while (!text.empty()) {
        const ssize_t n = ::write(file.Get(), text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so one is supplied for the exception.
            if (n == 0)
                errno = EIO;
            fail("cannot write");
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file. If fsync fails, Close is skipped and the destructor closes the descriptor.
    if (::fsync(file.Get()) != 0 || !file.Close())
        fail("cannot flush");
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temp.c_str());
        ThrowErrno(saved, "cannot replace", path);
    }
    // Make the rename itself durable.
    Descriptor dir(::open(path.parent_path().empty() ? "." : path.parent_path().c_str(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Best effort: the new file is already in place, so a failure here is not reported.
    if (dir.Get() >= 0)
        ::fsync(dir.Get());
}

size_t SweepStaleTemporaries(const fs::path& path) {
    const std::string prefix = TemporaryPrefix(path);
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error)
        return 0;  // no folder yet, so nothing left behind either
    size_t removed = 0;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            break;
        const std::string name = it->path().filename().string();
        // Accepts the bare prefix or the prefix followed by a dot; "device_id.tmpfile" is left
        // alone.
        if (name.compare(0, prefix.size(), prefix) != 0 ||
            (name.size() > prefix.size() && name[prefix.size()] != '.'))
            continue;
        struct stat info {};
        // lstat looks at a link itself, not its target, and unlink likewise removes only the link.
        if (::lstat(it->path().c_str(), &info) != 0 || S_ISDIR(info.st_mode))
            continue;
        if (!IsStale(it->path(), name, prefix, info))
            continue;
        // ENOENT means the file is already gone, for instance through another process's sweep, so
        // it is neither counted nor logged.
        if (::unlink(it->path().c_str()) == 0) {
            ++removed;
        } else if (errno != ENOENT) {
            log::Warning("Could not remove the stale temporary file {}: {}; trying again later",
                         it->path().string(), std::strerror(errno));
        }
    }
    if (removed > 0)
        log::Info("Removed {} temporary file(s) of {} left by an interrupted save", removed,
                  path.string());
    return removed;
}

// mkdir makes only the last level, so a missing parent is an error. An existing entry goes on to
// the same checks as a new folder.
bool EnsurePrivateDirectory(const fs::path& dir, std::string* error) {
    const auto say = [&](std::string why) {
        if (error)
            *error = std::move(why);
        return false;
    };
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return say(std::strerror(errno));
    struct stat info {};
    // stat would follow a link and hide it from the next test.
    if (::lstat(dir.c_str(), &info) != 0)
        return say(std::strerror(errno));
    if (S_ISLNK(info.st_mode))
        return say("it is a symbolic link");
    if (!S_ISDIR(info.st_mode))
        return say("it is not a folder");
    if (info.st_uid != ::geteuid())
        return say("it belongs to user " + std::to_string(info.st_uid));
    // 0700 leaves no bits under this mask; 0750 leaves the group's 050 and is refused.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return say("other users have access to it");
    return true;
}

}  // namespace host::datafile
