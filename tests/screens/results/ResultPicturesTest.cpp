// Pictures of the win page and both lose layouts as the game draws them,
// at a phone's 540x960 and a wide 1280x800 window, with the game's fonts.
// Each picture is written to the test's folder and, when
// PARKLANE_PICTURES_DIR is set, there too; the checks read the pixels: every
// button lies on screen, is big enough to tap and read, shows its face
// colour and carries white ink (its label or icon).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ResultsFixture.h"
#include "host/render/Display.h"
#include "host/render/PngWriter.h"
#include "screens/results/LoseScreen.h"
#include "screens/results/ResultActions.h"
#include "screens/results/WinScreen.h"

namespace {

using Core::Services::GamePlay::FailReason;
using Screens::Results::LoseScreen;
using Screens::Results::WinScreen;

struct Size {
    int width, height;
};

struct Box {
    int x0, y0, x1, y1;  // picture pixels, rows from the top
};

struct Expected {
    const char* name;
    Tessora::UI::Button* button;
    host::Rgba8 face;
};

bool Near(const host::Rgba8& a, const host::Rgba8& b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

class ResultPicturesTest : public resultstest::ResultsTest,
                           public ::testing::WithParamInterface<Size> {
  protected:
    int ScreenWidth() const override { return GetParam().width; }
    int ScreenHeight() const override { return GetParam().height; }
    std::filesystem::path ResourcesRoot() const override { return PARKLANE_RESOURCES_DIR; }

    void SetUp() override {
        ResultsTest::SetUp();
        display_ = std::make_unique<host::Display>(*runtime_);
        if (!display_->Open({.width = GetParam().width,
                             .height = GetParam().height,
                             .headless = true,
                             .vsync = false}))
            GTEST_SKIP() << "SDL could not start even offscreen";
    }
    void TearDown() override {
        display_.reset();
        ResultsTest::TearDown();
    }

    Box BoxOf(Tessora::UI::Button* button) const {
        const auto corners = button->Node().GetComponent<host::RectTransform>()->WorldCorners();
        const int h = runtime_->ScreenHeight();
        return {static_cast<int>(corners[0].x), h - static_cast<int>(corners[2].y),
                static_cast<int>(corners[2].x), h - static_cast<int>(corners[0].y)};
    }

    // Draws the frame, writes it as `name`, and checks the buttons.
    void Check(const std::string& name, const std::vector<Expected>& buttons) {
        uiSystem_->Layout();
        const auto picture = display_->Capture();
        ASSERT_TRUE(picture.has_value());
        const std::string file = name + "-" + std::to_string(GetParam().width) + "x" +
                                 std::to_string(GetParam().height) + ".png";
        EXPECT_TRUE(host::WritePng(temp_.Path() / file, *picture));
        if (const char* dir = std::getenv("PARKLANE_PICTURES_DIR")) {
            EXPECT_TRUE(host::WritePng(std::filesystem::path(dir) / file, *picture));
        }
        // One canvas unit on screen, from the scaler's reference size.
        const float unit = GetParam().width * 1920 >= GetParam().height * 1080
                               ? static_cast<float>(GetParam().height) / 1920
                               : static_cast<float>(GetParam().width) / 1080;
        for (const Expected& e : buttons) {
            SCOPED_TRACE(e.name);
            ASSERT_NE(e.button, nullptr);
            const Box box = BoxOf(e.button);
            EXPECT_GE(box.x0, 0);
            EXPECT_GE(box.y0, 0);
            EXPECT_LE(box.x1, picture->width);
            EXPECT_LE(box.y1, picture->height);
            // 176 reference units tall: at least 70 pixels on either screen.
            EXPECT_GE(box.y1 - box.y0, std::max(70.0f, 170 * unit) - 1);
            // The face shows just inside the top-left corner's curve.
            const int inset = static_cast<int>(44 * unit);
            EXPECT_TRUE(Near(picture->At(box.x0 + inset, box.y0 + inset), e.face))
                << "face colour at the top left";
            size_t white = 0;
            for (int y = box.y0; y < box.y1; ++y) {
                for (int x = box.x0; x < box.x1; ++x) {
                    const host::Rgba8 p = picture->At(x, y);
                    white += p.r > 230 && p.g > 230 && p.b > 230;
                }
            }
            EXPECT_GT(white, static_cast<size_t>(150 * unit * unit)) << "no label ink";
        }
    }

    std::unique_ptr<host::Display> display_;
};

const host::Rgba8 kPurple{0x8E, 0x5C, 0xFF, 255};
const host::Rgba8 kGreen{0x3C, 0xC4, 0x6A, 255};
const host::Rgba8 kRed{0xFF, 0x5A, 0x5F, 255};

TEST_P(ResultPicturesTest, TheWinPage) {
    WinScreen* page = Open<WinScreen>("WinScreen", {1720, 3});
    ASSERT_NE(page, nullptr);
    Run(0.6f);  // the pop-in, and the confetti in the air
    Check("WinScreen",
          {{"watch ad", page->WatchAdButton(), kPurple}, {"next", page->NextButton(), kGreen}});
}

TEST_P(ResultPicturesTest, TheLoseLayout) {
    LoseScreen* page = Open<LoseScreen>("LoseScreen", {520, 3});
    ASSERT_NE(page, nullptr);
    page->Setup(FailReason::Space, [] {});
    Run(0.6f);
    Check("LoseScreen-lose",
          {{"watch ad", page->WatchAdButton(), kPurple}, {"retry", page->RetryButton(), kGreen}});
}

TEST_P(ResultPicturesTest, TheReviveLayout) {
    LoseScreen* page = Open<LoseScreen>("LoseScreen", {520, 3});
    ASSERT_NE(page, nullptr);
    page->Setup(FailReason::Move, [] {});
    Run(0.6f);
    Check("LoseScreen-revive",
          {{"revive", page->ReviveButton(), kPurple}, {"give up", page->GiveUpButton(), kRed}});
}

TEST_P(ResultPicturesTest, AWaitingRewardButtonIsDrawnDimmed) {
    WinScreen* page = Open<WinScreen>("WinScreen", {1720, 3});
    ASSERT_NE(page, nullptr);
    Run(0.6f);
    uiSystem_->Layout();
    const auto before = display_->Capture();
    // How a reward button waits for its video.
    Screens::Results::SetRewardButtonActive(page->WatchAdButton(), false);
    const auto dimmed = display_->Capture();
    ASSERT_TRUE(before && dimmed);
    const Box box = BoxOf(page->WatchAdButton());
    const int x = box.x0 + (box.x1 - box.x0) / 8, y = box.y0 + (box.y1 - box.y0) / 3;
    EXPECT_TRUE(Near(before->At(x, y), kPurple));
    EXPECT_FALSE(Near(dimmed->At(x, y), kPurple)) << "drawn at half alpha over the panel";
}

INSTANTIATE_TEST_SUITE_P(Screens, ResultPicturesTest,
                         ::testing::Values(Size{540, 960}, Size{1280, 800}), [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
