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
    // A country code (upper case) stored as the player's country, so the
    // game starts in its language; empty: the stored one stays.
    std::string country;

    // The simulated outside SDKs: what ads and trackers do in this run.
    std::string adScenarioPath;  // empty: <data dir>/ad_scenario.json, else the defaults

    // Debug switch of the SDK layer (SdkManager.IsShowLog): every log line,
    // and every rewarded request succeeds.
    bool debug = false;
    // The game backend's base address instead of the parameter file's
    // ("http://127.0.0.1:8787"); empty: the parameter file's.
    std::string backendUrl;
    // --csv: the level check's difficulty table goes to this file too.
    std::string csvPath;

    // --screenshot-every SECONDS DIR: a picture every SECONDS of game time
    // into DIR, a film strip of the run.
    std::optional<double> filmSeconds;
    std::string filmDir;
    // --journal: what the game has stored (levels, money) as JSON lines.
    std::string journalPath;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace app
