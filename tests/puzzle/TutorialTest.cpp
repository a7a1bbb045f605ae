/*
 * Drives the tutorial and the pointer-following hand on a loaded board, advancing time by hand.
 * The tutorial tests tap lots and follow the steps from FirstLot through SecondLot to Done, after
 * which the tutorial's node is gone. The hand tests queue pointer events, step one frame so they
 * are taken in, then read the hand's position and animator. Both fixtures step the runtime in
 * SetUp, so new components have started before a test acts.
 */
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "host/core/Node.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/Camera.h"
#include "host/physics/PointerInput.h"
#include "host/ui/Animator.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/control/MouseFollowForHand.h"
#include "puzzle/control/SortController.h"
#include "puzzle/control/TutorialManager.h"

namespace puzzle_test {
namespace {

using GamePlay::Components::MouseFollowForHand;
using GamePlay::Components::TutorialManager;

class TutorialTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardLayout layout = ThreeVehicleLine();
        // The flag has to be set before LoadBoard, which receives the finished layout.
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
    // Lot 3 has its collider switched off while the chosen target, lot 2, keeps its own.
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
    // The height is noted before the glide: the hand ends over the lot in x and z but keeps its
    // own y.
    const float handY = tutorial_->SecondHand()->Position().y;
    Run(1.1f);
    const host::Vec3 hand = tutorial_->SecondHand()->Position();
    const host::Vec3 lot = Lot(0, 0, 2)->Node().Position();
    EXPECT_NEAR(hand.x, lot.x, 1e-3f);
    EXPECT_NEAR(hand.z, lot.z, 1e-3f);
    EXPECT_NEAR(hand.y, handY, 1e-3f);

    Tap(0, 0, 2);
    EXPECT_EQ(tutorial_->CurrentStep(), TutorialManager::Step::Done);
    // Last use of tutorial_: the node is gone after the next frames, so the raw pointer must not
    // be read beyond them.
    EXPECT_FALSE(tutorial_->SecondHand()->ActiveSelf());
    Run(0.05f);
    EXPECT_EQ(runtime_.Find("Tutorial"), nullptr);
    // The board heard the same taps: the vehicle went to the second lot.
    RunUntilIdle();
    EXPECT_NE(VehicleAt(0, 0, 2), nullptr);
    EXPECT_EQ(Lot(0, 0, 2)->OnParkingLotClicked.HandlerCount(), 1u);  // the tutorial's is gone
}

// The hand follows the runtime's pointer input (what the window feeds from
// the mouse and touches), here with queued events on a headless runtime.
class HandFollowTest : public BoardTest {
  protected:
    void SetUp() override {
        LoadBoard(ThreeVehicleLine());
        host::Node* node = runtime_.CreateNode("Hand");
        hand_ = node->AddComponent<MouseFollowForHand>();
        hand_->yOffset = 1.0f;
        hand_->zOffset = 0.5f;
        animator_ = node->AddComponent<host::Animator>();
        // With no clip started on enable, IsPlaying can turn true only through a press.
        animator_->playOnEnable = false;
        animator_->clips = {
            {MouseFollowForHand::kPressAnimation, host::AnimationKind::Tap, 0.4f, 0.1f, false}};
        runtime_.Step(kFrame);  // the hand starts watching
    }
    // Projects a world point through the main camera, so a test can name a spot on the ground and
    // queue the matching screen position.
    host::Vec2 ScreenOf(const host::Vec3& world) const {
        return host::Vec2(host::Camera::Main(runtime_)->WorldToScreenPoint(world));
    }

    host::PointerInput input_{runtime_};
    MouseFollowForHand* hand_ = nullptr;
    host::Animator* animator_ = nullptr;
};

TEST_F(HandFollowTest, FollowsThePrimaryPointerAndPlaysThePressState) {
    const host::Vec3 ground{4.5f, 0, 1};
    input_.QueueMove(ScreenOf(ground));
    runtime_.Step(kFrame);
    // The offsets are added to the ground point: (4.5, 0, 1) puts the hand at (4.5, 1, 1.5).
    EXPECT_NEAR(glm::distance(hand_->Node().Position(), ground + host::Vec3(0, 1, 0.5f)), 0, 1e-3f);
    EXPECT_FALSE(animator_->IsPlaying());

    // A second finger neither moves it nor presses it.
    input_.QueueMove(ScreenOf({0, 0, 0}), 2);
    input_.QueuePress(ScreenOf({0, 0, 0}), 2);
    runtime_.Step(kFrame);
    // Finger 2 pointed at x = 0, so an x still at 4.5 shows that its events were ignored.
    EXPECT_NEAR(hand_->Node().Position().x, 4.5f, 1e-3f);
    EXPECT_FALSE(animator_->IsPlaying());

    // The first finger's press (like the mouse button's) plays "handanim"
    // and moves the hand there.
    const host::Vec3 pressed{1.5f, 0, 0};
    input_.QueuePress(ScreenOf(pressed), 1);
    runtime_.Step(kFrame);
    EXPECT_EQ(animator_->CurrentClip(), "handanim");
    EXPECT_NEAR(glm::distance(hand_->Node().Position(), pressed + host::Vec3(0, 1, 0.5f)), 0,
                1e-3f);
}

TEST_F(HandFollowTest, AHiddenHandIgnoresThePointer) {
    // Hidden after SetUp's step, so the hand was already watching and has to stop.
    hand_->Node().SetActive(false);
    input_.QueuePress(ScreenOf({1.5f, 0, 0}));
    runtime_.Step(kFrame);
    // An empty Pointer shows that the press was not even recorded, beyond no clip being played.
    EXPECT_FALSE(hand_->Pointer().has_value());
    EXPECT_FALSE(animator_->IsPlaying());
}

}  // namespace
}  // namespace puzzle_test
