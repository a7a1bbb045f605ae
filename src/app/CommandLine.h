#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// How the game was asked to run.
struct Options {
    bool headless = false;
    bool fast = false;              // fixed 1/60 s steps, no sleeping
    std::optional<int64_t> frames;  // run this many frames, then exit 0
    std::optional<uint64_t> seed;   // one number seeds every random source
    std::string dataDir;            // persistent data; empty: environment or default
    std::string logLevel = "info";
    bool logLevelGiven = false;       // tools quieten the log unless asked not to
    std::optional<int64_t> autoplay;  // the bot plays this many levels, then exit 0
    std::string reportPath;           // where the autoplay report goes
    std::string screenshotPath;       // a PNG of the last frame, written at the end
    int width = 540, height = 960;    // the window's (or the offscreen picture's) size
    bool checkLevels = false;         // play every shipped level with the bot
    int64_t seeds = 5;                // seeds per level for --check-levels
    bool help = false;
    // --csv: the level check's difficulty table goes to this file too.
    std::string csvPath;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace app
