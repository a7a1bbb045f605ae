/*
 * Turns the game-play service's events into move counters and one outcome per attempt. The
 * constructor subscribes handlers; a load clears the outcome and the per-level counts, moves count
 * down, and a settled board or a result from the service decides. The first outcome holds until
 * the next load or a Continue.
 */
#include "app/LevelFlow.h"

#include "puzzle/services/IGamePlayService.h"

namespace app {

using Core::Services::GamePlay::IGamePlayService;
using Core::Services::GamePlay::LevelResult;

std::string_view ToString(LevelOutcome outcome) {
    switch (outcome) {
        case LevelOutcome::Complete:
            return "Complete";
        case LevelOutcome::Fail:
            return "Fail";
        case LevelOutcome::OutOfMoves:
            return "OutOfMoves";
    }
    return "";
}

LevelFlow::LevelFlow(IGamePlayService& service) : service_(service) {
    subs_.push_back(
        service_.LevelLoaded().Subscribe([this](IGamePlayService*) { OnLevelLoaded(); }));
    subs_.push_back(service_.MoveMade().Subscribe([this](IGamePlayService*) { OnMoveMade(); }));
    subs_.push_back(
        service_.BoardSettled().Subscribe([this](IGamePlayService*) { OnBoardSettled(); }));
    subs_.push_back(service_.VehicleCompleted().Subscribe(
        [this](IGamePlayService*, const host::Vec3&) { ++vehicles_; }));
    subs_.push_back(
        service_.LevelResultChanged().Subscribe([this](IGamePlayService*, LevelResult result) {
            if (result == LevelResult::Complete)
                Decide(LevelOutcome::Complete);
            else if (result == LevelResult::Fail)
                Decide(LevelOutcome::Fail);
        }));
}

void LevelFlow::Begin() {
    OnLevelLoaded();
}

void LevelFlow::OnLevelLoaded() {
    // Not reset with the rest: it grows over the flow's whole life, so PlayLevels can compare it
    // with a saved value to notice a load.
    ++loaded_;
    moveCount_ = service_.CurrentLevel().moveCount;
    movesLeft_ = moveCount_;
    movesUsed_ = 0;
    vehicles_ = 0;
    settled_ = 0;
    decided_.reset();
}

void LevelFlow::OnMoveMade() {
    ++movesUsed_;
    // Stops at zero while movesUsed_ goes on counting.
    if (movesLeft_ > 0)
        --movesLeft_;
}

void LevelFlow::OnBoardSettled() {
    ++settled_;
    // The game-play screen's rule: the last move's sorting has played out and
    // the level is not won, so the moves are gone.
    if (movesLeft_ <= 0 && !service_.IsLevelCompleted() && !decided_) {
        service_.SetInputEnabled(false);
        Decide(LevelOutcome::OutOfMoves);
    }
}

void LevelFlow::Decide(LevelOutcome outcome) {
    if (!decided_)
        decided_ = outcome;
}

void LevelFlow::GiveUp() {
    if (!decided_) {
        service_.SetInputEnabled(false);
        Decide(LevelOutcome::Fail);
    }
}

void LevelFlow::Continue(int extraMoves) {
    // With 0 left, 5 extra moves give 5; moveCount_ and movesUsed_ stay, so the used count can
    // pass the budget.
    movesLeft_ += extraMoves;
    decided_.reset();
}

void LevelFlow::LoadNext() {
    // Resets nothing itself: counters and outcome clear when LevelLoaded is raised.
    service_.LoadLevel();
}

}  // namespace app
