// Pictures of the game-play screen over a real board, with the money bar at
// the top, drawn offscreen as the game draws them: at a phone's 540 x 960
// and a wide 1280 x 800 window. Each picture goes to the test's folder and,
// when PARKLANE_PICTURES_DIR is set, there too. The checks: every control is
// on the screen, none sits under the money bar, and the middle of the screen
// (where the board is) stays clear. The same set-up shows that the page
// stays over level loads.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "common/TempDir.h"
#include "config/CfgManager.h"
#include "config/I18NManager.h"
#include "config/LanguageFont.h"
#include "config/RegisterComponents.h"
#include "framework/core/Nectra.h"
#include "framework/core/RegisterComponents.h"
#include "framework/data/PlayerData.h"
#include "framework/page/PageManager.h"
#include "framework/res/ResManager.h"
#include "framework/widgets/Button.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/device/Paths.h"
#include "host/device/Preferences.h"
#include "host/render/Display.h"
#include "host/render/PngWriter.h"
#include "host/scene/SceneManager.h"
#include "host/scene/Template.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasScaler.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "puzzle/control/BoardScenery.h"
#include "puzzle/services/IGamePlayService.h"
#include "puzzle/services/Launcher.h"
#include "puzzle/services/ServiceLocator.h"
#include "screens/RegisterComponents.h"
#include "screens/components/CanvasMatch.h"
#include "screens/hud/GamePlayScreen.h"
#include "screens/money/UiMoneyBar.h"

namespace {

using Screens::Hud::GamePlayScreen;

constexpr float kPictureFrame = 1.0f / 60;

// A rectangle in screen coordinates with y growing upwards. Overlaps compares strictly, so
// rectangles that only share an edge do not overlap: one ending at x = 100 and one starting there
// are apart.
struct ScreenRect {
    float left, bottom, right, top;
    bool Overlaps(const ScreenRect& o) const {
        return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
    }
};

// Takes the smallest and largest corner values, so the result does not depend on the order of the
// corners. The node must have a RectTransform.
ScreenRect RectOf(const host::Node& node) {
    const auto corners = node.GetComponent<host::RectTransform>()->WorldCorners();
    ScreenRect r{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const auto& c : corners) {
        r.left = std::min(r.left, c.x);
        r.right = std::max(r.right, c.x);
        r.bottom = std::min(r.bottom, c.y);
        r.top = std::max(r.top, c.y);
    }
    return r;
}

struct Size {
    int width, height;
};

// Builds the runtime, launcher, package and display for one window size, then steps frames by
// hand. The tests run once for each size listed at the end of the file.
class HudPicturesTest : public ::testing::TestWithParam<Size> {
  protected:
    // The order matters: the preferences are in place before the launcher is made, the hooks and
    // component types before RunLoadHooks, and the UI root and package before a test opens a page.
    void SetUp() override {
        const Size size = GetParam();
        host::Paths::Configure(temp_.Path() / "data", PARKLANE_RESOURCES_DIR);
        runtime_ = std::make_unique<host::Runtime>();
        runtime_->SetScreenSize(size.width, size.height);
        runtime_->Templates().SetRoot(PARKLANE_RESOURCES_DIR);
        Tessora::PlayerData::SetPreferences(&preferences_);
        Tessora::PlayerData::SetMoney(12345);
        Core::Launcher::LaunchSettings launch;
        launch.resourcesRoot = PARKLANE_RESOURCES_DIR;
        // A fixed seed keeps whatever the launcher draws from it the same from run to run.
        launch.seed = 7;
        launcher_ = std::make_unique<Core::Launcher::Launcher>(*runtime_, preferences_, launch);
        launcher_->InstallLoadHook();
        // Kept in a member so that the listener lasts beyond SetUp and also dresses the scenes
        // that later level changes load.
        dress_ = runtime_->Scenes().AddLoadedListener([this](const std::string& name) {
            GamePlay::Components::BoardScenery::Dress(*runtime_, name);
        });
        Tessora::Cfg::CfgManager::RegisterWithFacade();
        auto& registry = runtime_->Templates().Registry();
        Tessora::RegisterFrameworkComponents(registry);
        Tessora::Cfg::RegisterConfigComponents(registry);
        Screens::RegisterComponents(registry);
        Tessora::Nectra::InstallLoadHook(*runtime_);
        runtime_->RunLoadHooks();

        host::Node* ui = runtime_->CreateNode("UIRoot");
        // Persistent, so that a scene change does not take the UI root and its open pages away.
        // The level-load test relies on this.
        ui->SetPersistent(true);
        ui->AddComponent<host::RectTransform>();
        ui->AddComponent<host::Canvas>();
        auto* scaler = ui->AddComponent<host::CanvasScaler>();
        // The match value follows the window's shape, so the tall phone and the wide window each
        // get the scaling that CanvasMatch picks for them.
        scaler->matchWidthOrHeight = Screens::Components::CanvasMatch::MatchFor(
            static_cast<float>(size.width), static_cast<float>(size.height));
        Tessora::Page::PageManager::Instance()->SetRoot(ui);
        auto* res = Tessora::Res::ResManager::Instance();
        res->SetPackageRoot(PARKLANE_GAME_PACKAGE_DIR);
        // Starting the task is not enough, as it needs frames to finish. It is driven to its end
        // before the language is set up.
        auto init = res->InitAsync();
        ASSERT_TRUE(Drive(init));
        auto language = Tessora::Cfg::I18NManager::InitLanguage("US");
        ASSERT_TRUE(Drive(language));

        display_ = std::make_unique<host::Display>(*runtime_);
        ASSERT_TRUE(display_->Open({.width = size.width, .height = size.height, .headless = true}));
    }

    // The display goes before the runtime it draws, and the runtime is shut down while the
    // launcher still exists. The shared static state is reset so that the next test starts afresh,
    // and the preferences pointer is dropped before the member it points to is destroyed.
    void TearDown() override {
        display_.reset();
        if (runtime_)
            runtime_->Shutdown();
        dress_.Reset();
        Tessora::Nectra::Shutdown();
        Tessora::Nectra::SetConfigManagerFactory({});
        launcher_.reset();
        runtime_.reset();
        Tessora::Cfg::LanguageFontCache::Clear();
        Tessora::Cfg::I18NManager::ResetForTests();
        Tessora::PlayerData::SetPreferences(nullptr);
        host::Paths::ResetForTests();
    }

    // Steps frames until the task ends or 5000 frames have passed. The 1 ms sleep lets work
    // outside the frame loop go on, and the false result turns a hang into a failed assertion.
    template <class T>
    bool Drive(host::Task<T>& task) {
        for (int i = 0; i < 5000 && !task.IsCompleted(); ++i) {
            runtime_->Step(kPictureFrame);
            if (!task.IsCompleted())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return task.IsCompleted();
    }

    template <class T>
    T* Open(const std::string& name) {
        auto open = Tessora::Nectra::OpenPageAsync<T>(name);
        return Drive(open) ? open.Result() : nullptr;
    }

    void Run(float seconds) {
        for (float t = 0; t < seconds; t += kPictureFrame)
            runtime_->Step(kPictureFrame);
    }

    // Captures once and writes the same image to both places, so the two cannot differ. A failed
    // ASSERT leaves only Save, not the test that called it.
    void Save(const std::string& name) {
        const auto image = display_->Capture();
        ASSERT_TRUE(image.has_value());
        EXPECT_TRUE(host::WritePng(temp_.Path() / name, *image));
        if (const char* share = std::getenv("PARKLANE_PICTURES_DIR")) {
            EXPECT_TRUE(host::WritePng(std::filesystem::path(share) / name, *image));
        }
    }

    // The folder and the preferences are declared before the objects that use them, so they are
    // destroyed after them.
    testing_support::TempDir temp_{"hud-pictures"};
    host::MemoryPreferences preferences_;
    std::unique_ptr<host::Runtime> runtime_;
    std::unique_ptr<Core::Launcher::Launcher> launcher_;
    host::Subscription dress_;
    std::unique_ptr<host::Display> display_;
};

TEST_P(HudPicturesTest, TheHudSitsOnScreenAroundTheBoardAndBesideTheMoneyBar) {
    const Size size = GetParam();
    GamePlayScreen* hud = Open<GamePlayScreen>("GamePlayScreen");
    ASSERT_NE(hud, nullptr);
    Screens::Money::UiMoneyBar* bar = Open<Screens::Money::UiMoneyBar>("UiMoneyBar");
    ASSERT_NE(bar, nullptr);
    Run(1);  // the bar has slid in
    EXPECT_GT(hud->TotalMoves(), 0);
    EXPECT_EQ(hud->GetControls().level->text, "LV. 1");

    const std::string tag = std::to_string(size.width) + "x" + std::to_string(size.height);
    Save("hud-" + tag + ".png");

    // Few moves left (red, pulsing) and the debug buttons shown, as a debug
    // run shows them.
    const auto& c = hud->GetControls();
    auto& service =
        Core::Locator::ServiceLocator::Current()->Get<Core::Services::GamePlay::IGamePlayService>();
    // Leaves exactly two moves: with a budget of 20 it runs for i = 0 to 17, which is 18 moves.
    // Two is below the limit of four, so the counter turns red.
    for (int i = 0; i + 2 < hud->TotalMoves(); ++i)
        service.RaiseMoveMade();
    ASSERT_EQ(hud->MovesLeft(), 2);
    EXPECT_TRUE(c.redProgress->Node().ActiveInHierarchy());
    c.nextLevel->Node().SetActive(true);
    c.previousLevel->Node().SetActive(true);
    Run(0.3f);
    Save("hud-" + tag + "-few-moves.png");

    const ScreenRect screen{0, 0, static_cast<float>(size.width), static_cast<float>(size.height)};
    // The middle of the screen, where the board is played.
    const ScreenRect middle{size.width * 0.3f, size.height * 0.3f, size.width * 0.7f,
                            size.height * 0.7f};
    const ScreenRect barRect = RectOf(*bar->Root()->Find("ImageBg"));
    // The level text is measured by its parent, the chip around it, because the chip takes up more
    // room than the text.
    const std::pair<const char*, host::Node*> controls[] = {
        {"level chip", c.level->Node().Parent()},
        {"moves counter", c.counter},
        {"settings", &c.settings->Node()},
        {"support", &c.support->Node()},
        {"extra moves", &c.extraMoves->Node()},
        {"next level", &c.nextLevel->Node()},
        {"previous level", &c.previousLevel->Node()},
    };
    for (const auto& [what, node] : controls) {
        // Adds the control's name and the window size to a failure, since the same checks run for
        // each control.
        SCOPED_TRACE(std::string(what) + " at " + tag);
        const ScreenRect r = RectOf(*node);
        EXPECT_GE(r.left, screen.left);
        EXPECT_GE(r.bottom, screen.bottom);
        EXPECT_LE(r.right, screen.right);
        EXPECT_LE(r.top, screen.top);
        // The middle spans 0.3 to 0.7 of both sides. For 540 x 960 that is 162 to 378 across and
        // 288 to 672 up, and a control may touch its edge but not enter it.
        EXPECT_FALSE(r.Overlaps(middle));
        EXPECT_FALSE(r.Overlaps(barRect));
    }
}

// The page is resident: a level load replaces the board's scene under it,
// and the counter starts again from the new level's budget.
TEST_P(HudPicturesTest, ALevelLoadKeepsThePageAndResetsItsCounter) {
    GamePlayScreen* hud = Open<GamePlayScreen>("GamePlayScreen");
    ASSERT_NE(hud, nullptr);
    auto& service =
        Core::Locator::ServiceLocator::Current()->Get<Core::Services::GamePlay::IGamePlayService>();
    service.RaiseMoveMade();
    ASSERT_EQ(hud->MovesLeft(), hud->TotalMoves() - 1);
    service.NextLevel();
    Run(0.2f);
    EXPECT_TRUE(Tessora::Page::PageManager::Instance()->IsPageOpen("GamePlayScreen"));
    EXPECT_EQ(hud->GetControls().level->text, "LV. 2");
    // Compared with the service rather than with a fixed number, so a new budget for the level
    // does not break the test.
    EXPECT_EQ(hud->TotalMoves(), service.CurrentLevel().moveCount);
    EXPECT_EQ(hud->MovesLeft(), hud->TotalMoves());
}

// Names the cases by size, such as 540x960. GoogleTest allows only letters, digits and underscores
// in these names, so the separator is the letter x.
INSTANTIATE_TEST_SUITE_P(Screens, HudPicturesTest,
                         ::testing::Values(Size{540, 960}, Size{1280, 800}), [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
