/*
 * Checks where UiSystem places rects on the screen for given anchors, pivots, sizes and canvas
 * scales. The fixture sets up one runtime, one root canvas and its scaler. A test hangs rects
 * under that canvas, calls Layout, and compares their world corners with pixel boxes worked out by
 * hand. Inputs are in canvas units and expected boxes in screen pixels, so the canvas scale factor
 * stands between them. Corners are read as they are at the moment of the call, so Layout has to
 * run after a change and before the comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/Runtime.h"
#include "host/render/HostComponents.h"
#include "host/scene/Template.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasScaler.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiSystem.h"

namespace host {
namespace {

// World corners of a UI node are screen pixels; compare its bottom-left and
// top-right.
struct ScreenBox {
    // The origin is the screen's bottom-left corner and y grows upwards, so the full screen is {0,
    // 0, 540, 960}. Expected boxes are listed in this member order.
    float left, bottom, right, top;
};

ScreenBox BoxOf(const RectTransform& rect) {
    const auto corners = rect.WorldCorners();
    return {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
}

::testing::AssertionResult Near(const ScreenBox& a, const ScreenBox& b) {
    // A hundredth of a pixel absorbs float rounding in the scaled positions but still catches a
    // misplaced edge.
    const float e = 0.01f;
    if (std::abs(a.left - b.left) < e && std::abs(a.bottom - b.bottom) < e &&
        std::abs(a.right - b.right) < e && std::abs(a.top - b.top) < e) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << a.left << ", " << a.bottom << ")-(" << a.right << ", " << a.top
           << "), expected (" << b.left << ", " << b.bottom << ")-(" << b.right << ", " << b.top
           << ")";
}

// A 1080 x 1920 reference canvas on a 540 x 960 screen: one canvas unit is
// half a pixel.
class UiLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        runtime.SetScreenSize(540, 960);
        canvasNode = runtime.CreateNode("Canvas");
        canvasNode->AddComponent<Canvas>();
        // No reference size is set here, so the expected numbers rest on the scaler's default
        // being 1080 x 1920.
        scaler = canvasNode->AddComponent<CanvasScaler>();
    }

    // Size and position are in canvas units. The rect is only configured here; the caller runs
    // Layout before reading its corners.
    RectTransform* AddRect(Node* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 size,
                           Vec2 position) {
        Node* node = runtime.CreateNode("Rect", parent);
        auto* rect = node->AddComponent<RectTransform>();
        rect->anchorMin = anchorMin;
        rect->anchorMax = anchorMax;
        rect->pivot = pivot;
        rect->sizeDelta = size;
        rect->SetAnchoredPosition(position);
        return rect;
    }

    // The UI system is built from the runtime, so the runtime is declared first and is destroyed
    // last.
    Runtime runtime;
    UiSystem ui{runtime};
    Node* canvasNode = nullptr;
    CanvasScaler* scaler = nullptr;
};

TEST_F(UiLayoutTest, AnchorsPivotAndSizePlaceTheRect) {
    struct Case {
        const char* name;
        // sizeDelta is added to the span between the anchors. With both anchors at one point it is
        // the whole size; with anchors 0 to 1 it is a difference, so -40 on a 1080 wide canvas
        // leaves 1040 units, or 520 pixels.
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        ScreenBox expected;  // screen pixels
    };
    // Worked through for "centred, moved": the anchor point is (270, 480) in pixels, the offset
    // (100, -40) becomes (50, -20), and the 200 x 100 size becomes 100 x 50. Around the pivot at
    // (320, 460) that gives (270, 435)-(370, 485).
    const std::vector<Case> cases{
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {200, 100},
         {0, 0},
         {220, 455, 320, 505}},
        {"centred, moved",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {200, 100},
         {100, -40},
         {270, 435, 370, 485}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {300, 120}, {20, -20}, {10, 890, 160, 950}},
        {"bottom-right corner, pivot at it",
         {1, 0},
         {1, 0},
         {1, 0},
         {100, 100},
         {0, 0},
         {490, 0, 540, 50}},
        {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 540, 960}},
        {"stretch with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-40, -80},
         {0, 0},
         {10, 20, 530, 940}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 200}, {0, 0}, {0, 860, 540, 960}},
        {"left column, pivot bottom-left",
         {0, 0},
         {0, 1},
         {0, 0},
         {160, 0},
         {10, 0},
         {5, 0, 85, 960}},
    };
    for (const Case& c : cases) {
        // Rects from earlier cases stay under the canvas; siblings do not shift one another, so
        // each box is still computed as if the rect were alone.
        RectTransform* rect =
            AddRect(canvasNode, c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta, c.anchoredPosition);
        ui.Layout();
        EXPECT_TRUE(Near(BoxOf(*rect), c.expected)) << c.name;
    }
}

TEST_F(UiLayoutTest, ChildrenLayOutInTheirParentsRect) {
    // 400 units are 200 pixels, so the panel covers (170, 380)-(370, 580), and its upper half
    // starts at y = 480.
    RectTransform* panel =
        AddRect(canvasNode, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400}, {0, 0});
    // The child's anchors stretch over the panel's upper half.
    RectTransform* header =
        AddRect(&panel->Node(), {0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    ui.Layout();
    EXPECT_TRUE(Near(BoxOf(*header), {170, 480, 370, 580}));
    // RectSize is in canvas units, before the canvas scale, so it is twice the pixel size checked
    // above.
    EXPECT_EQ(header->RectSize(), Vec2(400, 200));
}

TEST_F(UiLayoutTest, ScalerFollowsWidthHeightOrBetween) {
    struct Case {
        Vec2 screen;
        // 0 follows the width ratio and 1 the height ratio. In between the two are blended as
        // powers: ratios 2 and 1 at 0.5 give the square root of 2, where a plain average would
        // give 1.5.
        float match;
        float expected;
    };
    const std::vector<Case> cases{
        {{540, 960}, 0, 0.5f},  // same aspect as the reference
        {{540, 960}, 1, 0.5f},
        {{1080, 1800}, 0, 1.0f},  // wider than the reference: width decides
        {{1080, 1800}, 1, 0.9375f},
        {{2160, 1920}, 0.5f, 1.41421356f},  // twice as wide: the geometric mean
        {{1080, 1920}, 0.3f, 1.0f},
    };
    for (const Case& c : cases) {
        scaler->matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler->ComputeScaleFactor(c.screen), c.expected, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
    // In this mode the screen size and the match value drop out and scaleFactor is returned as it
    // stands.
    scaler->uiScaleMode = ScaleMode::ConstantPixelSize;
    scaler->scaleFactor = 2;
    EXPECT_FLOAT_EQ(scaler->ComputeScaleFactor({540, 960}), 2.0f);
}

TEST_F(UiLayoutTest, RootCanvasSitsAtTheScreenCentreScaledToIt) {
    ui.Layout();
    EXPECT_EQ(canvasNode->Position(), Vec3(270, 480, 0));
    EXPECT_EQ(canvasNode->LocalScale(), Vec3(0.5f));
    // The canvas rect is the screen divided by the scale: 540 / 0.5 = 1080 and 960 / 0.5 = 1920.
    const Rect rect = NodeRect(*canvasNode);
    EXPECT_FLOAT_EQ(rect.width, 1080);
    EXPECT_FLOAT_EQ(rect.height, 1920);
}

TEST_F(UiLayoutTest, AnchoredPositionSurvivesAScreenResize) {
    // Anchor and pivot are both the top-right corner, so the offset of -20 units is a 10 pixel
    // margin at scale 0.5 and a 20 pixel margin once the resize brings the scale to 1.
    RectTransform* badge = AddRect(canvasNode, {1, 1}, {1, 1}, {1, 1}, {100, 100}, {-20, -20});
    ui.Layout();
    EXPECT_TRUE(Near(BoxOf(*badge), {480, 900, 530, 950}));
    runtime.SetScreenSize(1080, 1920);
    ui.Layout();
    EXPECT_EQ(badge->AnchoredPosition(), Vec2(-20, -20));
    EXPECT_TRUE(Near(BoxOf(*badge), {960, 1800, 1060, 1900}));
}

TEST_F(UiLayoutTest, LocalPositionAndAnchoredPositionAreOneValue) {
    // Anchors and pivots all sit at the centre, so the local and the anchored position have the
    // same numbers. -500 units are 250 pixels, which moves the centre from y = 480 to 230.
    RectTransform* toast =
        AddRect(canvasNode, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 0});
    // A position tween moves the node; the anchored position follows.
    toast->Node().SetLocalPosition({0, -500, 0});
    ui.Layout();
    EXPECT_EQ(toast->AnchoredPosition(), Vec2(0, -500));
    EXPECT_TRUE(Near(BoxOf(*toast), {245, 205, 295, 255}));
}

TEST_F(UiLayoutTest, AFreshNodesLocalPositionCountsAsAnchoredAtFirstLayout) {
    RectTransform* bar = AddRect(canvasNode, {0, 1}, {1, 1}, {0.5f, 1}, {0, 200}, {0, 0});
    // Built without AddRect, because that helper sets an anchored position and this test needs a
    // node whose position nobody has set. Taken as an offset from the bar's pivot on its top edge,
    // zero would put the label half a bar too high.
    Node* label = runtime.CreateNode("Label", &bar->Node());
    auto* labelRect = label->AddComponent<RectTransform>();
    labelRect->anchorMin = {0, 0};
    labelRect->anchorMax = {1, 1};
    labelRect->sizeDelta = {0, 0};
    ui.Layout();
    // Anchored at (0, 0): centred in the bar, not at the bar's pivot.
    EXPECT_TRUE(Near(BoxOf(*labelRect), {0, 860, 540, 960}));
}

TEST_F(UiLayoutTest, TemplatesSetRectAndImageFields) {
    // The JSON names component types by string, so the types are registered before the template is
    // made and instantiated.
    RegisterHostComponents(runtime.Templates().Registry());
    const TemplateRef templ =
        runtime.Templates().FromJson("Templates/Panel", nlohmann::json::parse(R"({
          "name": "Panel",
          "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
             "sizeDelta": [0, 300], "anchoredPosition": [0, 40]},
            {"type": "Image", "sprite": "roundrect", "imageType": "Filled", "color": "#FF000080",
             "fillMethod": "Horizontal", "fillAmount": 0.25}
          ]
        })"));
    Node* panel = runtime.Templates().Instantiate(templ, canvasNode);
    ui.Layout();
    auto* rect = panel->GetComponent<RectTransform>();
    auto* image = panel->GetComponent<Image>();
    // Stops the test here if a component is missing, since the lines below dereference both
    // pointers.
    ASSERT_TRUE(rect && image);
    // The bottom edge is 40 units up, which is 20 pixels, and the height of 300 units adds 150, so
    // the top is at 170.
    EXPECT_TRUE(Near(BoxOf(*rect), {0, 20, 540, 170}));
    EXPECT_EQ(image->sprite, "roundrect");
    EXPECT_EQ(image->type, ImageType::Filled);
    EXPECT_EQ(image->fillMethod, FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.25f);
    // The last two hex digits are the alpha: 80 is 128 of 255.
    EXPECT_NEAR(image->color.a, 128.0f / 255.0f, 1e-6f);
}

}  // namespace
}  // namespace host
