/*
 * Drives a Button with hand-made pointer events and steps frames to watch what its tweens do to
 * the node's scale and position. The fixture puts the button on a fresh node and counts clicks,
 * and each test sends events, advances time with Frames and then compares. Frame counts are chosen
 * against the tween lengths at 1/60 s a frame, so changing a duration in Button means recounting
 * them here.
 */
#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "framework/widgets/Button.h"
#include "host/core/Node.h"
#include "host/ui/RectTransform.h"

using Tessora::UI::Button;

namespace {

class Buttons : public fwtest::FrameworkTest {
  protected:
    // The base set-up has to run first, because it provides the runtime_ that creates the node.
    void SetUp() override {
        FrameworkTest::SetUp();
        node_ = runtime_->CreateNode("Play_btn");
        node_->AddComponent<host::RectTransform>();
        button_ = node_->AddComponent<Button>();
        button_->SetClickAction([this] { ++clicks_; });
    }
    float ScaleX() const { return node_->LocalScale().x; }

    host::Node* node_ = nullptr;
    Button* button_ = nullptr;
    int clicks_ = 0;
    host::PointerEvent e_;
};

TEST_F(Buttons, PressShrinksAndReleaseReturnsEvenMidAnimation) {
    button_->OnPointerDown(e_);
    EXPECT_TRUE(button_->IsPressed());
    Frames(3);  // 0.05 s of the 0.1 s press
    EXPECT_LT(ScaleX(), 1.0f);
    EXPECT_GT(ScaleX(), 0.95f);
    button_->OnPointerUp(e_);
    EXPECT_FALSE(button_->IsPressed());
    Frames(10);
    EXPECT_FLOAT_EQ(ScaleX(), 1.0f);  // the press tween was killed, the release won
}

TEST_F(Buttons, FullPressReachesTheDownScale) {
    button_->OnPointerDown(e_);
    // 12 frames are 0.2 s, twice the press time, so the tween has ended and the scale rests at
    // 0.95.
    Frames(12);
    EXPECT_NEAR(ScaleX(), 0.95f, 1e-4);
}

TEST_F(Buttons, DisabledIgnoresClicksAndAnimatesNothing) {
    button_->Disable();
    EXPECT_FALSE(button_->IsEnabled());
    EXPECT_FALSE(button_->interactable);
    button_->OnPointerDown(e_);
    EXPECT_TRUE(button_->IsPressed());  // the pressed flag follows the pointer anyway
    Frames(10);
    EXPECT_FLOAT_EQ(ScaleX(), 1.0f);
    button_->OnPointerClick(e_);
    button_->OnPointerUp(e_);
    EXPECT_FALSE(button_->IsPressed());
    EXPECT_EQ(clicks_, 0);

    // The clicks ignored while disabled are not made up for: the count goes from 0 to 1 with the
    // next click.
    button_->Enable();
    button_->OnPointerClick(e_);
    EXPECT_EQ(clicks_, 1);
    button_->OnPointerDown(e_);
    Frames(12);
    EXPECT_NEAR(ScaleX(), 0.95f, 1e-4);
}

TEST_F(Buttons, SetClickActionReplacesEveryHook) {
    int other = 0;
    // Were the hooks merely added to, `other` would end at 11 and clicks_ at 1; 10 and 0 show that
    // both earlier hooks are gone.
    button_->pointerClick.push_back([&] { ++other; });
    button_->SetClickAction([&] { other += 10; });
    button_->OnPointerClick(e_);
    EXPECT_EQ(clicks_, 0);
    EXPECT_EQ(other, 10);
}

TEST_F(Buttons, HooksRunForDownAndUp) {
    std::vector<std::string> seen;
    button_->pointerDown.push_back([&] { seen.push_back("down"); });
    button_->pointerUp.push_back([&] { seen.push_back("up"); });
    button_->OnPointerDown(e_);
    button_->OnPointerUp(e_);
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up"}));
}

TEST_F(Buttons, ZeroScalePhasesPlayNothing) {
    button_->OnPointerEnter(e_);
    button_->OnPointerExit(e_);
    button_->OnSelect();
    Frames(10);
    EXPECT_FLOAT_EQ(ScaleX(), 1.0f);
}

TEST_F(Buttons, ShakeMovesAndComesBackThenCallsDone) {
    // Starting away from the origin shows that the shake returns to the node's own position and
    // not to zero.
    node_->SetLocalPosition({100, 0, 0});
    bool done = false;
    button_->Shake([&] { done = true; });
    Frames(8);  // 0.13 s: inside the second move
    EXPECT_NE(node_->LocalPosition().x, 100.0f);
    Frames(30);
    EXPECT_TRUE(done);
    EXPECT_NEAR(node_->LocalPosition().x, 100.0f, 1e-3);
}

TEST_F(Buttons, PopEndsAtScaleOne) {
    bool done = false;
    button_->Pop([&] { done = true; });
    Frames(14);  // 0.23 s: past the 1.2 peak, heading to 0.9
    EXPECT_GT(ScaleX(), 1.0f);
    // 74 frames in all, about 1.23 s, leave time for the remaining steps and the callback.
    Frames(60);
    EXPECT_TRUE(done);
    EXPECT_NEAR(ScaleX(), 1.0f, 1e-4);
}

TEST_F(Buttons, BreatheWaitsForItsDelayThenWobblesForever) {
    button_->Breathe(1.0f);
    Frames(60);  // the start delay
    EXPECT_FLOAT_EQ(ScaleX(), 1.0f);
    Frames(39);  // then the 0.5 s wait and into the first step
    // The wobble scales the two axes differently, so unequal x and y mean that it is running.
    EXPECT_NE(node_->LocalScale().x, node_->LocalScale().y);
    Frames(60 * 8);  // several loops later it still runs
    bool moving = false;
    // A single frame may fall where both axes are equal, so up to 300 frames (5 s) are searched
    // for one where they differ.
    for (int i = 0; i < 300 && !moving; ++i) {
        Frames(1);
        moving = node_->LocalScale().x != node_->LocalScale().y;
    }
    EXPECT_TRUE(moving);
}

}  // namespace
