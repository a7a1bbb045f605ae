#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace app {

// How the bot fared on one shipped level over several seeds.
struct LevelCheck {
    int index = 0;
    std::string scene;
    int colours = 0;
    int vehicles = 0;
    int moveCount = 0;
    int garages = 0;
    // The solver's fewest moves over the seeds it could answer for (proven
    // or found); -1 when it answered for none.
    double medianFewest = -1;
    int solverAnswers = 0;  // seeds with a fewest (or found) count
    int provenFewest = 0;   // of those, seeds whose count is proven the fewest
    // The median over every seed solved of the moves no way through can do
    // without (the count itself where proven).
    double medianBound = 0;
    int runs = 0;
    int completed = 0;
    double medianMovesUsed = 0;  // over the completed runs
    int mostMovesUsed = 0;       // likewise: how close the budget came to running out
    double medianFillAttempts = 0;
    std::vector<std::string> results;  // one per seed, in seed order
};

struct CheckSettings {
    std::filesystem::path resourcesRoot;
    int64_t seeds = 5;
    uint64_t firstSeed = 1;  // seeds firstSeed, firstSeed + 1, ...
    // Set from a signal handler: the check stops after the run being played
    // (which itself stops between frames).
    const std::atomic<bool>* quit = nullptr;
    // Also solve every board (for the difficulty table); off, the check
    // only plays.
    bool solve = false;
    // The solver's limits per board (an unknown stays unknown).
    int64_t solverStates = 20000;
    double solverSeconds = 3;
    // Boards solved at once, beside the bot's play (0: one per core, at
    // most four).
    int solverThreads = 0;
};

// Plays every shipped level (index 1 to the last; 0 is never played) once per
// seed, each from a fresh start with nothing saved. Empty when the level list
// cannot be read; what was checked so far when `quit` was set.
std::vector<LevelCheck> CheckLevels(const CheckSettings& settings);

// level, scene, colours, vehicles, moves, completion rate, median and most
// moves used, median filling attempts.
std::string FormatChecks(const std::vector<LevelCheck>& checks);

// The difficulty table, one row per level: index, scene, colours, vehicles,
// garages, moveCount, fewest (median over seeds, empty when unknown), slack
// (moveCount - fewest), completion rate (0..1), the bot's median moves, the
// seeds whose fewest is proven and the median lower bound.
std::string DifficultyCsv(const std::vector<LevelCheck>& checks);

// A level the bot never completed.
bool AnyNeverCompleted(const std::vector<LevelCheck>& checks);

}  // namespace app
