// The game-play screen with the real win, lose and money pages of the
// package: what the player sees after a result, a revive and a full vehicle.

#include <gtest/gtest.h>

#include "framework/page/PageManager.h"
#include "host/core/Log.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "screens/hud/HudFixture.h"
#include "screens/results/LoseScreen.h"
#include "screens/results/WinScreen.h"

namespace {

using namespace hudtest;
using Core::Services::GamePlay::FailReason;
using Screens::Hud::GamePlayScreen;
using Screens::Results::LoseScreen;
using Screens::Results::WinScreen;

// Each test starts with the game-play screen open, raises the service's events by hand and then
// runs frames so that pages can open.
class HudFlowTest : public HudTest {
  protected:
    void SetUp() override {
        // The base set-up comes first so that OpenHud finds its state built. A null screen is a
        // fatal failure here, and GoogleTest then skips the test body.
        HudTest::SetUp();
        screen_ = OpenHud();
        ASSERT_NE(screen_, nullptr);
    }

    // Looks a page up without opening it. Null means either that the page is not open or that it
    // is open with another type, so a null check proves absence only for the right T.
    template <class T>
    T* OpenPage(const char* name) const {
        auto* pages = Tessora::Page::PageManager::Instance();
        return pages->IsPageOpen(name) ? dynamic_cast<T*>(pages->GetPage(name)) : nullptr;
    }

    // Spends the whole budget without settling the board. The lose page waits for the settle
    // event, so a test that wants that page raises the event itself.
    void UseAllMoves() {
        for (int i = 0; i < gamePlay_->level.moveCount; ++i)
            gamePlay_->RaiseMoveMade();
    }

    GamePlayScreen* screen_ = nullptr;
};

TEST_F(HudFlowTest, AFailOpensTheLoseLayoutWithTheFailReward) {
    gamePlay_->number = 4;
    gamePlay_->ReportResult(LevelResult::Fail);
    Run(0.5f);
    auto* lose = OpenPage<LoseScreen>("LoseScreen");
    ASSERT_NE(lose, nullptr);
    ASSERT_TRUE(lose->FailType().has_value());
    EXPECT_EQ(*lose->FailType(), FailReason::Space);
    EXPECT_TRUE(lose->LoseLayout()->ActiveSelf());
    EXPECT_FALSE(lose->ReviveLayout()->ActiveSelf());
    // This is 800: the level number and the matching passengers at 40 each, then the fixed part
    // for a fail.
    EXPECT_EQ(lose->reward, (4 + 6) * 40 + 400);
    EXPECT_EQ(lose->multiplier, 3);
    EXPECT_TRUE(gamePlay_->inputEnabled);  // the board decided this one itself
}

TEST_F(HudFlowTest, RunningOutOfMovesOpensTheReviveLayoutAndStopsInput) {
    UseAllMoves();
    EXPECT_EQ(OpenPage<LoseScreen>("LoseScreen"), nullptr);  // only once the board settles
    gamePlay_->RaiseBoardSettled();
    EXPECT_FALSE(gamePlay_->inputEnabled);
    Run(0.5f);
    auto* lose = OpenPage<LoseScreen>("LoseScreen");
    ASSERT_NE(lose, nullptr);
    ASSERT_TRUE(lose->FailType().has_value());
    EXPECT_EQ(*lose->FailType(), FailReason::Move);
    EXPECT_TRUE(lose->ReviveLayout()->ActiveSelf());
    EXPECT_FALSE(lose->LoseLayout()->ActiveSelf());
    EXPECT_EQ(lose->reward, (1 + 6) * 40 + 400);
}

TEST_F(HudFlowTest, ASettledBoardWithMovesLeftOrAWonLevelOpensNothing) {
    gamePlay_->RaiseMoveMade();
    gamePlay_->RaiseBoardSettled();
    // With the move above this is one more than the budget, so no moves are left and only the
    // completed flag keeps the lose page away.
    UseAllMoves();
    gamePlay_->completed = true;
    gamePlay_->RaiseBoardSettled();
    Run(0.5f);
    EXPECT_EQ(OpenPage<LoseScreen>("LoseScreen"), nullptr);
    EXPECT_TRUE(gamePlay_->inputEnabled);
}

TEST_F(HudFlowTest, AWatchedReviveGivesTenMovesAndTheBoardBackWithoutAReload) {
    WatchEveryAd();
    UseAllMoves();
    gamePlay_->RaiseBoardSettled();
    Run(0.6f);  // the revive layout has popped in
    auto* lose = OpenPage<LoseScreen>("LoseScreen");
    ASSERT_NE(lose, nullptr);
    // Taken just before the tap, so the later comparison shows that the revive itself loaded no
    // level.
    const int loads = gamePlay_->loads;
    Tap(lose->ReviveButton());
    Run(1);
    EXPECT_EQ(screen_->MovesLeft(), 10);
    EXPECT_EQ(screen_->GetControls().moveCount->text, "10");
    EXPECT_TRUE(screen_->GetControls().blueProgress->Node().ActiveSelf());
    EXPECT_TRUE(gamePlay_->inputEnabled);
    EXPECT_EQ(gamePlay_->loads, loads);
    EXPECT_EQ(OpenPage<LoseScreen>("LoseScreen"), nullptr);
}

TEST_F(HudFlowTest, AWinOpensTheWinPageAfterTheDelayWithTheLevelTwoBonus) {
    host::log::Capture capture;
    gamePlay_->ReportResult(LevelResult::Complete);  // level 1 won: the service names 2
    EXPECT_TRUE(capture.Contains(host::log::Level::Info, "level = 2"));
    // 1.2 s is still too early and 1.5 s is enough, which brackets the delay without fixing its
    // exact length.
    Run(1.2f);
    EXPECT_EQ(OpenPage<WinScreen>("WinScreen"), nullptr);
    Run(0.3f);
    auto* win = OpenPage<WinScreen>("WinScreen");
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->reward, (2 + 6) * 40 + 1600 + 3000);
    EXPECT_EQ(win->multiplier, 3);
}

TEST_F(HudFlowTest, LaterWinsGetThePlainFormula) {
    // Level 6 is won, so the reward counts level 7: (7 + 9) * 40 + 1600 is 2240, with no 3000 on
    // top.
    gamePlay_->number = 6;
    gamePlay_->level.matchingPassengerCount = 9;
    gamePlay_->ReportResult(LevelResult::Complete);
    Run(1.5f);
    auto* win = OpenPage<WinScreen>("WinScreen");
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->reward, (7 + 9) * 40 + 1600);
}

TEST_F(HudFlowTest, AFullVehicleFliesFortyCoinsToTheBar) {
    ASSERT_NE(OpenMoneyBar(), nullptr);
    ASSERT_EQ(Flying(), 0);
    gamePlay_->RaiseVehicleCompleted({0, 0, 0});
    // Nothing is booked after 0.1 s. By 0.3 s the money is in while coins are still in flight, so
    // the booking does not wait for them to land.
    Run(0.1f);
    EXPECT_EQ(Flying(), 0);
    EXPECT_EQ(Tessora::PlayerData::GetMoney(), 0);
    Run(0.2f);
    EXPECT_EQ(Tessora::PlayerData::GetMoney(), 40);
    EXPECT_GT(Flying(), 0);
}

TEST_F(HudFlowTest, WithoutAMoneyBarTheCoinsAreStillBooked) {
    gamePlay_->RaiseVehicleCompleted({0, 0, 0});
    gamePlay_->RaiseVehicleCompleted({0, 0, 0});
    Run(0.3f);
    EXPECT_EQ(Tessora::PlayerData::GetMoney(), 80);
}

}  // namespace
