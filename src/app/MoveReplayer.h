#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/BoardSnapshot.h"
#include "app/LevelFlow.h"
#include "host/physics/PointerInput.h"
#include "puzzle/model/BoardModel.h"

namespace app {

class GameSession;

// One level of the real game in a headless runtime, played move by move
// with taps a finger would make (the lot's screen point, through the camera's
// ray cast): for checking the board model and the solver against the game.
class MoveReplayer {
  public:
    // Loads level `index` with `seed` and runs until its board has filled
    // and is at rest. Ready() is false when that did not happen.
    MoveReplayer(const std::filesystem::path& resourcesRoot, int index, uint64_t seed);
    ~MoveReplayer();

    bool Ready() const { return board_ != nullptr; }
    // The board as the model sees it, taken right after the filling.
    const BoardSnapshot& Start() const { return start_; }
    // Taps the move and runs until the board has settled again (or the level
    // was decided). False when the game did not take the move.
    bool Play(GamePlay::Model::Move move);
    GamePlay::Model::BoardState State() const;
    const std::optional<LevelOutcome>& Decided() const { return flow_->Decided(); }
    int MovesUsed() const { return flow_->MovesUsed(); }

  private:
    bool AtRest() const;
    bool Tap(int lot);
    void Step();

    std::unique_ptr<GameSession> session_;
    std::unique_ptr<LevelFlow> flow_;
    std::unique_ptr<host::PointerInput> input_;
    GamePlay::Components::SortController* board_ = nullptr;
    BoardSnapshot start_;
};

}  // namespace app
