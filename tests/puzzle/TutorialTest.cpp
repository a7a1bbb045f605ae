#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "host/core/Node.h"
#include "host/physics/BoxCollider.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/control/SortController.h"
#include "puzzle/control/TutorialManager.h"

namespace puzzle_test {
namespace {

using GamePlay::Components::TutorialManager;

class TutorialTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardLayout layout = ThreeVehicleLine();
        layout.tutorial = true;
        LoadBoard(layout);
        Run(0.05f);
        tutorial_ = runtime_.Find("Tutorial")->GetComponent<TutorialManager>();
    }
    TutorialManager* tutorial_ = nullptr;
};

TEST_F(TutorialTest, PointsAtTheFirstLotAndPicksTheEmptyTarget) {
    ASSERT_NE(tutorial_, nullptr);
    EXPECT_EQ(tutorial_->CurrentStep(), TutorialManager::Step::FirstLot);
    EXPECT_EQ(tutorial_->SecondParkingLot(), Lot(0, 0, 2));
    EXPECT_FALSE(Lot(0, 0, 3)->Node().GetComponent<host::BoxCollider>()->Enabled());
    EXPECT_TRUE(Lot(0, 0, 2)->Node().GetComponent<host::BoxCollider>()->Enabled());
    Run(0.5f);
    EXPECT_LT(tutorial_->FirstHand()->LocalScale().x, 1.0f);  // pulsing
    EXPECT_FALSE(tutorial_->SecondHand()->ActiveSelf());
}

TEST_F(TutorialTest, TwoTapsWalkThroughTheHandsAndEndIt) {
    Tap(0, 0, 2);  // the second lot before the first: nothing yet
    EXPECT_EQ(tutorial_->CurrentStep(), TutorialManager::Step::FirstLot);

    Tap(0, 0, 0);
    EXPECT_EQ(tutorial_->CurrentStep(), TutorialManager::Step::SecondLot);
    EXPECT_FALSE(tutorial_->FirstHand()->ActiveSelf());
    EXPECT_TRUE(tutorial_->SecondHand()->ActiveSelf());
    const float handY = tutorial_->SecondHand()->Position().y;
    Run(1.1f);
    const host::Vec3 hand = tutorial_->SecondHand()->Position();
    const host::Vec3 lot = Lot(0, 0, 2)->Node().Position();
    EXPECT_NEAR(hand.x, lot.x, 1e-3f);
    EXPECT_NEAR(hand.z, lot.z, 1e-3f);
    EXPECT_NEAR(hand.y, handY, 1e-3f);

    Tap(0, 0, 2);
    EXPECT_EQ(tutorial_->CurrentStep(), TutorialManager::Step::Done);
    EXPECT_FALSE(tutorial_->SecondHand()->ActiveSelf());
    Run(0.05f);
    EXPECT_EQ(runtime_.Find("Tutorial"), nullptr);
    // The board heard the same taps: the vehicle went to the second lot.
    RunUntilIdle();
    EXPECT_NE(VehicleAt(0, 0, 2), nullptr);
    EXPECT_EQ(Lot(0, 0, 2)->OnParkingLotClicked.HandlerCount(), 1u);  // the tutorial's is gone
}

}  // namespace
}  // namespace puzzle_test
