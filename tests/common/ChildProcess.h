#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <functional>
#include <string>

namespace testing_support {

// The user id a test drops to when it runs as root, so that folder
// permissions apply to it ("nobody" on Debian).
inline constexpr uid_t kUnprivilegedId = 65534;

struct ChildOptions {
    // Run the body as kUnprivilegedId when the test runs as root.
    bool unprivileged = false;
    // A guard for code that might block for good (a FIFO, an endless query):
    // the child is killed after this many seconds and the run counts as hung.
    unsigned hangGuardSeconds = 60;
};

struct ChildResult {
    bool finished = false;  // the body returned (rather than hung or crashed)
    std::string failures;   // what the body reported; empty when it passed
};

// Runs `body` in a forked child and hands back what it reports. The body
// returns an empty text when everything held, else a description of what did
// not. Nothing the child does (its user id, its environment, a blocked read)
// reaches the test process.
inline ChildResult RunInChild(const std::function<std::string()>& body, ChildOptions options = {}) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {false, "pipe failed"};
    const pid_t child = ::fork();
    if (child < 0)
        return {false, "fork failed"};
    if (child == 0) {
        ::close(pipeEnds[0]);
        ::alarm(options.hangGuardSeconds);
        std::string report;
        if (options.unprivileged && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 ||
             ::setuid(kUnprivilegedId) != 0)) {
            report = "could not drop to an unprivileged user";
        } else {
            try {
                report = body();
            } catch (const std::exception& e) {
                report = std::string("threw: ") + e.what();
            }
        }
        const std::string message = "done:" + report;
        (void)!::write(pipeEnds[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string message;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        message.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ChildResult result;
    if (message.rfind("done:", 0) == 0) {
        result.finished = true;
        result.failures = message.substr(5);
    } else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
        result.failures = "hung";
    } else {
        result.failures = "the child died before reporting";
    }
    return result;
}

}  // namespace testing_support
