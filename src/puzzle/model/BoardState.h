#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/model/BoardLayout.h"

namespace GamePlay::Model {

// One lot as the rules see it between moves.
struct LotState {
    Seats seats{};
    bool hasVehicle = false;
    bool complete = false;  // four of one colour, waiting for a way out
    bool operator==(const LotState&) const = default;
};

enum class Outcome : uint8_t { Playing, Complete, Stuck };

// Everything that changes on a board, small enough to copy per search node:
// the lots, how far each garage's queue has gone, and how many numbers the
// sorting has drawn from the random stream since the board was filled.
struct BoardState {
    std::vector<LotState> lots;
    std::vector<uint8_t> garageNext;  // index of each garage's front vehicle
    uint64_t draws = 0;
    Outcome outcome = Outcome::Playing;

    // Over the lots and the garages, not the draws: the same board reached
    // in another order hashes the same.
    uint64_t Hash() const;
    bool SameBoard(const BoardState& other) const {
        return lots == other.lots && garageNext == other.garageNext && outcome == other.outcome;
    }
    int GarageVehiclesLeft(const BoardLayout& layout) const;
    int Passengers() const;
};

// Boards as fixed-size byte strings, for a search that keeps many of them:
// three bytes a lot (its two flags and four 5-bit seats; five bytes when a
// colour does not fit in 5 bits), one per garage and one for the outcome.
// Two boards get the same key exactly when SameBoard holds; the random
// draws are not in the key and come back from the caller.
class BoardCodec {
  public:
    // Sized for the boards of a layout, `shape` being one of them.
    BoardCodec(const BoardLayout& layout, const BoardState& shape);
    size_t KeySize() const { return keySize_; }
    // False when `state` has another number of lots or garages than the shape.
    bool Encode(const BoardState& state, uint8_t* key) const;
    BoardState Decode(const uint8_t* key, uint64_t draws) const;

  private:
    size_t lots_ = 0, garages_ = 0;
    bool wide_ = false;  // a seat colour of 32 or more: a byte a seat
    size_t keySize_ = 0;
};

// A readable board: one line per lot with a vehicle ("g0 l1 p2: 1 1 2 0"),
// then the garages' queue lengths. For test messages.
std::string Describe(const BoardLayout& layout, const BoardState& state);

// Lays out a drawn board and its starting state; the error names what is wrong.
struct MadeBoard {
    BoardLayout layout;
    BoardState state;
    std::string error;
};
MadeBoard MakeBoard(const DrawnBoard& drawn);

}  // namespace GamePlay::Model
