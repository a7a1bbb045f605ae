#pragma once

#include <random>
#include <vector>

#include "puzzle/model/BoardLayout.h"
#include "puzzle/model/BoardState.h"

namespace GamePlay::Model {

// A tap on a vehicle's lot, then on an empty lot.
struct Move {
    int from = -1;
    int to = -1;
    bool operator==(const Move&) const = default;
};

// The board's rules without a scene: which moves the game takes, and what a
// move leads to once the board has come to rest — the drive, the garage
// that refills the lot left, the seat sorting that cascades from the lot
// reached, vehicles full of one colour leaving, and the win or stuck check.
//
// The game sorts in steps that take time (passengers hop for 0.4 s, a
// garage vehicle drives in for 0.8 s, a vehicle drives its path), and which
// lot is sorted next can depend on what finished first; the model counts the
// same times in frames of 1/60 s and keeps the game's order of events, its
// sort queue, its one-step-at-a-time gate and the random draws of the
// shuffled neighbour lists. Given the random stream the board had when it
// was filled, it reaches the board the game reaches, move by move.
class BoardModel {
  public:
    // `stream`: the game's shared random engine as the filled board left it.
    BoardModel(const BoardLayout& layout, const std::mt19937_64& stream);

    const BoardLayout& Layout() const { return layout_; }

    // Every move the game would carry out now: a vehicle (not driving in
    // from a garage) to an empty, visible lot its path reaches.
    std::vector<Move> Moves(const BoardState& state) const;
    // Plays the move to rest. False (and the state unchanged) when the game
    // would refuse it or the level is decided.
    bool Apply(BoardState& state, Move move) const;
    // Whether a vehicle at `from` can drive to `to` now.
    bool Reaches(const BoardState& state, int from, int to) const;

  private:
    const BoardLayout& layout_;
    std::mt19937_64 stream_;
};

}  // namespace GamePlay::Model
