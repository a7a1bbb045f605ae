/*
 * Runs the screen components inside a real runtime that is stepped frame by frame, with no device
 * or shipped page needed. The registry test covers building by name, the canvas tests cover the
 * width-or-height choice made from the screen size, and the fixture tests cover the fading
 * highlight. Each test sets its inputs first, then steps the runtime so the component acts, and
 * finally reads the fields it changed or the captured log.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/ComponentNames.h"
#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/scene/Template.h"
#include "host/ui/CanvasScaler.h"
#include "host/ui/Image.h"
#include "screens/RegisterComponents.h"
#include "screens/components/CanvasMatch.h"
#include "screens/components/ImageColorModifier.h"

namespace {

using Screens::Components::CanvasMatch;
using Screens::Components::ImageColorModifier;

constexpr float kComponentFrame = 1.0f / 60;

TEST(ScreenComponentNames, EveryScreenComponentIsBuiltByTheNameItReports) {
    host::Runtime runtime;
    host::ComponentRegistry registry;
    Screens::RegisterComponents(registry);
    // Templates ask for components by these strings, as "CanvasMatch" in the JSON below, so a
    // renamed component has to change here and in its templates together.
    testing_support::ExpectEveryComponentBuiltByItsName(
        registry, {"UIParticleMove", "CanvasMatch", "ImageColorModifier", "LoadingUI", "GameLaunch",
                   "UiMoneyBar", "UIFirstAward", "ButtonTixian", "WinScreen", "LoseScreen",
                   "GamePlayScreen", "SettingsScreen", "UIPrivacy", "UIDebug"});
}

TEST(CanvasMatchTest, ScreensFromSixTenthsAsWideAsTallMatchHeightNarrowerOnesWidth) {
    struct Case {
        int width, height;
        float match;
    };
    // The border is width / height = 0.6: 1080 / 1800 is exactly 0.6 and matches height (1), 1079
    // / 1800 falls just under it and matches width (0). 1536 / 2048 is 0.75, well above.
    for (const Case& c : {Case{1080, 1800, 1}, Case{1080, 1920, 0}, Case{1080, 2400, 0},
                          Case{1536, 2048, 1}, Case{1079, 1800, 0}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        host::Runtime runtime;
        runtime.SetScreenSize(c.width, c.height);
        host::Node* canvas = runtime.CreateNode("Canvas");
        canvas->SetLocalScale({0.5f, 0.5f, 0.5f});
        auto* scaler = canvas->AddComponent<host::CanvasScaler>();
        // Starts halfway, so that either expected value, 0 or 1, can only come from the component
        // writing it.
        scaler->matchWidthOrHeight = 0.5f;
        auto* match = runtime.CreateNode("Screen")->AddComponent<CanvasMatch>();
        match->canvasScalers.push_back(scaler);
        host::log::Capture capture;
        runtime.Step(kComponentFrame);
        EXPECT_EQ(scaler->matchWidthOrHeight, c.match);
        EXPECT_TRUE(capture.Contains(host::log::Level::Info, "======scale = 0.5,0.5,0.5"));
    }
}

TEST(CanvasMatchTest, TemplatesListTheScalersAndAnEmptyListDoesNothing) {
    host::Runtime runtime;
    runtime.SetScreenSize(1080, 1800);
    auto& registry = runtime.Templates().Registry();
    // The template names both types, so both have to be registered before it is instantiated.
    registry.Register<host::CanvasScaler>();
    Screens::RegisterComponents(registry);
    host::Node* root = runtime.Templates().Instantiate(
        runtime.Templates().FromJson("Templates/Screen", nlohmann::json::parse(R"({
          "name": "Screen",
          "components": [{"type": "CanvasMatch", "canvasScalers": [{"node": "A"}, {"node": "B"}]}],
          "children": [
            {"name": "A", "components": [{"type": "CanvasScaler"}]},
            {"name": "B", "components": [{"type": "CanvasScaler"}]}
          ]
        })")));
    // Shares the runtime and the step with the template, so any line it logged would raise the
    // count below above two.
    host::Node* empty = runtime.CreateNode("Empty");
    empty->AddComponent<CanvasMatch>();
    host::log::Capture capture;
    runtime.Step(kComponentFrame);
    EXPECT_EQ(root->Find("A")->GetComponent<host::CanvasScaler>()->matchWidthOrHeight, 1);
    EXPECT_EQ(root->Find("B")->GetComponent<host::CanvasScaler>()->matchWidthOrHeight, 1);
    size_t lines = 0;
    for (const auto& line : capture.Lines())
        lines += line.text.starts_with("======scale = ");
    EXPECT_EQ(lines, 2u);
}

class ImageColorModifierTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::Node* node = runtime.CreateNode("Highlight");
        image = node->AddComponent<host::Image>();
        // Alpha starts at 0 while red is 1, which lets the tests tell a fade of alpha alone from a
        // change of the whole colour.
        image->color = {1, 1, 0, 0};
        modifier = node->AddComponent<ImageColorModifier>();
        modifier->image = image;
        runtime.Step(kComponentFrame);
    }

    // Steps whole frames until the time is covered, so a run can overshoot: 0.07 s takes five
    // frames, about 0.083 s.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += kComponentFrame)
            runtime.Step(kComponentFrame);
    }

    host::Runtime runtime;
    host::Image* image = nullptr;
    ImageColorModifier* modifier = nullptr;
};

TEST_F(ImageColorModifierTest, OnFadesToAQuarterInAQuarterSecond) {
    modifier->SetHighlight(true);
    // 0.15 s lies inside the quarter-second fade; the second run brings the total to 0.3 s, past
    // its end, so the final value can be compared.
    Run(0.15f);
    EXPECT_GT(image->color.a, 0);
    EXPECT_LT(image->color.a, 0.25f);
    Run(0.15f);
    EXPECT_FLOAT_EQ(image->color.a, 0.25f);
    EXPECT_EQ(image->color.r, 1);  // only the alpha fades
}

TEST_F(ImageColorModifierTest, OnThenOffQuicklyEndsTransparentAfterOffsTime) {
    modifier->SetHighlight(true);
    Run(0.05f);
    modifier->SetHighlight(false);
    // The fade in was completed before the fade out began.
    EXPECT_FLOAT_EQ(image->color.a, 0.25f);
    Run(0.1f);
    EXPECT_GT(image->color.a, 0);
    Run(0.07f);
    EXPECT_EQ(image->color.a, 0);
    // Running on shows that no leftover of the interrupted fade in raises the alpha again.
    Run(0.5f);
    EXPECT_EQ(image->color.a, 0);
}

TEST_F(ImageColorModifierTest, WithoutAnImageItSaysSoAndDoesNothing) {
    // Only the component loses its image; the fixture keeps its own pointer, so the alpha can
    // still be read.
    modifier->image = nullptr;
    host::log::Capture capture;
    modifier->SetHighlight(true);
    Run(0.3f);
    EXPECT_EQ(image->color.a, 0);
    EXPECT_TRUE(capture.Contains(host::log::Level::Warning, "has no image"));
}

}  // namespace
