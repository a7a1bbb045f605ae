// parklane-backend: the development backend the game logs in to on this
// machine. It prints the address it listens on as its first line of
// standard output ("listening on http://127.0.0.1:PORT"), so scripts and
// tests that start it with --port 0 can read the port.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/tools/backend/DevBackend.h"

#ifndef PARKLANE_BACKEND_DEFAULT_CONFIG
// Used only when the build has not defined the macro; being a relative path, it is then looked up
// in the working directory.
#define PARKLANE_BACKEND_DEFAULT_CONFIG "parklane-backend.json"
#endif

namespace {

// A signal handler gets no argument but the signal number, so the server is reached through this
// global. It is null until the port is bound and again once Serve has returned, and OnSignal then
// does nothing.
app::backend::DevBackend* running = nullptr;

void OnSignal(int) {
    // The server's stop only closes its socket and flags the loop; the main
    // thread then leaves Serve and cleans up.
    if (running)
        running->Stop();
}

// The defaults quoted here are written by hand; keep them in step with the initial values in main.
const char* kUsage =
    "Usage: parklane-backend [options]\n"
    "  --config FILE   answers, keys and faults (default: the shipped configuration)\n"
    "  --db FILE       SQLite file for what it saw (default: parklane-backend.sqlite;\n"
    "                  :memory: keeps nothing)\n"
    "  --host ADDRESS  address to bind (default: 127.0.0.1)\n"
    "  --port N        port to bind (default: 8787; 0 picks a free port)\n"
    "  --help          this text\n";

}  // namespace

int main(int argc, char** argv) {
    std::string configPath = PARKLANE_BACKEND_DEFAULT_CONFIG;
    std::string dbPath = "parklane-backend.sqlite";
    std::string host = "127.0.0.1";
    int port = 8787;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // A flag that needs a value but comes last fails this test and ends in the error branch.
        // The next argument is taken whatever it looks like: "--db --help" names a database
        // "--help".
        const bool hasValue = i + 1 < args.size();
        if (flag == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (flag == "--config" && hasValue) {
            configPath = args[++i];
        } else if (flag == "--db" && hasValue) {
            dbPath = args[++i];
        } else if (flag == "--host" && hasValue) {
            host = args[++i];
        } else if (flag == "--port" && hasValue) {
            try {
                size_t used = 0;
                port = std::stoi(args[++i], &used);
                // stoi stops at the first character it cannot use, so "80x" gives 80 with used 2
                // against a size of 3 and is refused. Text with no number makes stoi itself throw,
                // into the same catch.
                if (used != args[i].size() || port < 0 || port > 65535)
                    throw std::out_of_range("port");
            } catch (const std::exception&) {
                std::fprintf(stderr, "parklane-backend: --port needs 0..65535, not '%s'\n",
                             args[i].c_str());
                return 2;
            }
        } else {
            std::fprintf(stderr, "parklane-backend: unknown or incomplete option '%s'\n\n%s",
                         flag.c_str(), kUsage);
            return 2;
        }
    }

    nlohmann::json config;
    std::ifstream file(configPath);
    if (!file) {
        std::fprintf(stderr, "parklane-backend: cannot read the configuration %s; stopping\n",
                     configPath.c_str());
        return 1;
    }
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, tested
    // next.
    config = nlohmann::json::parse(file, nullptr, false);
    if (config.is_discarded()) {
        std::fprintf(stderr, "parklane-backend: %s is not JSON; stopping\n", configPath.c_str());
        return 1;
    }
    try {
        app::backend::DevBackend server(std::move(config), dbPath);
        const int bound = server.Bind(host, port);
        if (bound <= 0) {
            std::fprintf(stderr, "parklane-backend: cannot bind %s:%d; stopping\n", host.c_str(),
                         port);
            return 1;
        }
        // Set before the handlers are installed, so they find the server from the first signal on.
        running = &server;
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        // Prints bound, not port: with --port 0 only bound holds the port really in use.
        std::printf("listening on http://%s:%d\n", host.c_str(), bound);
        // Output to a pipe is usually buffered, and Serve comes next, so without the flush a
        // waiting script might not see the port.
        std::fflush(stdout);
        std::fprintf(stderr, "parklane-backend: config %s, database %s\n", configPath.c_str(),
                     dbPath.c_str());
        server.Serve();
        // Cleared while server still exists, since it is destroyed at the end of this block and a
        // late signal must not reach it.
        running = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "parklane-backend: %s; stopping\n", e.what());
        return 1;
    }
    return 0;
}
