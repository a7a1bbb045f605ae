#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// How the game was asked to run.
struct Options {
    bool headless = false;
    bool fast = false;                  // fixed 1/60 s steps, no sleeping
    std::optional<int64_t> frames;      // run this many frames, then exit 0
    std::optional<uint64_t> seed;       // one number seeds every random source
    std::string dataDir;                // persistent data; empty: environment or default
    std::string logLevel = "info";
    bool help = false;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace app
