/*
 * Drives a scroll view built from JSON with simulated presses, moves and wheel turns, and checks
 * where its content ends up, what the pointer reaches and which pixels are painted. The fixture
 * instantiates the view under a canvas, and input goes through a UiSystem bound to the same
 * runtime, so a test reads the result straight from the ScrollRect. Points are screen pixels with
 * y going up, and an offset of 0 shows the top of the content. Frames pass only where a test steps
 * the runtime, directly or through Drag.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "host/core/Runtime.h"
#include "host/render/HostComponents.h"
#include "host/render/NullRenderer.h"
#include "host/render/SceneDrawer.h"
#include "host/render/SdlRenderer.h"
#include "host/scene/Template.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/UiPointerTarget.h"
#include "host/ui/UiSystem.h"

namespace host {
namespace {

// A 400 x 300 scroll view in the middle of a 540 x 960 screen (one canvas
// unit a pixel: screen x 70..470, y 330..630), its content three 300-tall
// blocks: red at the top, then green, then blue. The content overflows by 600.
constexpr const char* kScrollView = R"({
  "name": "Scroll View",
  "components": [
    {"type": "RectTransform", "sizeDelta": [400, 300]},
    {"type": "Image", "color": "#202020"},
    {"type": "ScrollRect", "content": {"node": "Viewport/Content"},
     "viewport": {"node": "Viewport"}}
  ],
  "children": [
    {"name": "Viewport",
     "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       {"type": "RectMask"}
     ],
     "children": [
       {"name": "Content",
        "components": [
          {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
           "sizeDelta": [0, 900], "anchoredPosition": [0, 0]}
        ],
        "children": [
          {"name": "Red", "components": [
            {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
             "sizeDelta": [0, 300], "anchoredPosition": [0, 0]},
            {"type": "Image", "color": "#FF0000"}]},
          {"name": "Green", "components": [
            {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
             "sizeDelta": [0, 300], "anchoredPosition": [0, -300]},
            {"type": "Image", "color": "#00FF00"}]},
          {"name": "Blue", "components": [
            {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
             "sizeDelta": [0, 300], "anchoredPosition": [0, -600]},
            {"type": "Image", "color": "#0000FF"}]}
        ]}
     ]}
  ]
})";

class ScrollViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        runtime.SetScreenSize(540, 960);
        // The JSON names its components by type, so the types are registered before the template
        // is instantiated.
        RegisterHostComponents(runtime.Templates().Registry());
        Node* canvas = runtime.CreateNode("Canvas");
        canvas->AddComponent<Canvas>();
        view = runtime.Templates().Instantiate(
            runtime.Templates().FromJson("Templates/ScrollView",
                                         nlohmann::json::parse(kScrollView)),
            canvas);
        scroll = view->GetComponent<ScrollRect>();
        // A fatal failure in SetUp keeps the test body from running, so the tests use `scroll` and
        // its content without checking them again.
        ASSERT_NE(scroll, nullptr);
        ASSERT_NE(scroll->content, nullptr);
        // Taps on the red block are counted, to tell a drag from a click.
        auto* trigger = view->Find("Viewport/Content/Red")->AddComponent<EventTrigger>();
        trigger->onPointerClick = [this](const PointerEvent&) { ++redClicks; };
        runtime.Step(1.0f / 60);
    }

    // Presses at `from`, moves to `to` in `steps` even moves (a frame after
    // each when `frames`), and releases there.
    void Drag(Vec2 from, Vec2 to, int steps = 4, bool frames = false) {
        ui.PointerDown({from, 1, Vec3(0)});
        for (int i = 1; i <= steps; ++i) {
            // The share runs from 1/steps to exactly 1, so the last move lands on `to` and the
            // release adds no travel. A 200 pixel drag in 4 steps stands at 50, 100, 150 and 200.
            // Without the cast the whole-number division would give 0 for all but the last move.
            ui.PointerMove(from + (to - from) * (static_cast<float>(i) / steps), 1);
            if (frames)
                runtime.Step(1.0f / 60);
        }
        ui.PointerUp({to, 1, Vec3(0)});
    }

    Runtime runtime;
    // Holds on to the runtime, so it is declared after it: members are built in this order and
    // destroyed in reverse.
    UiSystem ui{runtime};
    Node* view = nullptr;
    ScrollRect* scroll = nullptr;
    int redClicks = 0;
};

TEST_F(ScrollViewTest, DraggingMovesTheContentWithThePointerAndClicksNothing) {
    // Three blocks of 300 less the 300 that the viewport shows.
    EXPECT_FLOAT_EQ(scroll->MaxOffset(), 600);
    EXPECT_NEAR(scroll->ScrollOffset(), 0, 1e-3f);
    // The content follows the pointer one to one. The press lands on the red block, which would
    // count a click if the drag were taken for one.
    Drag({270, 480}, {270, 680});
    EXPECT_NEAR(scroll->ScrollOffset(), 200, 1e-3f);
    EXPECT_NEAR(scroll->content->AnchoredPosition().y, 200, 1e-3f);
    EXPECT_EQ(redClicks, 0);
    // A tap that does not travel is still a click.
    Drag({270, 600}, {272, 603}, 1);
    // At offset 200 the red block spans y 530..830, with 530..630 visible, so the press at y 600
    // still hits it. The pointer travels about 3.6 pixels, and the offset does not follow.
    EXPECT_EQ(redClicks, 1);
    EXPECT_NEAR(scroll->ScrollOffset(), 200, 1e-3f);
}

TEST_F(ScrollViewTest, ScrollingStopsAtBothEnds) {
    struct Case {
        const char* what;
        float dragBy;  // screen pixels up
        float offset;
    };
    for (const Case& c : {Case{"down from the top", -300, 0}, Case{"far up", 2000, 600},
                          Case{"a little up", 150, 150}}) {
        SCOPED_TRACE(c.what);
        // Each case starts from the top. Otherwise the last one would begin at 600, where the case
        // before it ended.
        scroll->SetScrollOffset(0);
        // Down by 300 would give -300 and is held at 0, up by 2000 is held at 600, and 150 lies in
        // between and is kept.
        Drag({270, 480}, {270, 480 + c.dragBy}, 8);
        EXPECT_NEAR(scroll->ScrollOffset(), c.offset, 1e-3f);
        EXPECT_GE(scroll->VerticalNormalizedPosition(), 0.0f);
        EXPECT_LE(scroll->VerticalNormalizedPosition(), 1.0f);
    }
}

TEST_F(ScrollViewTest, TheWheelScrollsWhatIsUnderThePointer) {
    // A step towards the user shows what is below.
    EXPECT_TRUE(ui.Scroll({270, 480}, {0, -2}));
    EXPECT_NEAR(scroll->ScrollOffset(), 2 * scroll->scrollSensitivity, 1e-3f);
    // Ten steps back from an offset of two would overshoot the top by eight, so the offset is held
    // at 0.
    EXPECT_TRUE(ui.Scroll({270, 480}, {0, 10}));
    EXPECT_NEAR(scroll->ScrollOffset(), 0, 1e-3f);
    // Queued turns add up and arrive with the next frame.
    ui.QueueScroll({270, 480}, {0, -1});
    ui.QueueScroll({270, 480}, {0, -1});
    EXPECT_NEAR(scroll->ScrollOffset(), 0, 1e-3f);
    runtime.Step(1.0f / 60);
    EXPECT_NEAR(scroll->ScrollOffset(), 2 * scroll->scrollSensitivity, 1e-3f);
    // Beside the scroll view nothing scrolls.
    EXPECT_FALSE(ui.Scroll({20, 900}, {0, -1}));
    EXPECT_NEAR(scroll->ScrollOffset(), 2 * scroll->scrollSensitivity, 1e-3f);
}

TEST_F(ScrollViewTest, AFlickCoastsOnAndComesToRest) {
    // Six moves of 20 pixels, each followed by a frame of 1/60 s, make a speed of 1200 pixels a
    // second for the view to coast on.
    Drag({270, 400}, {270, 520}, 6, true);
    const float released = scroll->ScrollOffset();
    EXPECT_NEAR(released, 120, 1e-3f);
    EXPECT_GT(scroll->Velocity(), 0);
    // 600 frames are ten seconds, in which the velocity has to reach exactly 0 and not merely
    // become small.
    for (int i = 0; i < 600; ++i)
        runtime.Step(1.0f / 60);
    EXPECT_GT(scroll->ScrollOffset(), released + 10);
    EXPECT_LE(scroll->ScrollOffset(), scroll->MaxOffset());
    EXPECT_EQ(scroll->Velocity(), 0);
    // The same flick without inertia: a frame after the release must leave the offset at 120.
    scroll->inertia = false;
    scroll->SetScrollOffset(0);
    Drag({270, 400}, {270, 520}, 6, true);
    runtime.Step(1.0f / 60);
    EXPECT_NEAR(scroll->ScrollOffset(), 120, 1e-3f);
}

TEST_F(ScrollViewTest, ContentOutsideTheViewportIsNeitherHitNorDrawn) {
    // The green block lies below the viewport, at screen y 30..330.
    EXPECT_FALSE(ui.Raycast({270, 200}).has_value());
    EXPECT_FALSE(ui.PointerDown({{270, 200}, 1, Vec3(0)}));
    ui.PointerUp({{270, 200}, 1, Vec3(0)});

    NullRenderer recorder;
    SceneDrawer scene;
    scene.Draw(runtime, recorder, &ui);
    // Without this flag the loop would also pass if no call were labelled Green.
    bool greenClipped = false;
    for (const auto& call : recorder.Calls()) {
        if (call.label == "Green") {
            ASSERT_TRUE(call.clip.has_value());
            // The clip is the viewport's rectangle. The view is centred, so 330 is its distance
            // from the top of the screen (960 - 630) as well as from the bottom.
            EXPECT_EQ(*call.clip, (PixelRect{70, 330, 400, 300}));
            greenClipped = true;
        }
        // The mask sits on the Viewport node, a child of the scroll view, so the scroll view's own
        // image is not clipped.
        if (call.label == "Scroll View") {
            EXPECT_FALSE(call.clip.has_value());
        }
    }
    EXPECT_TRUE(greenClipped);

    auto renderer = SdlRenderer::CreateOffscreen(540, 960);
    ASSERT_NE(renderer, nullptr);
    auto colourAt = [&](int x, int yUp) {
        // Draws afresh on each call, so a changed offset shows at once. Picture rows count from
        // the top and the test's y from the bottom: y 480 is row 479.
        scene.Draw(runtime, *renderer, &ui);
        return renderer->ReadPixels()->At(x, 960 - 1 - yUp);
    };
    const Rgba8 background = ToRgba8(scene.background);
    EXPECT_EQ(colourAt(270, 480), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(colourAt(270, 200), background);  // green, but clipped
    EXPECT_EQ(colourAt(270, 700), background);
    // One block further, red spans y 630..930, green 330..630 and blue 30..330.
    scroll->SetScrollOffset(300);
    EXPECT_EQ(colourAt(270, 480), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(colourAt(270, 640), background);  // red, now above the viewport
    EXPECT_EQ(colourAt(270, 200), background);  // blue, below it
    scroll->SetScrollOffset(600);
    EXPECT_EQ(colourAt(270, 480), (Rgba8{0, 0, 255, 255}));
}

}  // namespace
}  // namespace host
