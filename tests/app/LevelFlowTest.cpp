/*
 * Plays the board's part by raising moves, settles and results on a GamePlayService, and checks
 * what a LevelFlow built on it decides. Running out of moves counts only once the board settles,
 * so a win reported before that still stands. The first decision holds until LoadNext, which
 * starts a new attempt with a full budget. Each test builds its own FlowFixture, so no decision or
 * stored level carries over to another test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/LevelFlow.h"
#include "host/core/Runtime.h"
#include "host/device/Preferences.h"
#include "puzzle/services/GamePlayService.h"

namespace {

using app::LevelFlow;
using app::LevelOutcome;
using Core::Services::GamePlay::GamePlayService;
using Core::Services::GamePlay::LevelResult;
using GamePlay::Data::LevelData;

// Levels without boards: the flow only listens to the service's events, so
// the board's part is played here by raising them by hand.
std::vector<LevelData> Levels(int moveCount) {
    std::vector<LevelData> levels(5);
    for (size_t i = 0; i < levels.size(); ++i) {
        // Gives NoBoard0 to NoBoard4, all with the same budget, so a test picks only one number.
        levels[i].scene = "NoBoard" + std::to_string(i);
        levels[i].moveCount = moveCount;
    }
    return levels;
}

struct FlowFixture {
    host::Runtime runtime;
    host::MemoryPreferences preferences;
    // The optionals let the constructor body build these two in order. Members are destroyed in
    // reverse, so the flow goes before the service it was built on, and the service before the
    // runtime and preferences.
    std::optional<GamePlayService> service;
    std::optional<LevelFlow> flow;

    explicit FlowFixture(int moveCount) {
        service.emplace(runtime, preferences, Levels(moveCount));
        flow.emplace(*service);
        flow->Begin();
    }
};

TEST(LevelFlowTest, DecidesAnAttemptTheWayTheScreensWill) {
    enum Event { Move, Settle, Win, Lose };
    struct Case {
        const char* name;
        int moveCount;
        std::vector<Event> events;
        // An empty optional means the attempt is still undecided after the last event.
        std::optional<LevelOutcome> expected;
    };
    // With a budget of 2, two moves leave none but decide nothing yet. A settle then gives
    // OutOfMoves, while a win raised before that settle gives Complete.
    const Case cases[] = {
        {"moves left after the settle", 2, {Move, Settle}, std::nullopt},
        {"last move, board not settled yet", 2, {Move, Move}, std::nullopt},
        {"last move, then the board settles", 2, {Move, Move, Settle}, LevelOutcome::OutOfMoves},
        {"the last move wins before it settles",
         2,
         {Move, Move, Win, Settle},
         LevelOutcome::Complete},
        {"no space left", 5, {Move, Lose}, LevelOutcome::Fail},
        {"a later result does not change the first",
         1,
         {Move, Settle, Win},
         LevelOutcome::OutOfMoves},
        {"moves beyond the budget still count as out",
         1,
         {Move, Move, Settle},
         LevelOutcome::OutOfMoves},
    };
    for (const Case& c : cases) {
        FlowFixture f(c.moveCount);
        for (Event e : c.events) {
            switch (e) {
                case Move:
                    f.service->RaiseMoveMade();
                    break;
                case Settle:
                    f.service->RaiseBoardSettled();
                    break;
                case Win:
                    f.service->ReportResult(LevelResult::Complete);
                    break;
                case Lose:
                    f.service->ReportResult(LevelResult::Fail);
                    break;
            }
        }
        EXPECT_EQ(f.flow->Decided(), c.expected) << c.name;
    }
}

TEST(LevelFlowTest, CountsMovesDownFromTheLevelsBudget) {
    FlowFixture f(3);
    EXPECT_EQ(f.flow->MovesLeft(), 3);
    f.service->RaiseMoveMade();
    f.service->RaiseMoveMade();
    EXPECT_EQ(f.flow->MovesLeft(), 1);
    EXPECT_EQ(f.flow->MovesUsed(), 2);
    // Only MovesLeft is clamped: four moves on a budget of 3 give 0 left, yet MovesUsed goes on to
    // 4.
    f.service->RaiseMoveMade();
    f.service->RaiseMoveMade();
    EXPECT_EQ(f.flow->MovesLeft(), 0);  // the counter stops at zero
    EXPECT_EQ(f.flow->MovesUsed(), 4);
}

TEST(LevelFlowTest, OutOfMovesStopsInputLikeTheLosePage) {
    FlowFixture f(1);
    f.service->RaiseMoveMade();
    // The last move alone must not lock input; the lock comes with the decision at the settle.
    EXPECT_TRUE(f.service->IsInputEnabled());
    f.service->RaiseBoardSettled();
    EXPECT_FALSE(f.service->IsInputEnabled());
}

TEST(LevelFlowTest, AWinLoadsTheNextLevelALossTheSameOneAgain) {
    FlowFixture f(1);
    ASSERT_EQ(f.service->CurrentLevelIndex(), 1);

    f.service->ReportResult(LevelResult::Fail);
    // Besides choosing the level, LoadNext clears the decision, or the next attempt could not
    // reach one of its own.
    f.flow->LoadNext();
    EXPECT_EQ(f.service->CurrentLevelIndex(), 1);
    EXPECT_FALSE(f.flow->Decided().has_value());

    f.service->RaiseMoveMade();
    f.service->RaiseBoardSettled();
    ASSERT_EQ(f.flow->Decided(), LevelOutcome::OutOfMoves);
    f.flow->LoadNext();
    EXPECT_EQ(f.service->CurrentLevelIndex(), 1);
    EXPECT_EQ(f.flow->MovesLeft(), 1);  // a fresh budget

    f.service->ReportResult(LevelResult::Complete);
    // Only this win moves the index, from 1 to 2, and the new index is also what the preferences
    // hold.
    f.flow->LoadNext();
    EXPECT_EQ(f.service->CurrentLevelIndex(), 2);
    EXPECT_EQ(f.preferences.GetInt(GamePlayService::kLastLevelKey), 2);
}

TEST(LevelFlowTest, GivingUpIsALoss) {
    FlowFixture f(4);
    // Decides at once, with all four moves unused and no settle needed.
    f.flow->GiveUp();
    EXPECT_EQ(f.flow->Decided(), LevelOutcome::Fail);
    EXPECT_FALSE(f.service->IsInputEnabled());
}

}  // namespace
