#include "host/device/UrlOpener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "host/core/Log.h"
#include "host/net/Url.h"

namespace host {
namespace {

struct OpenerState {
    std::mutex mutex;
    std::function<bool(std::string_view)> testOpener;
};

OpenerState& Opener() {
    static OpenerState state;
    return state;
}

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// Web pages and mail only: file:, javascript: and app-defined schemes could
// read local files or start other programs through the desktop's handlers.
bool HasAllowedScheme(std::string_view url) {
    const std::string scheme = net::SchemeOf(url);
    return scheme == "https" || scheme == "http" || scheme == "mailto";
}

class Pipe {
  public:
    Pipe() {
        if (pipe2(fds_, O_CLOEXEC) != 0) {
            fds_[0] = fds_[1] = -1;
        }
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    bool Ok() const { return fds_[0] >= 0; }
    int Read() const { return fds_[0]; }
    int Write() const { return fds_[1]; }
    void CloseRead() { CloseEnd(0); }
    void CloseWrite() { CloseEnd(1); }

  private:
    void CloseEnd(int end) {
        if (fds_[end] >= 0) {
            close(fds_[end]);
            fds_[end] = -1;
        }
    }
    int fds_[2];
};

// Only async-signal-safe calls between fork and exec: the game has other
// threads, and their locks are frozen in the child.
[[noreturn]] void RunChild(const Pipe& status, char* const* argv) {
    const pid_t grandchild = fork();
    if (grandchild == 0) {
        execvp(argv[0], argv);
        const int error = errno;
        // Nothing useful to do if this fails; the parent then sees success.
        [[maybe_unused]] ssize_t ignored = write(status.Write(), &error, sizeof error);
        _exit(127);
    }
    if (grandchild < 0) {
        const int error = errno;
        [[maybe_unused]] ssize_t ignored = write(status.Write(), &error, sizeof error);
    }
    // The grandchild is now an orphan; init (or a subreaper) reaps it.
    _exit(0);
}

}  // namespace

bool IsAcceptableUrl(std::string_view url) {
    if (url.empty()) {
        return false;
    }
    for (char c : url) {
        if (IsControl(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return HasAllowedScheme(url);
}

bool OpenUrl(std::string_view url) {
    if (!IsAcceptableUrl(url)) {
        // Logged escaped and without its query: control characters are often
        // why it was refused, and written raw they could forge log lines.
        log::Warning("Refusing to open URL {}", net::UrlForLog(url));
        return false;
    }
    std::function<bool(std::string_view)> testOpener;
    {
        auto& state = Opener();
        std::lock_guard lock(state.mutex);
        testOpener = state.testOpener;
    }
    if (testOpener) {
        return testOpener(url);
    }
    return SpawnDetached({"xdg-open", std::string(url)});
}

void SetUrlOpenerForTests(std::function<bool(std::string_view)> opener) {
    auto& state = Opener();
    std::lock_guard lock(state.mutex);
    state.testOpener = std::move(opener);
}

bool SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) {
        return false;
    }
    // Built before forking: allocating in the child is not safe.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    // The write end closes on a successful exec (O_CLOEXEC), so reading it
    // tells whether the program started, without waiting for it to finish.
    Pipe status;
    if (!status.Ok()) {
        log::Error("Could not start {}: {}", argv[0], std::strerror(errno));
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        log::Error("Could not start {}: {}", argv[0], std::strerror(errno));
        return false;
    }
    if (child == 0) {
        RunChild(status, args.data());
    }
    status.CloseWrite();

    // The middle process exits straight away, so this does not block for long.
    int childStatus = 0;
    while (waitpid(child, &childStatus, 0) < 0 && errno == EINTR) {
    }

    int error = 0;
    ssize_t got = 0;
    do {
        got = read(status.Read(), &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof error)) {
        log::Warning("Could not start {}: {}", argv[0], std::strerror(error));
        return false;
    }
    return true;
}

}  // namespace host
