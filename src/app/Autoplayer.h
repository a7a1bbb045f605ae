#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "host/core/Math.h"
#include "host/core/Object.h"
#include "host/physics/PointerInput.h"
#include "puzzle/data/ColorType.h"

namespace host {
class Runtime;
}

namespace GamePlay::Components {
class ParkingLot;
class SortController;
}  // namespace GamePlay::Components

namespace app {

// A level's board scene is there a frame after the load; one still missing
// after this many frames cannot be loaded.
inline constexpr int64_t kFramesForABoard = 30;

class LevelFlow;

// Passengers of one vehicle by colour (index: the colour's number; 0, NONE,
// is never counted).
using ColourCounts = std::array<int, GamePlay::Data::kColorTypeCount>;

// What the bot knows about one legal move, as plain data.
struct MoveFacts {
    ColourCounts mover{};                // the moving vehicle's passengers
    std::vector<ColourCounts> partners;  // vehicles beside the target that can trade
    bool leavesWayOut = false;           // it stood in a full vehicle's way out
    bool entersWayOut = false;           // it would park in one
    bool leavesGarageLot = false;        // it stood on a garage's exit lot
    int reachableChange = 0;             // empty lots reachable from a road, after minus before
    bool undoesLastMove = false;
};

// The move's worth by the strategy below, without the tie-breaking noise.
double ScoreMove(const MoveFacts& facts);
// Indices of `scores` from the highest; equal scores keep their order.
std::vector<size_t> BestFirst(const std::vector<double>& scores);

// The autoplay bot. It plays through the same path a finger does: for a move
// it taps the vehicle's lot and then an empty lot, each tap a press and
// release at the lot's screen point (the main camera's projection of the
// lot), which the frame loop delivers and the camera's ray cast takes to the
// lot. Between moves it waits until the board has settled and nothing on it
// is busy.
//
// Strategy, one move at a time, greedy: every legal move (a vehicle that is
// not done, to an empty lot it can drive to) is scored by what the arrival
// would start. The sorting pulls the vehicle's colours from the vehicles next
// to its new lot, so the score counts how many of its passengers' colours it
// could gather there, with a large bonus when one colour would reach four
// (the vehicle then leaves) and a smaller one when a neighbour would be
// completed by what the vehicle hands over. On top: moving out of a full
// vehicle's way out and emptying a garage's lot are rewarded, parking in a
// full vehicle's way out and sealing empty lots off the roads are
// penalised, undoing the last move is discouraged, and a little seeded noise
// breaks ties so a seed gives another game.
class Autoplayer {
  public:
    struct Move {
        GamePlay::Components::ParkingLot* from = nullptr;
        GamePlay::Components::ParkingLot* to = nullptr;
        double score = 0;
    };
    enum class Status { Playing, Stuck };

    // Taps go to `input` when given (the display's, with the UI in front of
    // the board), else to an input of the bot's own.
    Autoplayer(host::Runtime& runtime, uint64_t seed, host::PointerInput* input = nullptr);

    // Once per frame, before the runtime steps: looks at the board, taps.
    // Stuck when the board is at rest and no move is left to try, or when
    // the board refused its level and will never move.
    Status BeforeFrame(const LevelFlow& flow);
    // A new level is loading: forget the old board.
    void Reset();

    // Every legal move on the board now, best first: the facts of each move
    // read from the board, scored by ScoreMove plus the seeded noise.
    std::vector<Move> RankMoves(const GamePlay::Components::SortController& board);
    // The screen point that taps this lot, if a tap there reaches it.
    std::optional<host::Vec2> TapPoint(const GamePlay::Components::ParkingLot& lot) const;
    int64_t TapsSent() const { return taps_; }

  private:
    enum class Step { Waiting, Selecting, Moving };

    bool BoardAtRest(const GamePlay::Components::SortController& board,
                     const LevelFlow& flow) const;
    void Tap(const GamePlay::Components::ParkingLot& lot);
    void Abandon(GamePlay::Components::SortController& board);

    host::Runtime& runtime_;
    std::unique_ptr<host::PointerInput> ownInput_;
    host::PointerInput* input_;
    std::mt19937_64 random_;
    Step step_ = Step::Waiting;
    host::Weak<GamePlay::Components::ParkingLot> from_;
    host::Weak<GamePlay::Components::ParkingLot> to_;
    int stepFrames_ = 0;
    int quietFrames_ = 0;
    bool awaitingSettle_ = false;
    uint64_t settledAtMove_ = 0;
    uint64_t movesAtTap_ = 0;
    // Moves whose taps did not take on this board state; cleared by a move.
    std::set<std::pair<const void*, const void*>> refused_;
    std::pair<const void*, const void*> lastMove_{nullptr, nullptr};
    int64_t taps_ = 0;
    uint64_t loadsSeen_ = 0;
};

}  // namespace app
