/*
 * Plays the tween presets on one node through stepped time and checks scale, position, alpha and
 * finished actions at chosen moments. The fixture hangs a sized section under a canvas, and Run
 * advances the runtime in frames of a sixtieth of a second. A typical test starts a preset, looks
 * at what it set at once, then steps to shortly before and shortly after the planned end. Counter
 * supplies the finishing action, so done tells whether a preset ended and how often.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/widgets/TweenPresets.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/tween/Tween.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/RectTransform.h"

namespace {

using host::Vec2;
using host::Vec3;

constexpr float kFrame = 1.0f / 60;

// A 300 x 200 section of a canvas, as a page's "root_node" is.
class TweenPresets : public ::testing::Test {
  protected:
    void SetUp() override {
        host::Node* canvas = runtime.CreateNode("Canvas");
        canvas->AddComponent<host::Canvas>();
        node = runtime.CreateNode("root_node", canvas);
        rect = node->AddComponent<host::RectTransform>();
        rect->sizeDelta = {300, 200};
        runtime.Step(kFrame);
    }

    // Steps until `seconds` have passed since the call that started a preset.
    void Run(float seconds) {
        // Time moves in whole frames and t gathers float rounding, so Run(0.05f) takes three steps
        // or four. The tests therefore look about 0.05 s either side of an end, not exactly on it.
        // Run(0) takes no step.
        for (float t = 0; t < seconds; t += kFrame)
            runtime.Step(kFrame);
    }

    std::function<void()> Counter() {
        return [this] { ++done; };
    }

    // The runtime hands out node and rect as plain pointers; the tests never delete them.
    host::Runtime runtime;
    host::Node* node = nullptr;
    host::RectTransform* rect = nullptr;
    int done = 0;
};

TEST_F(TweenPresets, PopInGrowsFromNothingToItsEndScaleAfterTheDelay) {
    struct Case {
        const char* what;
        Vec2 pivot;
        float duration, delay, endScale;
    };
    for (const Case& c : {Case{"the end pages", {0.5f, 0.5f}, 0.35f, 0, 1},
                          Case{"the first award", {0.5f, 0.5f}, 0.6f, 0, 1},
                          Case{"held back, from a corner", {0, 1}, 0.3f, 0.2f, 1.2f}}) {
        SCOPED_TRACE(c.what);
        done = 0;
        // The cases share one node, so the scale goes back to 1 before the corners are measured;
        // otherwise the end scale of the case before would distort them.
        node->SetLocalScale(Vec3(1));
        const auto before = rect->WorldCorners();
        Tessora::UI::PopIn(node, c.pivot, c.duration, c.delay, c.endScale, Counter());
        EXPECT_EQ(node->LocalScale(), Vec3(0));
        EXPECT_EQ(rect->pivot, c.pivot);
        // With no delay this takes no step and the scale is still 0; with 0.2 s it ends near the
        // start of the growth, hence the loose bound of a fifth.
        Run(c.delay);
        EXPECT_LT(node->LocalScale().x, 0.2f * c.endScale);
        Run(c.duration - 0.05f);
        EXPECT_EQ(done, 0);
        Run(0.1f);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(node->LocalScale(), Vec3(c.endScale));
        // The corners were taken at scale 1, so they can only match again when the preset also
        // ends at 1, not at 1.2.
        if (c.endScale == 1) {
            // The pivot moved, the section did not.
            const auto after = rect->WorldCorners();
            for (size_t i = 0; i < after.size(); ++i)
                EXPECT_NEAR(glm::length(after[i] - before[i]), 0, 1e-3f) << "corner " << i;
        }
        // Half a second more shows that the action does not run a second time.
        Run(0.5f);
        EXPECT_EQ(done, 1);
    }
}

TEST_F(TweenPresets, PopOutShrinksToNothing) {
    Tessora::UI::PopOut(node, 0.3f, 0, Counter());
    Run(0.25f);
    EXPECT_EQ(done, 0);
    EXPECT_GT(node->LocalScale().x, 0);
    Run(0.1f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(node->LocalScale(), Vec3(0));
}

TEST_F(TweenPresets, MoveInStartsInvisibleAtTheOffsetAndArrivesOpaqueAtTheTarget) {
    Tessora::UI::MoveIn(node, {0, 500, 0}, {0, 0, 0}, 0.3f, 0.2f, Counter());
    // SetUp adds no canvas group, so one found here was added by MoveIn.
    auto* group = node->GetComponent<host::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->alpha, 0);
    EXPECT_EQ(node->LocalPosition(), Vec3(0, 500, 0));
    Run(0.15f);  // still held back
    EXPECT_EQ(group->alpha, 0);
    EXPECT_EQ(node->LocalPosition(), Vec3(0, 500, 0));
    // 0.35 s have passed: 0.2 of delay and 0.15 of the 0.3 s move. The next Run reaches 0.55, past
    // the end at 0.5.
    Run(0.2f);  // mid-way: moving and fading together
    EXPECT_GT(group->alpha, 0);
    EXPECT_LE(group->alpha, 1);
    EXPECT_LT(node->LocalPosition().y, 500);
    EXPECT_EQ(done, 0);
    Run(0.2f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(group->alpha, 1);
    EXPECT_EQ(node->LocalPosition(), Vec3(0, 0, 0));
}

TEST_F(TweenPresets, MoveOutLeavesTowardsThePointAndFadesOut) {
    auto* group = node->AddComponent<host::CanvasGroup>();
    Tessora::UI::MoveOut(node, {-200, 0, 0}, 0.3f, 0, Counter());
    EXPECT_EQ(group->alpha, 1);
    Run(0.25f);
    EXPECT_EQ(done, 0);
    Run(0.1f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(group->alpha, 0);
    EXPECT_EQ(node->LocalPosition(), Vec3(-200, 0, 0));
    // Its own canvas group is used, not a second one.
    EXPECT_EQ(node->GetComponent<host::CanvasGroup>(), group);
}

TEST_F(TweenPresets, ANewPresetOnTheNodeStopsTheOldOne) {
    int firstDone = 0;
    Tessora::UI::MoveIn(node, {0, 500, 0}, {0, 0, 0}, 0.3f, 0, [&] { ++firstDone; });
    Run(0.1f);
    Tessora::UI::MoveOut(node, {-200, 0, 0}, 0.3f, 0, Counter());
    // Long enough for both moves to have ended, so a first move still running would have raised
    // firstDone.
    Run(0.5f);
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(node->LocalPosition(), Vec3(-200, 0, 0));
}

TEST_F(TweenPresets, APresetDiesWithItsNodeWithoutItsAction) {
    Tessora::UI::PopOut(node, 0.3f, 0, Counter());
    Run(0.1f);
    // Destroyed 0.1 s into a 0.3 s preset; node must not be used after this.
    node->Destroy();
    Run(0.5f);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(Tessora::UI::PopIn(nullptr, {0.5f, 0.5f}, 0.3f).IsActive());
}

}  // namespace
