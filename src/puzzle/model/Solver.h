#pragma once

#include <cstdint>
#include <vector>

#include "puzzle/model/BoardModel.h"
#include "puzzle/model/BoardState.h"

namespace GamePlay::Model {

struct SolveLimits {
    int64_t maxStates = 200000;  // boards kept by the breadth-first search
    double maxSeconds = 10;      // wall time for the whole search
    int maxDepth = 60;
    // After the exhaustive search gave up: boards kept per depth by the
    // beam search that looks for any way through.
    int beamWidth = 120;
};

enum class SolveStatus {
    Fewest,      // proven fewest moves
    Found,       // a way through, but the search stopped before proving it fewest
    NoSolution,  // every board reachable was searched: it cannot be cleared
    Unknown,     // the limits ran out before any way through was found
};

const char* ToString(SolveStatus status);

struct SolveResult {
    SolveStatus status = SolveStatus::Unknown;
    std::vector<Move> moves;  // for Fewest and Found
    int64_t statesSeen = 0;
    // No way through takes fewer moves (as far as the search has shown;
    // the count itself for Fewest, 0 for NoSolution).
    int lowerBound = 0;
};

// The fewest moves that clear the board, by a breadth-first search over
// boards with every board kept once in a compact key (the same lots, seats
// and garages reached in another order are not searched again, even where
// the sorting would draw other random numbers from there on), the most
// promising boards of a depth first. When the state or time limit stops it
// first, a beam search keeps the most promising boards per depth; what it
// finds is Fewest only when it is no longer than the depth the exhaustive
// search had cleared, else Found.
SolveResult Solve(const BoardModel& model, const BoardState& start, const SolveLimits& limits = {});

}  // namespace GamePlay::Model
