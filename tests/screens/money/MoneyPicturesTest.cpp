// Offscreen pictures of the money pages at a phone's and a wide window's
// size, drawn as the game draws them. Each picture is written to the test's
// folder and, when PARKLANE_PICTURES_DIR is set, there too.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "MoneyFixture.h"
#include "config/LanguageDataLoader.h"
#include "framework/widgets/Button.h"
#include "host/render/Display.h"
#include "host/render/PngWriter.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "screens/money/UIFirstAward.h"
#include "screens/money/UiMoneyBar.h"

namespace moneytest {

// The test parameter. Both tests below run once at 540x960 and once at 1280x800, and the display,
// the picture names and the bounds the boxes must keep all follow from it.
struct ScreenSize {
    int width, height;
};

// A box on the picture in pixels, rows from the top.
struct PixelBox {
    // x1 and y1 are exclusive: a box from 0 to 540 covers columns 0 to 539.
    int x0, y0, x1, y1;
    bool Inside(int width, int height) const {
        // The last two terms refuse an empty or inverted box, so a node laid out with no size
        // fails here. A box that ends exactly at the picture's edge passes.
        return x0 >= 0 && y0 >= 0 && x1 <= width && y1 <= height && x0 < x1 && y0 < y1;
    }
};

// Draws the pages on a headless display of the given size.
class MoneyPicturesTest : public MoneyScreenTest, public ::testing::WithParamInterface<ScreenSize> {
  protected:
    int ScreenWidth() const override { return GetParam().width; }
    int ScreenHeight() const override { return GetParam().height; }
    bool WithUiSystem() const override { return false; }  // the display brings its own

    void SetUp() override {
        // The base goes first because the display is built on its runtime_. A failed Open is not
        // an error at this point: the result is kept in opened_, which the tests read to skip
        // themselves.
        MoneyScreenTest::SetUp();
        display_ = std::make_unique<host::Display>(*runtime_);
        opened_ =
            display_->Open({.width = ScreenWidth(), .height = ScreenHeight(), .headless = true});
    }
    void TearDown() override {
        // The display was given the fixture's runtime, so it is dropped before the base tears
        // down.
        display_.reset();
        MoneyScreenTest::TearDown();
    }

    std::string Name(const std::string& page) const {
        // Gives "UiMoneyBar-540x960", for example. The size keeps the two parameter runs from
        // writing over each other's picture in a shared folder.
        return page + "-" + std::to_string(ScreenWidth()) + "x" + std::to_string(ScreenHeight());
    }

    // Writes the frame as <name>.png and returns it.
    std::optional<host::PixelImage> Picture(const std::string& name) {
        auto image = display_->Capture();
        // Without a frame nothing is written, and the empty result stops the caller at its
        // ASSERT_TRUE.
        if (!image)
            return image;
        EXPECT_TRUE(host::WritePng(temp_ / (name + ".png"), *image));
        // A variable that is set but empty counts as not set.
        if (const char* dir = std::getenv("PARKLANE_PICTURES_DIR"); dir && *dir) {
            EXPECT_TRUE(host::WritePng(std::filesystem::path(dir) / (name + ".png"), *image));
        }
        return image;
    }

    // Where a UI node is drawn.
    PixelBox BoxOf(const host::Node& node) const {
        const auto c = node.GetComponent<host::RectTransform>()->WorldCorners();
        // World y grows upwards while picture rows count from the top, so the vertical ends swap:
        // on a screen 960 high, a node from y 900 to y 940 covers rows 20 to 60. The node must
        // have a RectTransform.
        const int h = ScreenHeight();
        return {static_cast<int>(c[0].x), h - static_cast<int>(c[1].y), static_cast<int>(c[2].x),
                h - static_cast<int>(c[0].y)};
    }

    template <class Test>
    static size_t CountIn(const host::PixelImage& image, const PixelBox& box, Test test) {
        // Each pixel adds 1 or 0, so the result lies between 0 and the box's area.
        size_t n = 0;
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x)
                n += test(image.At(x, y));
        return n;
    }

    std::unique_ptr<host::Display> display_;
    bool opened_ = false;
};

TEST_P(MoneyPicturesTest, TheMoneyBarSitsOnScreenWithItsCoinAndBalance) {
    if (!opened_)
        GTEST_SKIP() << "SDL could not start even offscreen";
    struct Case {
        Tessora::Cfg::LanguageType language;
        int32_t balance;
        // The text expected on the bar. Under ID a coin shows as 800, so 2000 coins give
        // 1,600,000; under VN it shows as 1,200, so a million coins give 1,200,000,000.
        const char* shown;
        const char* name;
    };
    // A usual balance, and the longest a long game reaches in the costliest
    // currency.
    const Case cases[] = {
        {Tessora::Cfg::LanguageType::ID, 2000, "1,600,000", "UiMoneyBar"},
        {Tessora::Cfg::LanguageType::VN, 1'000'000, "1,200,000,000", "UiMoneyBar-long"},
    };
    // One bar serves both cases; the loop changes the language and the balance underneath it.
    auto* bar = Open<Screens::Money::UiMoneyBar>("UiMoneyBar");
    ASSERT_NE(bar, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tessora::Cfg::I18NManager::SetCurrent(c.language);
        Tessora::PlayerData::SetMoney(c.balance);
        // Neither the new language nor SetMoney redraws an open bar, so the notice has to follow
        // both. It carries no amount, which makes the bar show the balance at once instead of
        // counting up.
        Tessora::Nectra::Publish(Tessora::EventNames::EventMoneyUpdate);
        Run(0.5f);
        EXPECT_EQ(bar->MoneyText()->text, c.shown);
        const auto image = Picture(Name(c.name));
        ASSERT_TRUE(image);
        // The boxes below are worked out from the screen size, so a picture of another size would
        // put them over the wrong pixels.
        ASSERT_EQ(image->width, ScreenWidth());
        ASSERT_EQ(image->height, ScreenHeight());

        const PixelBox chip = BoxOf(*bar->CoinIcon()->Parent());
        const PixelBox coin = BoxOf(*bar->CoinIcon());
        const PixelBox text = BoxOf(bar->MoneyText()->Node());
        for (const PixelBox* box : {&chip, &coin, &text})
            EXPECT_TRUE(box->Inside(ScreenWidth(), ScreenHeight()))
                << box->x0 << "," << box->y0 << " - " << box->x1 << "," << box->y1;
        // In the top left quarter, clear of the screen's edge.
        EXPECT_LT(chip.x1, ScreenWidth() / 2);
        // Rows count from the top, so this keeps the chip in the upper quarter: above row 240 at
        // 540x960 and above row 200 at 1280x800.
        EXPECT_LT(chip.y1, ScreenHeight() / 4);
        EXPECT_GT(chip.x0, 0);
        EXPECT_GT(chip.y0, 0);
        // The coin is drawn in gold, the balance in white on the dark chip.
        const auto gold = [](const host::Rgba8& p) { return p.r > 200 && p.g > 140 && p.b < 120; };
        const auto white = [](const host::Rgba8& p) { return p.r > 220 && p.g > 220 && p.b > 220; };
        // A dark pixel with a clear lead of blue, such as (30, 40, 60). The gold of the coin and
        // the white of the digits both fail on red, so they do not count as chip.
        const auto chipBlue = [](const host::Rgba8& p) {
            return p.b > p.r + 20 && p.b > 50 && p.r < 80;
        };
        const size_t coinArea = static_cast<size_t>((coin.x1 - coin.x0) * (coin.y1 - coin.y0));
        // A third leaves room for the corners around a round shape and for shading: a coin box of
        // 30 by 30 needs more than 300 gold pixels.
        EXPECT_GT(CountIn(*image, coin, gold), coinArea / 3);
        EXPECT_GT(CountIn(*image, text, white), 30u);
        // More than the chip's width in pixels, which is more than one full row of it.
        EXPECT_GT(CountIn(*image, chip, chipBlue), static_cast<size_t>(chip.x1 - chip.x0));
        // The white ink stays inside the chip: the balance is not spilt past it.
        const PixelBox right{chip.x1 + 2, chip.y0, std::min(chip.x1 + 80, ScreenWidth()), chip.y1};
        // The strip starts two pixels past the chip, clear of its blended edge, and is cut at the
        // screen's side. For a chip ending at 250 it covers columns 252 to 329.
        EXPECT_EQ(CountIn(*image, right, white), 0u);
    }
}

TEST_P(MoneyPicturesTest, TheFirstAwardPopupFitsWithItsBoxAmountAndButtons) {
    if (!opened_)
        GTEST_SKIP() << "SDL could not start even offscreen";
    struct Case {
        Tessora::Cfg::LanguageType language;
        const char* name;
    };
    // English, and the language whose title runs longest.
    for (const Case& c : {Case{Tessora::Cfg::LanguageType::US, "UIFirstAward"},
                          Case{Tessora::Cfg::LanguageType::TH, "UIFirstAward-th"}}) {
        SCOPED_TRACE(c.name);
        Tessora::Cfg::I18NManager::SetCurrent(c.language);
        // The order counts: the language is chosen first, then its data is loaded, and the pages
        // open after that.
        Tessora::Cfg::LanguageDataLoader::InitLanguageData();
        auto* bar = Open<Screens::Money::UiMoneyBar>("UiMoneyBar");
        ASSERT_NE(bar, nullptr);
        auto* page = Open<Screens::Money::UIFirstAward>("UIFirstAward", {host::Vec2(0.5f, 0.5f)});
        ASSERT_NE(page, nullptr);
        Run(1);
        const auto image = Picture(Name(c.name));
        ASSERT_TRUE(image);
        const PixelBox panel = BoxOf(*page->Root()->Find("PanelFace_img"));
        const PixelBox title = BoxOf(*page->Root()->Find("ImageTitle/Title_txt"));
        const PixelBox box = BoxOf(*page->ClosedBox());
        const PixelBox cash = BoxOf(page->CashText()->Node());
        const PixelBox free = BoxOf(page->FreeButton()->Node());
        const PixelBox close = BoxOf(page->CloseButton()->Node());
        for (const PixelBox* b : {&panel, &title, &box, &cash, &free, &close})
            EXPECT_TRUE(b->Inside(ScreenWidth(), ScreenHeight()))
                << b->x0 << "," << b->y0 << " - " << b->x1 << "," << b->y1;
        const auto white = [](const host::Rgba8& p) { return p.r > 220 && p.g > 220 && p.b > 220; };
        // The three colour tests exclude one another: white fails orange on blue, and green fails
        // it on red.
        const auto orange = [](const host::Rgba8& p) {
            return p.r > 220 && p.g > 100 && p.g < 170 && p.b < 100;
        };
        const auto green = [](const host::Rgba8& p) { return p.g > 140 && p.r < 90 && p.b < 130; };
        EXPECT_GT(CountIn(*image, title, white), 50u);
        EXPECT_GT(CountIn(*image, box, orange), 200u);
        EXPECT_GT(CountIn(*image, cash, green), 100u);
        EXPECT_GT(CountIn(*image, free, white), 30u);   // the label on the green key
        EXPECT_GT(CountIn(*image, close, white), 10u);  // the cross
        // The page is closed before the next case, which opens it again under the other language.
        page->Close();
        Run(0.1f);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MoneyPicturesTest,
                         ::testing::Values(ScreenSize{540, 960}, ScreenSize{1280, 800}),
                         [](const auto& info) {
                             // Googletest accepts letters, digits and underscores in a parameter
                             // name, so "540x960" passes where the dash used in the picture names
                             // would not.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace moneytest
