#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "host/core/Subscription.h"

namespace Core::Services::GamePlay {
class IGamePlayService;
}

namespace app {

// How one attempt at a level ended.
enum class LevelOutcome { Complete, Fail, OutOfMoves };
std::string_view ToString(LevelOutcome outcome);

// What the screens will do around a level until they exist: count the moves
// down from the level's budget the way the game-play screen does, decide the
// attempt when the board says so (or when the moves ran out once the board
// settled), and then load the next level after a win or the same one again.
class LevelFlow {
  public:
    explicit LevelFlow(Core::Services::GamePlay::IGamePlayService& service);

    LevelFlow(const LevelFlow&) = delete;
    LevelFlow& operator=(const LevelFlow&) = delete;

    // The service loads its first level while it is being made, before
    // anyone can listen: take that level as just loaded.
    void Begin();

    Core::Services::GamePlay::IGamePlayService& Service() const { return service_; }
    int MoveCount() const { return moveCount_; }
    int MovesLeft() const { return movesLeft_; }
    int MovesUsed() const { return movesUsed_; }
    // Counters since the level loaded, so a watcher can tell that an event
    // came after something it did.
    uint64_t MovesMadeEvents() const { return movesUsed_; }
    uint64_t SettledEvents() const { return settled_; }
    uint64_t LoadedEvents() const { return loaded_; }

    const std::optional<LevelOutcome>& Decided() const { return decided_; }
    // The player has nothing left to try (the bot found no move, or a frame
    // cap ran out): counts as a loss, as a restart from the settings would.
    void GiveUp();
    // After a decided attempt: a win already moved the saved number on, so
    // loading the service's level gives the next one; a loss gives the same.
    // Tools that play the board without the game's pages do this themselves.
    void LoadNext();
    // A revive: the level plays on with `extraMoves` more, undecided again.
    void Continue(int extraMoves);
    // Vehicles that left full since the level loaded.
    int VehiclesCompleted() const { return vehicles_; }

  private:
    void OnLevelLoaded();
    void OnMoveMade();
    void OnBoardSettled();
    void Decide(LevelOutcome outcome);

    Core::Services::GamePlay::IGamePlayService& service_;
    std::vector<host::Subscription> subs_;
    int moveCount_ = 0;
    int movesLeft_ = 0;
    int movesUsed_ = 0;
    int vehicles_ = 0;
    uint64_t settled_ = 0;
    uint64_t loaded_ = 0;
    std::optional<LevelOutcome> decided_;
};

}  // namespace app
