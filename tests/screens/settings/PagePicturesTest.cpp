// Pictures of the three pages at a phone's and a wide window's size, drawn
// as the game draws them (the shipped templates, texts and fonts), written to
// the test's folder and, when PARKLANE_PICTURES_DIR is set, there too. Every
// control of a page lies on the screen at both sizes.

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "SettingsFixture.h"
#include "framework/widgets/Button.h"
#include "host/render/PngWriter.h"
#include "host/render/SceneDrawer.h"
#include "host/render/SdlRenderer.h"
#include "host/ui/RectTransform.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Text.h"
#include "screens/settings/SettingsScreen.h"
#include "screens/settings/UIDebug.h"
#include "screens/settings/UIPrivacy.h"

namespace settings_test {
namespace {

// A screen size in pixels. Picture() uses it for the offscreen target and the bounds check but
// does not resize the screen itself, so a caller must have given SetScreen() the same numbers
// first.
struct Size {
    int width, height;
};

class PagePicturesTest : public SettingsTest {
  protected:
    // The base SetUp() comes first because it creates sdk_ and hooks up preferences_. The switch
    // and both identifiers are set before a page opens, so that the settings picture includes the
    // debug button and the debug picture has identifiers to show.
    void SetUp() override {
        SettingsTest::SetUp();
        LoadTexts();
        sdk_->IsShowLog = true;  // the debug button shows
        preferences_.SetString(Tessora::PlayerData::kClientId, "3f9c2a7be1d04c55");
        preferences_.SetString(Tessora::PlayerData::kGoogleAdid,
                               "5a1e6c2d-90b4-4f7e-8d13-2c6b7a0f4e91");
    }

    // Every button and every text outside the scroll view lies on the screen.
    void ExpectOnScreen(host::Node& page, const Size& size) {
        // The corners read below come from the last layout, so a fresh one is made after a resize
        // or a scroll.
        ui_.Layout();
        CheckTree(page, size);
    }
    void CheckTree(host::Node& node, const Size& size) {
        // Stops at a hidden node or at the scroll view's window, together with everything below
        // it. Scrolled text is meant to reach past the screen, so checking it would fail on
        // correct pages.
        if (!node.ActiveInHierarchy() || node.Name() == "Viewport")
            return;
        if (node.GetComponent<Tessora::UI::Button>() || node.GetComponent<host::Text>()) {
            const auto corners = node.GetComponent<host::RectTransform>()->WorldCorners();
            for (const auto& c : corners) {
                // Half a pixel of slack absorbs rounding in the canvas scale: at a width of 540 a
                // corner at 540.4 passes and one at 540.6 fails.
                EXPECT_GE(c.x, -0.5f) << node.Name();
                EXPECT_GE(c.y, -0.5f) << node.Name();
                EXPECT_LE(c.x, size.width + 0.5f) << node.Name();
                EXPECT_LE(c.y, size.height + 0.5f) << node.Name();
            }
        }
        for (const auto& child : node.Children())
            CheckTree(*child, size);
    }

    void Picture(host::Node& page, const std::string& name, const Size& size) {
        ExpectOnScreen(page, size);
        auto renderer = host::SdlRenderer::CreateOffscreen(size.width, size.height);
        ASSERT_NE(renderer, nullptr);
        host::SceneDrawer scene;
        scene.Draw(runtime_, *renderer, &ui_);
        const auto image = renderer->ReadPixels();
        ASSERT_TRUE(image.has_value());
        const std::string file =
            name + "-" + std::to_string(size.width) + "x" + std::to_string(size.height) + ".png";
        EXPECT_TRUE(host::WritePng(pictures_.Path() / file, *image));
        // The second copy goes under the same file name, so a later run replaces the earlier
        // picture there. A failed write fails the test in either folder.
        if (const char* share = std::getenv("PARKLANE_PICTURES_DIR")) {
            EXPECT_TRUE(host::WritePng(std::filesystem::path(share) / file, *image));
        }
    }

    template <class T>
    void EachSize(const std::string& name) {
        // The two sizes fall on either side of the 0.6 ratio in SetScreen(): 540/960 is 0.5625 and
        // gives a match of 0, while 1280/800 is 1.6 and gives 1. Both ways of scaling the canvas
        // are drawn.
        for (const Size& size : {Size{540, 960}, Size{1280, 800}}) {
            SCOPED_TRACE(name + " at " + std::to_string(size.width) + "x" +
                         std::to_string(size.height));
            SetScreen(size.width, size.height);
            T* page = Open<T>(name);
            ASSERT_NE(page, nullptr);
            Picture(page->Node(), name, size);
            page->Close();
            // Gives the closed page a few frames to go before the same template is opened at the
            // next size.
            Run(0.1f);
        }
    }

    testing_support::TempDir pictures_{"settings-pictures"};
};

TEST_F(PagePicturesTest, Settings) {
    EachSize<Screens::Settings::SettingsScreen>("SettingsScreen");
}

TEST_F(PagePicturesTest, SettingsWithSoundAndVibrationOff) {
    auto* page = Open<Screens::Settings::SettingsScreen>("SettingsScreen");
    ASSERT_NE(page, nullptr);
    // The switches are tapped at the fixture's 1080 x 1920, and the open page is then resized, so
    // this picture also covers a page that has to follow a new screen size.
    ASSERT_TRUE(TapControl(page->Node(), "root_node/Sound_btn"));
    ASSERT_TRUE(TapControl(page->Node(), "root_node/Haptic_btn"));
    SetScreen(540, 960);
    Picture(page->Node(), "SettingsScreen-off", {540, 960});
}

TEST_F(PagePicturesTest, Privacy) {
    EachSize<Screens::Settings::UIPrivacy>("UIPrivacy");
}

TEST_F(PagePicturesTest, PrivacyScrolledToTheEnd) {
    auto* page = Open<Screens::Settings::UIPrivacy>("UIPrivacy");
    ASSERT_NE(page, nullptr);
    SetScreen(540, 960);
    // Zero is the bottom end of the scroll range. It is set after the resize, so that it applies
    // to the view as it will be drawn.
    page->scrollView->SetVerticalNormalizedPosition(0);
    Picture(page->Node(), "UIPrivacy-end", {540, 960});
}

TEST_F(PagePicturesTest, PrivacyInTheLongestLanguages) {
    for (const char* column : {"_mRu", "_mIn", "_mPh"}) {
        // Replaces the English texts key by key before the page opens, so the paragraphs are
        // stacked by the lengths of this language. A row without the column makes the lookup throw
        // and fails the test.
        LoadTexts(column);
        SetScreen(540, 960);
        auto* page = Open<Screens::Settings::UIPrivacy>("UIPrivacy");
        ASSERT_NE(page, nullptr);
        Picture(page->Node(), std::string("UIPrivacy") + column, {540, 960});
        page->Close();
        Run(0.1f);
    }
}

TEST_F(PagePicturesTest, Debug) {
    EachSize<Screens::Settings::UIDebug>("UIDebug");
}

TEST_F(PagePicturesTest, TheDebugPagesChineseLabelsAreSetInTheShippedChineseFace) {
    auto* page = Open<Screens::Settings::UIDebug>("UIDebug");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->parameterText, nullptr);
    EXPECT_EQ(page->parameterText->font, "Fonts/Chinese.ttf");
    // The font name is relative to the resources folder. The comparison above would pass even
    // without the file, so its presence is checked separately.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(PARKLANE_RESOURCES_DIR) /
                                        page->parameterText->font));
}

}  // namespace
}  // namespace settings_test
