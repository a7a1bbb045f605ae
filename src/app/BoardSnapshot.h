#pragma once

#include <random>
#include <string>

#include "puzzle/model/BoardLayout.h"
#include "puzzle/model/BoardState.h"

namespace GamePlay::Components {
class ParkingLot;
class SortController;
}  // namespace GamePlay::Components

namespace app {

// The live board read into the board model: the lots with their places and
// flags, every vehicle's seats, the garages' queues, and the shared random
// stream as it stands (the sorting draws from it next). Taken from a filled
// board at rest, the model then plays on exactly as the game does.
struct BoardSnapshot {
    GamePlay::Model::BoardLayout layout;
    GamePlay::Model::BoardState state;
    std::mt19937_64 stream;
    std::string error;  // empty when the board could be read

    static BoardSnapshot Take(const GamePlay::Components::SortController& board);
    // The lot of the board that is lot `id` of the model.
    static GamePlay::Components::ParkingLot* LotOf(
        const GamePlay::Components::SortController& board, int id);
};

// The model's view of a live board's state alone (same lot numbering as Take).
GamePlay::Model::BoardState ReadState(const GamePlay::Components::SortController& board,
                                      const GamePlay::Model::BoardLayout& layout);

}  // namespace app
