/*
 * Checks the launch from its plain rules up to the whole sequence beside the real loading page.
 * GameLaunch reaches the outside through its steps, a set of replaceable functions, and the
 * fixture fills them with small ones, several of which note their calls in calls_. Game time moves
 * only when a test steps the runtime, so delays are measured on that clock. The loading page
 * closes once its bar is full and the launch is done, and the tests let either one come last. A
 * step that fails halts the sequence and leaves the page open.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/RegisterComponents.h"
#include "framework/FrameworkFixture.h"
#include "framework/core/EventNames.h"
#include "framework/core/Nectra.h"
#include "framework/core/RegisterComponents.h"
#include "framework/data/PlayerData.h"
#include "framework/page/PageManager.h"
#include "framework/res/ResManager.h"
#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Object.h"
#include "host/device/Preferences.h"
#include "host/render/HostComponents.h"
#include "host/scene/Template.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasScaler.h"
#include "host/ui/RectTransform.h"
#include "screens/RegisterComponents.h"
#include "screens/effects/UIParticleMove.h"
#include "screens/launch/GameLaunch.h"
#include "screens/launch/LaunchRules.h"
#include "screens/launch/LoadingUI.h"

namespace {

using Screens::Launch::GameLaunch;
using Screens::Launch::LaunchSteps;
using Screens::Launch::LoadingUI;
using Tessora::Data::PlayerData;

constexpr float kLaunchFrame = 1.0f / 60;

// A positive number picks the three-second fill, and zero or less counts as a first run. The
// later-run test below gets the short fill by setting money.
TEST(LaunchRulesTest, AFirstRunFillsTheBarOverSixSecondsLaterRunsOverThree) {
    EXPECT_EQ(Screens::Launch::FillSeconds(0), 6.0f);
    EXPECT_EQ(Screens::Launch::FillSeconds(-40), 6.0f);
    EXPECT_EQ(Screens::Launch::FillSeconds(1), 3.0f);
    EXPECT_EQ(Screens::Launch::FillSeconds(123456), 3.0f);
}

TEST(LaunchRulesTest, TheBarReadsTheIntegerPartOfItsFillInPercent) {
    struct Case {
        float fill;
        const char* text;
    };
    // The percentage is cut, not rounded: 0.996 is 99.6 and reads 99%, which keeps 100% for a bar
    // that is really full. Fills outside 0 to 1 are held to that range.
    for (const Case& c : {Case{0, "0%"}, Case{0.01f, "1%"}, Case{0.5f, "50%"}, Case{0.996f, "99%"},
                          Case{1, "100%"}, Case{-0.2f, "0%"}, Case{1.5f, "100%"}}) {
        EXPECT_EQ(Screens::Launch::ProgressText(c.fill), c.text) << c.fill;
    }
}

TEST(LaunchRulesTest, TheStatementHasBothPlaceholdersReplacedWhereverTheyStand) {
    struct Case {
        const char* localized;
        const char* shown;
    };
    for (const Case& c : {
             Case{"A casual game.", "A casual game."},
             Case{"[ProductName] for [Platform]", "Parklane for Google"},
             Case{"[ProductName][ProductName] / [Platform] [Platform]!",
                  "ParklaneParklane / Google Google!"},
             Case{"[Platform][ProductName]", "GoogleParklane"},
             Case{"", ""},
             Case{"[productname] stays", "[productname] stays"},
         }) {
        EXPECT_EQ(Screens::Launch::StatementText(c.localized, "Parklane"), c.shown) << c.localized;
    }
    // A name that holds a placeholder itself is not replaced again.
    EXPECT_EQ(Screens::Launch::StatementText("[ProductName]", "[ProductName] 2"),
              "[ProductName] 2");
}

// Zero marks a name that is no step, so the real steps count from 1. The same numbers appear in
// the log when a step fails, as in "launch step 5 (backend) failed".
TEST(LaunchRulesTest, TheStepsAreNumberedInTheirOrder) {
    EXPECT_EQ(Screens::Launch::LaunchStepNumber("already launched"), 1);
    EXPECT_EQ(Screens::Launch::LaunchStepNumber("backend"), 5);
    EXPECT_EQ(Screens::Launch::LaunchStepNumber("GamePlayScreen"), 13);
    EXPECT_EQ(Screens::Launch::LaunchStepNumber("launched"), 15);
    EXPECT_EQ(Screens::Launch::LaunchStepNumber("nothing"), 0);
}

// Records what the launch asked of the outside, with the runtime's clock.
struct Calls {
    std::vector<std::string> pages;
    // Grows together with pages, so the same index in both lists belongs to the same page.
    std::vector<double> pageTimes;
    std::vector<std::string> templates;
    std::vector<std::string> countries;
    // -1 means that the effect has not been made yet. Game time is not negative, so a test can
    // tell the two apart.
    double flyEffectReadyAt = -1;
    int sdkStarts = 0;
    int rewardModeQueries = 0;
    int musicStarts = 0;
    int bannerHides = 0;
};

host::Task<void> Nothing() {
    co_return;
}

// The time is noted after the await, when the effect exists, because the wait for the home pages
// is measured from there.
host::Task<void> CreateEffectAndNote(Calls* calls) {
    auto create = Screens::Effects::UIParticleMove::Create(nullptr);
    co_await create;
    calls->flyEffectReadyAt = host::Runtime::Current().Time().time;
}

// Takes the name by value: a coroutine keeps its own copy of such a parameter, so the text stays
// valid when the caller's string is gone. Calls is only pointed to and must outlive the task.
host::Task<void> NotePage(Calls* calls, std::string name) {
    calls->pages.push_back(name);
    calls->pageTimes.push_back(host::Runtime::Current().Time().time);
    co_return;
}

// The game's package, a UI canvas for the pages, the loading page opened
// from its template and a launch object whose outside calls are noted.
class LaunchTest : public fwtest::FrameworkTest {
  protected:
    // The component types are registered before a template is instantiated, since a template names
    // its components by type. The page root and the package are set before a page is opened.
    void SetUp() override {
        FrameworkTest::SetUp();
        PlayerData::SetPreferences(&preferences_);
        runtime_->SetScreenSize(1080, 1920);
        auto& registry = runtime_->Templates().Registry();
        host::RegisterHostComponents(registry);
        Tessora::RegisterFrameworkComponents(registry);
        Tessora::Cfg::RegisterConfigComponents(registry);
        Screens::RegisterComponents(registry);
        scene_ = runtime_->CreateNode("GameScene");
        canvas_ = runtime_->CreateNode("UICanvas", scene_);
        canvas_->AddComponent<host::RectTransform>();
        canvas_->AddComponent<host::Canvas>();
        canvas_->AddComponent<host::CanvasScaler>();
        Tessora::Page::PageManager::Instance()->SetRoot(canvas_);
        Tessora::Res::ResManager::Instance()->SetPackageRoot(PARKLANE_GAME_PACKAGE_DIR);
        // The package is read on a worker thread, as many frames as that
        // takes. Read it and make the fly effect up front, so the launch's
        // own steps then take the game time they say and no more.
        auto init = Tessora::Res::ResManager::Instance()->InitAsync();
        ASSERT_TRUE(Drive(init));
        auto effect = Screens::Effects::UIParticleMove::Create(nullptr);
        ASSERT_TRUE(Drive(effect));
    }

    // The runtime shuts down while the preferences are still set, so nodes that end there can
    // still reach them. The pointer is cleared afterwards because it points at a member of this
    // fixture.
    void TearDown() override {
        runtime_->Shutdown();
        PlayerData::SetPreferences(nullptr);
        FrameworkTest::TearDown();
    }

    // The scene's own loading page, from the package as the game makes it.
    LoadingUI* OpenLoadingPage() {
        auto open = Tessora::Nectra::OpenPageAsync<LoadingUI>("LoadingUI");
        if (!Drive(open))
            return nullptr;
        return open.Result();
    }

    // A launch object made as the scene makes it: fields first, then awake.
    GameLaunch* MakeLaunch(LoadingUI* loading) {
        host::Node* node = runtime_->CreateNode("GameLaunch", scene_);
        // The node stays inactive until the canvas, page and steps are in place. On an active node
        // the component would wake as it is added, with its fields still unset.
        node->SetActive(false);
        auto* launch = node->AddComponent<GameLaunch>();
        launch->m_Canvas = canvas_;
        launch->_loadingUI = loading;
        LaunchSteps& s = launch->steps;
        // The lambdas hold a plain pointer to calls_, so they must not be called once the fixture
        // is gone.
        Calls* calls = &calls_;
        s.initResources = [] { return Nothing(); };  // read by the fixture
        s.startSdk = [calls] { ++calls->sdkStarts; };
        s.initBackend = [] { return Nothing(); };
        s.initLanguage = [calls](std::string country) {
            calls->countries.push_back(country);
            return Nothing();
        };
        s.lookUpText = [this](std::string_view key) {
            return key == Screens::Launch::kStatementKey ? statement_ : std::string(key);
        };
        s.loadAudioSwitches = [] {};
        s.createFlyEffect = [calls] { return CreateEffectAndNote(calls); };
        // The mode stays off here, so the reward wait goes on asking, and the counter shows how
        // often.
        s.rewardMode = [calls] {
            ++calls->rewardModeQueries;
            return false;
        };
        s.soundEnabled = [] { return true; };
        s.playBackgroundMusic = [calls] { ++calls->musicStarts; };
        s.openPage = [calls](std::string name) { return NotePage(calls, std::move(name)); };
        // The first loader is copied out before the field is replaced, so the wrapper can call
        // that copy; calling s.loadTemplate from inside would call the wrapper itself without end.
        // The name is noted before it is moved away.
        auto load = s.loadTemplate;
        s.loadTemplate = [calls, load](std::string name) {
            calls->templates.push_back(name);
            return load(std::move(name));
        };
        s.hideBanner = [calls] { ++calls->bannerHides; };
        s.productName = "Parklane";
        node->SetActive(true);
        return launch;
    }

    // Frames until the task ends; the package is read on a worker thread.
    template <class T>
    bool Drive(host::Task<T>& task) {
        // Gives up after 5000 frames, about 83 s of game time, and returns false. The sleep gives
        // the worker real time, which quick frames alone would not.
        for (int i = 0; i < 5000 && !task.IsCompleted(); ++i) {
            runtime_->Step(kLaunchFrame);
            if (!task.IsCompleted())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return task.IsCompleted();
    }

    // Frames until `done`, giving the worker thread time between them.
    template <class F>
    bool RunUntil(F done, int frames = 5000) {
        // The condition is asked more than once per frame and again at the end, so it must have no
        // side effects. The sleep is shorter than in Drive because these waits can run over
        // hundreds of frames.
        for (int i = 0; i < frames && !done(); ++i) {
            runtime_->Step(kLaunchFrame);
            if (!done())
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }

    void Run(float seconds) {
        for (float t = 0; t < seconds; t += kLaunchFrame)
            runtime_->Step(kLaunchFrame);
    }

    double Now() const { return runtime_->Time().time; }

    host::MemoryPreferences preferences_;
    host::Node* scene_ = nullptr;
    host::Node* canvas_ = nullptr;
    Calls calls_;
    // Each placeholder stands here twice, so a replacement that stopped after the first would
    // show.
    std::string statement_ = "[ProductName] runs on [Platform]; [ProductName] loves [Platform].";
};

TEST_F(LaunchTest, TheLoadingPageOpensEmptyAtZeroWithTheVersion) {
    LoadingUI* loading = OpenLoadingPage();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(LoadingUI::Instance(), loading);
    EXPECT_EQ(loading->PercentText(), "0%");
    EXPECT_FLOAT_EQ(loading->Fill(), 0.01f);
    EXPECT_EQ(loading->Statement(), "");
    EXPECT_EQ(loading->VersionText().substr(0, 1), "V");
    loading->appVersion = "1.2.3";
    EXPECT_EQ(loading->VersionText(), "V1.2.3");
    EXPECT_FALSE(loading->fillDone);
}

TEST_F(LaunchTest, ALoadingPageWithoutItsBarSaysWhatIsMissingAndClosesOnTheLaunchAlone) {
    host::log::Capture log;
    // This page has a root_node with nothing under it, so the lookups of the bar and of the
    // statement both fail.
    const auto templ = runtime_->Templates().FromJson("BareLoading", nlohmann::json::parse(R"({
            "name": "BareLoading",
            "components": [{"type": "RectTransform"}, {"type": "LoadingUI"}],
            "children": [{"name": "root_node", "components": [{"type": "RectTransform"}]}]
        })"));
    host::Node* node = runtime_->Templates().Instantiate(templ, canvas_);
    auto* loading = node->GetComponent<LoadingUI>();
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(log.Contains(host::log::Level::Error,
                             "LoadingUI: no control at 'root_node/UIContainer/progress/fill_img'"));
    EXPECT_TRUE(log.Contains(host::log::Level::Error,
                             "LoadingUI: no control at 'root_node/UIContainer/statement_txt'"));
    loading->OnOpen({});
    loading->SetStatement("ignored");  // nothing to show it in, and no crash
    EXPECT_EQ(loading->Statement(), "");
    // The page may be destroyed when it closes, so it is watched through a weak handle, and IsLive
    // is asked before the page is touched.
    const host::Weak<LoadingUI> page(loading);
    GameLaunch* launch = MakeLaunch(loading);
    ASSERT_TRUE(RunUntil([&] { return launch->IsLaunched; }));
    Run(0.1f);
    EXPECT_FALSE(page.IsLive() && !page->IsClosed);
}

TEST_F(LaunchTest, AFirstRunFillsTheBarOverSixSecondsAndClosesOnceLaunched) {
    LoadingUI* loading = OpenLoadingPage();
    ASSERT_NE(loading, nullptr);
    GameLaunch* launch = MakeLaunch(loading);
    runtime_->Step(kLaunchFrame);  // the bar starts filling with the page's first frame
    const double start = Now();
    EXPECT_EQ(loading->FillDuration(), 6.0f);
    ASSERT_TRUE(RunUntil([&] { return launch->IsLaunched; }));
    // The checks that follow mean something only if the launch is done first and the page is left
    // waiting for its bar.
    ASSERT_LT(Now() - start, 5.5);  // the launch beats the bar
    EXPECT_FALSE(loading->IsClosed);
    // Runs on to 5.8 s after the start: had the launch taken 4 s, 1.8 s would be left. By then the
    // six-second bar is past 0.9 but not yet full.
    Run(static_cast<float>(5.8 - (Now() - start)));
    EXPECT_FALSE(loading->IsClosed);
    EXPECT_LT(loading->Fill(), 1.0f);
    EXPECT_NE(loading->PercentText(), "100%");
    EXPECT_GT(loading->Fill(), 0.9f);
    const host::Weak<LoadingUI> page(loading);
    Run(0.4f);
    // A one-off page: closed, and destroyed with it.
    EXPECT_FALSE(page.IsLive() && !page->IsClosed);
    EXPECT_EQ(LoadingUI::Instance(), nullptr);
}

TEST_F(LaunchTest, ALaterRunFillsOverThreeSecondsAndWaitsAtFullForTheLaunch) {
    PlayerData::SetMoney(2500);
    LoadingUI* loading = OpenLoadingPage();
    ASSERT_NE(loading, nullptr);
    GameLaunch* launch = MakeLaunch(loading);
    // A backend that takes two seconds: the launch ends well after the bar.
    launch->steps.initBackend = [] { return Tessora::Nectra::Delay(2.0f); };
    // The backend step was replaced after the node woke but before this frame, and the launch must
    // not have called it by then. Its two seconds and the three before the home pages put the end
    // of the launch at about 5 s, well past the bar's 3 s.
    runtime_->Step(kLaunchFrame);
    const double start = Now();
    EXPECT_EQ(loading->FillDuration(), 3.0f);
    const host::Weak<LoadingUI> page(loading);
    // Stops too when the page is closed or gone, so a page that closes early fails the checks
    // below at once instead of using up the frames.
    ASSERT_TRUE(RunUntil([&] { return !page.IsLive() || page->fillDone || page->IsClosed; }));
    ASSERT_TRUE(page.IsLive());
    EXPECT_NEAR(Now() - start, 3.0, 2 * kLaunchFrame);
    ASSERT_FALSE(launch->IsLaunched);
    Run(1.0f);
    EXPECT_EQ(loading->PercentText(), "100%");
    EXPECT_FALSE(loading->IsClosed);
    ASSERT_TRUE(RunUntil([&] { return launch->IsLaunched; }));
    Run(0.1f);
    EXPECT_FALSE(page.IsLive() && !page->IsClosed);
}

TEST_F(LaunchTest, TheStepsRunInOrderAndTheHomePagesOpenThreeSecondsAfterTheFlyEffect) {
    PlayerData::SetCountry("BR");
    host::log::Capture log;
    LoadingUI* loading = OpenLoadingPage();
    ASSERT_NE(loading, nullptr);
    GameLaunch* launch = MakeLaunch(loading);
    ASSERT_TRUE(RunUntil([&] { return launch->IsLaunched; }));
    EXPECT_EQ(calls_.sdkStarts, 1);
    EXPECT_EQ(calls_.countries, std::vector<std::string>{"BR"});
    EXPECT_EQ(calls_.musicStarts, 1);
    ASSERT_EQ(calls_.pages, (std::vector<std::string>{"GamePlayScreen", "UiMoneyBar"}));
    // The value is still -1 if the launch did not make the effect, and the difference below would
    // then mean nothing.
    ASSERT_GE(calls_.flyEffectReadyAt, 0);
    EXPECT_NEAR(calls_.pageTimes[0] - calls_.flyEffectReadyAt, 3.0, 2.5 * kLaunchFrame);
    EXPECT_EQ(loading->Statement(),
              "Parklane runs on Google; Parklane loves Google.");  // every occurrence
    EXPECT_NE(Screens::Effects::UIParticleMove::Instance(), nullptr);
    EXPECT_EQ(runtime_->TargetFrameRate(), 60);
    // Both markers, at error level, the start one first.
    const auto lines = log.Lines();
    // -1 stands for not found. The positions in the log give the order of the two markers, which
    // Contains alone cannot show.
    int startAt = -1, loadedAt = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].level == host::log::Level::Error && lines[i].text == "------开始加载...")
            startAt = static_cast<int>(i);
        if (lines[i].level == host::log::Level::Error && lines[i].text == "------加载完成...")
            loadedAt = static_cast<int>(i);
    }
    EXPECT_GE(startAt, 0);
    EXPECT_GT(loadedAt, startAt);
    EXPECT_TRUE(log.Contains(host::log::Level::Info, "RegisterRewardWait start"));
}

TEST_F(LaunchTest, WithTheRewardModeOffTheCashOutModuleIsNeverLoadedNorTheFirstAwardPublished) {
    int firstAwards = 0, syncs = 0;
    // Both subscriptions are held to the end of the test. The counters their lambdas refer to are
    // declared first and so outlive them.
    const host::Subscription award = Tessora::Nectra::Listen(
        Tessora::EventNames::EventFirstAward, [&](const Tessora::EventData&) { ++firstAwards; });
    const host::Subscription sync =
        Tessora::Nectra::Listen(Tessora::EventNames::EventOnSyncRenderWithRewardStatus,
                                [&](const Tessora::EventData&) { ++syncs; });
    GameLaunch* launch = MakeLaunch(OpenLoadingPage());
    ASSERT_TRUE(RunUntil([&] { return launch->IsLaunched; }));
    const int queriesAtLaunch = calls_.rewardModeQueries;
    Run(20);
    EXPECT_EQ(firstAwards, 0);
    EXPECT_EQ(syncs, 0);
    EXPECT_EQ(calls_.bannerHides, 0);
    EXPECT_FALSE(launch->txLaunchRequested);
    for (const std::string& name : calls_.templates)
        EXPECT_NE(name, "Tixian_TxLaunch");
    EXPECT_EQ(runtime_->Find("GameScene/Tixian_TxLaunch"), nullptr);
    // The reward wait keeps asking, ten times a second (each delay ends on
    // the first frame at or past its 0.1 s, so a little less often).
    EXPECT_TRUE(launch->RewardWaitRunning());
    // Twenty seconds at 0.1 s each is 200 questions, with one more allowed at the edge. A delay
    // that takes 7 frames lasts about 0.117 s and gives some 171, so 160 leaves room below that.
    EXPECT_GE(calls_.rewardModeQueries - queriesAtLaunch, 160);
    EXPECT_LE(calls_.rewardModeQueries - queriesAtLaunch, 201);
}

TEST_F(LaunchTest, ASecondStartAfterTheLaunchDoesNothing) {
    GameLaunch* launch = MakeLaunch(OpenLoadingPage());
    ASSERT_TRUE(RunUntil([&] { return launch->IsLaunched; }));
    const Calls before = calls_;
    // Started after the first launch has ended, so the line it looks for can come only from the
    // second call.
    host::log::Capture log;
    auto again = launch->Launch();
    Run(5);
    EXPECT_TRUE(again.IsCompleted());
    EXPECT_EQ(calls_.pages, before.pages);
    EXPECT_EQ(calls_.sdkStarts, before.sdkStarts);
    EXPECT_EQ(calls_.countries, before.countries);
    EXPECT_TRUE(log.Contains(host::log::Level::Info, "already launched"));
}

TEST_F(LaunchTest, AStepThatThrowsStopsTheLaunchAndLeavesTheLoadingPageAtFull) {
    host::log::Capture log;
    LoadingUI* loading = OpenLoadingPage();
    ASSERT_NE(loading, nullptr);
    GameLaunch* launch = MakeLaunch(nullptr);
    launch->_loadingUI = loading;
    // The lambda uses no co_await or co_return, so it is a plain function and throws from the call
    // itself, before there is a task to await. The launch has to catch that as well.
    launch->steps.initBackend = []() -> host::Task<void> {
        throw std::runtime_error("the backend answered garbage");
    };
    // The package is read on a worker thread: frames until the step fails,
    // then a while longer to see that nothing else happens.
    ASSERT_TRUE(RunUntil([&] { return launch->Failed(); }));
    // Ten seconds is longer than the six-second fill, so the bar is full and the page stays open
    // only because the launch did not finish.
    Run(10);
    EXPECT_FALSE(launch->IsLaunched);
    EXPECT_TRUE(launch->Failed());
    EXPECT_EQ(launch->CurrentStep(), "backend");
    EXPECT_FALSE(loading->IsClosed);
    EXPECT_EQ(loading->PercentText(), "100%");
    EXPECT_TRUE(calls_.pages.empty());
    EXPECT_TRUE(calls_.countries.empty());  // nothing after the failed step
    EXPECT_TRUE(log.Contains(host::log::Level::Error,
                             "launch step 5 (backend) failed: the backend answered garbage"));
}

TEST_F(LaunchTest, AFailingCoroutineStepStopsTheLaunchToo) {
    LoadingUI* loading = OpenLoadingPage();
    GameLaunch* launch = MakeLaunch(loading);
    // The first home page goes through and the error comes with the second, so the launch stops at
    // step 14, after the wait of about 3 s.
    launch->steps.openPage = [](std::string name) -> host::Task<void> {
        if (name == "UiMoneyBar")
            throw std::runtime_error("no template");
        return Nothing();
    };
    host::log::Capture log;
    ASSERT_TRUE(RunUntil([&] { return launch->Failed(); }));
    Run(7);
    EXPECT_FALSE(launch->IsLaunched);
    EXPECT_EQ(launch->CurrentStep(), "UiMoneyBar");
    EXPECT_FALSE(loading->IsClosed);
    EXPECT_EQ(loading->PercentText(), "100%");
    EXPECT_TRUE(log.Contains(host::log::Level::Error, "launch step 14 (UiMoneyBar) failed"));
}

TEST_F(LaunchTest, WithoutALoadingPageOnlyTheStatementIsSkipped) {
    GameLaunch* launch = MakeLaunch(nullptr);
    ASSERT_TRUE(RunUntil([&] { return launch->IsLaunched; }));
    EXPECT_EQ(calls_.pages.size(), 2u);
}

TEST_F(LaunchTest, TheCashOutLauncherIsMadeOnceUnderTheLaunchObjectsParent) {
    GameLaunch* launch = MakeLaunch(OpenLoadingPage());
    auto first = launch->LoadTx();
    ASSERT_TRUE(Drive(first));
    auto second = launch->LoadTx();
    Run(0.5f);
    EXPECT_TRUE(second.IsCompleted());
    EXPECT_TRUE(launch->txLaunchRequested);
    int made = 0, asked = 0;
    // Adding a bool counts the matches. Nodes and requests are counted apart, which shows that the
    // second call neither made another node nor asked for the template again.
    for (const auto& child : scene_->Children())
        made += child->Name() == "Tixian_TxLaunch";
    for (const std::string& name : calls_.templates)
        asked += name == "Tixian_TxLaunch";
    EXPECT_EQ(made, 1);
    EXPECT_EQ(asked, 1);
}

TEST_F(LaunchTest, AFailedCashOutLoadIsNotTriedAgain) {
    GameLaunch* launch = MakeLaunch(OpenLoadingPage());
    int asked = 0;
    // The null template stands for a failed load. The lambda's captures live in the function
    // object stored in steps, not in the coroutine's frame, so that object must stay in place
    // while the task runs.
    launch->steps.loadTemplate = [&asked](std::string) -> host::Task<host::TemplateRef> {
        ++asked;
        co_return nullptr;
    };
    host::log::Capture log;
    auto first = launch->LoadTx();
    Run(0.2f);
    auto second = launch->LoadTx();
    Run(0.2f);
    EXPECT_TRUE(first.IsCompleted());
    EXPECT_TRUE(second.IsCompleted());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(launch->txLaunchRequested);
    EXPECT_TRUE(log.Contains(host::log::Level::Error, "'Tixian_TxLaunch' did not load"));
}

TEST_F(LaunchTest, ANewLanguageRefillsTheTextsAndRepaintsTheMoney) {
    GameLaunch* launch = MakeLaunch(OpenLoadingPage());
    ASSERT_NE(launch, nullptr);
    int moneyUpdates = 0;
    const host::Subscription money = Tessora::Nectra::Listen(
        Tessora::EventNames::EventMoneyUpdate, [&](const Tessora::EventData&) { ++moneyUpdates; });
    // No frame runs between this and the check, so the money event has to be published from within
    // this call.
    Tessora::Nectra::Publish(Tessora::EventNames::EventOnUpdateCfg);
    EXPECT_EQ(moneyUpdates, 1);
}

}  // namespace
