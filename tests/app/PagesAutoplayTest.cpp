#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "app/GameScene.h"
#include "app/GameSession.h"
#include "app/PagePlayer.h"
#include "app/PageRewards.h"
#include "app/ReportStream.h"
#include "common/TempDir.h"
#include "config/I18NManager.h"
#include "framework/core/EventNames.h"
#include "framework/core/Nectra.h"
#include "framework/data/PlayerData.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/device/Paths.h"
#include "host/device/Preferences.h"
#include "host/physics/PointerInput.h"
#include "host/ui/UiSystem.h"
#include "screens/launch/GameLaunch.h"
#include "screens/launch/LoadingUI.h"
#include "vendors/Simulators.h"
#include "vendors/analytics/EventJournal.h"
#include "vendors/sim/AdPage.h"
#include "vendors/sim/AdScenario.h"

namespace {

using nlohmann::json;

// Rewarded videos that always fill at once and end as `show` says
// ("complete" or "closed_early"); no interstitials, no attribution.
json Scenario(const std::string& show) {
    json shows = json::array();
    for (int i = 0; i < 50; ++i)
        shows.push_back(show);
    return {{"name", "pages"},
            {"mediation",
             {{"initSeconds", 0.1},
              {"networks", {{{"name", "AppLovin"}, {"fixedEcpm", 10}, {"latency", {0.1, 0.1}}}}},
              {"rewarded",
               {{"fillRate", 1}, {"displayFailRate", 0}, {"shows", shows}, {"durationSeconds", 1}}},
              {"interstitial", {{"fillRate", 0}}}}},
            {"kwai",
             {{"initSeconds", 0.1},
              {"rewarded", {{"fillRate", 0}}},
              {"interstitial", {{"fillRate", 0}}}}},
            {"attribution", {{"delaySeconds", -1}}}};
}

// The whole game headless: the game scene with its launch and pages over
// the shipped levels, the SDK layer over simulated SDKs run by a scenario,
// and the UI's pointer routing in front of the board, as the display sets it
// up.
class PagesAutoplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::Paths::Configure(temp_ / "data", app::ResourcesRoot());
        setenv("PARKLANE_PACKAGE_DIR", app::PackageRoot().c_str(), 1);
        Tessora::Cfg::I18NManager::ResetForTests();
    }
    void TearDown() override {
        ui_.reset();
        input_.reset();
        sims_.reset();
        session_.reset();
        Tessora::Cfg::I18NManager::ResetForTests();
        host::Paths::ResetForTests();
    }

    void Start(const json& scenario, uint64_t seed, int startLevel = 1, bool adPages = false) {
        app::SessionSettings s;
        s.resourcesRoot = app::ResourcesRoot();
        s.seed = seed;
        s.preferences = std::make_unique<host::MemoryPreferences>();
        s.startLevel = startLevel;
        s.sdkLayer = true;
        s.gameScene = true;
        s.appVersion = "9.8.7";
        session_ = std::make_unique<app::GameSession>(std::move(s));
        std::string error;
        const auto parsed = vendors::sim::ParseAdScenario(scenario, error);
        ASSERT_EQ(error, "");
        vendors::SimulatorOptions options;
        options.seed = seed;
        options.dataDir = temp_ / "data";
        options.adPages = adPages;  // in a window a shown ad is a page with a countdown
        sims_ = std::make_unique<vendors::Simulators>(
            vendors::InstallSimulators(session_->Runtime(), parsed, options));
        session_->Runtime().SetScreenSize(540, 960);
        input_ = std::make_unique<host::PointerInput>(session_->Runtime());
        ui_ = std::make_unique<host::UiSystem>(session_->Runtime());
        ui_->Attach(*input_);
    }

    app::PlayResult Play(int64_t levels, app::ReportStream* stream = nullptr,
                         bool keepLevels = true) {
        app::PagePlaySettings play;
        play.attempts = levels;
        play.input = input_.get();
        play.stream = stream;
        play.keepLevels = keepLevels;
        play.frameLimit = 60 * 60 * 20;  // twenty minutes of game time at most
        if (sims_->journal)
            play.analyticsLogs = {sims_->journal->LogFile()};
        return app::PlayThroughPages(*session_, play);
    }

    // Every record's money moved as its grants say, and the run's too.
    static void ExpectBalanceHolds(const json& report) {
        ASSERT_TRUE(report.contains("levels"));
        int64_t sum = 0;
        for (const json& level : report["levels"]) {
            const int64_t moved =
                level["moneyAfter"].get<int64_t>() - level["moneyBefore"].get<int64_t>();
            EXPECT_EQ(moved, app::GrantsOf(level)) << level.dump();
            sum += app::GrantsOf(level);
            // The level ended on the page of its last press, whose result it has.
            ASSERT_FALSE(level["presses"].empty()) << level.dump();
            EXPECT_EQ(level["page"], level["presses"].back()["page"]) << level.dump();
            const std::string page = level["page"];
            const std::string expected = page == "WinScreen"    ? "Complete"
                                         : page == "LoseScreen" ? "Fail"
                                                                : "OutOfMoves";
            EXPECT_EQ(level["result"], expected) << level.dump();
        }
        EXPECT_EQ(report["finalBalance"].get<int64_t>() -
                      report["balanceCheck"]["moneyAtStart"].get<int64_t>(),
                  sum);
        EXPECT_TRUE(report["balanceCheck"]["holds"].get<bool>());
    }

    testing_support::TempDir temp_{"pages-autoplay"};
    std::unique_ptr<app::GameSession> session_;
    std::unique_ptr<vendors::Simulators> sims_;
    std::unique_ptr<host::PointerInput> input_;
    std::unique_ptr<host::UiSystem> ui_;
};

TEST_F(PagesAutoplayTest, WatchedAdsPayThreeTimesAndTheBalanceIsTheSumOfTheGrants) {
    Start(Scenario("complete"), 5);
    const app::PlayResult result = Play(4);
    const json& report = result.report;
    ASSERT_TRUE(report["launched"].get<bool>());
    ASSERT_EQ(report["played"], 4);
    ExpectBalanceHolds(report);
    int watched = 0;
    for (const json& level : report["levels"]) {
        ASSERT_FALSE(level["presses"].empty()) << level.dump();
        EXPECT_FALSE(level["page"].is_null());
        EXPECT_GT(level["moneyAfter"].get<int64_t>(), level["moneyBefore"].get<int64_t>());
        for (const json& press : level["presses"]) {
            EXPECT_EQ(press["reward"], press["pageReward"]);  // the page shows what is due
            // A video the simulated network had not loaded again yet is not
            // watched; every other one is, and pays three times.
            if (press.contains("placement")) {
                const std::string outcome = press["outcome"];
                EXPECT_TRUE(outcome == "watched" || outcome == "not watched") << press.dump();
                watched += outcome == "watched";
            }
        }
    }
    EXPECT_GT(watched, 0);
    // Each watched video is counted half a second after its revenue; the
    // run may end before the last one is.
    EXPECT_GE(report["Vovuro_RvCount"].get<int>(), watched - 1);
    EXPECT_LE(report["Vovuro_RvCount"].get<int>(), watched);
    EXPECT_EQ(report["language"], "US");
    EXPECT_TRUE(report["analyticsEvents"].is_object());
    EXPECT_EQ(Tessora::Data::PlayerData::GetMoney(), report["finalBalance"].get<int64_t>());
}

TEST_F(PagesAutoplayTest, AdsClosedEarlyPayNothingAndThePlainButtonMovesOn) {
    Start(Scenario("closed_early"), 5);
    const json report = Play(3).report;
    ASSERT_EQ(report["played"], 3);
    ExpectBalanceHolds(report);
    int notWatched = 0;
    for (const json& level : report["levels"]) {
        for (const json& press : level["presses"]) {
            if (press.contains("placement")) {
                EXPECT_EQ(press["outcome"], "not watched") << press.dump();
                ++notWatched;
            }
        }
        // Each level ends with a plain button, since the ads never pay.
        const std::string last = level["presses"].back()["button"];
        EXPECT_TRUE(last == "Next" || last == "Retry" || last == "GiveUp") << last;
    }
    EXPECT_GT(notWatched, 0);
}

TEST_F(PagesAutoplayTest, TheStreamedReportKeepsNoLevelsInMemoryAndHoldsThemOnDisk) {
    Start(Scenario("complete"), 8);
    app::ReportStream stream;
    ASSERT_TRUE(stream.Open(temp_ / "report.json", {{"seed", 8}}));
    app::PlayResult result = Play(2, &stream);
    EXPECT_FALSE(result.report.contains("levels"));
    json tail = result.report;
    tail.erase("seed");
    ASSERT_TRUE(stream.Close(tail));
    std::ifstream in(temp_ / "report.json");
    const json report = json::parse(in);
    EXPECT_EQ(report["seed"], 8);
    ASSERT_EQ(report["levels"].size(), 2u);
    ExpectBalanceHolds(report);
}

// A run that writes no report (the game without --report) keeps its counts
// and summary, not a record a level.
TEST_F(PagesAutoplayTest, WithoutAReportOnlyTheCountsAreKept) {
    Start(Scenario("complete"), 8);
    const app::PlayResult result = Play(2, nullptr, false);
    EXPECT_FALSE(result.report.contains("levels"));
    EXPECT_EQ(result.report["played"], 2);
    EXPECT_EQ(result.report["completed"], 2);
    EXPECT_TRUE(result.report["balanceCheck"]["holds"].get<bool>()) << result.report.dump();
}

// In a window the ad is a page of its own: the bot waits out its countdown
// and closes it, as a person does, and the reward is paid.
TEST_F(PagesAutoplayTest, TheBotClosesAShownAdPageOnceItsCountdownHasRunOut) {
    Start(Scenario("complete"), 5, 1, true);
    const json report = Play(3).report;
    ASSERT_EQ(report["played"], 3);
    ExpectBalanceHolds(report);
    int watched = 0;
    for (const json& level : report["levels"])
        for (const json& press : level["presses"])
            watched += press.contains("placement") && press["outcome"] == "watched";
    EXPECT_GT(watched, 0);
    EXPECT_EQ(session_->Runtime().Find(vendors::sim::AdPage::kNodeName), nullptr);
}

// A revived level plays on: its record ends on the page that came after
// the revive, with that page's result, and the revive paid nothing.
TEST_F(PagesAutoplayTest, ARevivedLevelEndsOnThePageThatCameAfterTheRevive) {
    int revived = 0;
    for (uint64_t seed = 1; seed <= 12 && revived == 0; ++seed) {
        SCOPED_TRACE(seed);
        TearDown();
        SetUp();
        Start(Scenario("complete"), seed, 30);  // a level with few moves to spare
        const json report = Play(3).report;
        ExpectBalanceHolds(report);
        for (const json& level : report["levels"]) {
            if (level["revives"].get<int>() == 0)
                continue;
            ++revived;
            EXPECT_EQ(level["presses"][0]["button"], "Revive");
            EXPECT_EQ(level["presses"][0]["outcome"], "watched");
            EXPECT_NE(level["presses"].back()["button"], "Revive");
        }
    }
    EXPECT_GT(revived, 0) << "no seed ran out of moves; the revive path went untried";
}

// Any node of that name anywhere under the runtime's roots.
bool AnyNodeNamed(const host::Node& node, const std::string& name) {
    if (node.Name() == name)
        return true;
    for (const auto& child : node.Children())
        if (AnyNodeNamed(*child, name))
            return true;
    return false;
}

TEST_F(PagesAutoplayTest, TheGameLaunchesIntoItsHomePagesWithoutTheCashOutModule) {
    Start(Scenario("complete"), 2);
    app::PagePlaySettings play;
    play.attempts = 2;
    play.input = input_.get();
    play.frameLimit = 60 * 60 * 10;
    int firstAwards = 0;
    bool loadingSeen = false;
    std::vector<host::Subscription> listening;
    play.beforeFrame = [&](int64_t frame) {
        if (frame == 0)
            listening.push_back(
                Tessora::Nectra::Listen(Tessora::EventNames::EventFirstAward,
                                        [&](const Tessora::EventData&) { ++firstAwards; }));
        loadingSeen = loadingSeen || Screens::Launch::LoadingUI::Instance();
    };
    const json report = app::PlayThroughPages(*session_, play).report;
    ASSERT_EQ(report["played"], 2);
    const auto* launch = app::GameScene::Launch(session_->Runtime());
    ASSERT_NE(launch, nullptr);
    EXPECT_TRUE(launch->IsLaunched);
    EXPECT_FALSE(launch->Failed());
    EXPECT_FALSE(launch->txLaunchRequested);
    EXPECT_TRUE(loadingSeen);
    EXPECT_EQ(Screens::Launch::LoadingUI::Instance(), nullptr);  // closed and gone
    EXPECT_TRUE(Tessora::Nectra::Pages().IsPageOpen("GamePlayScreen"));
    EXPECT_TRUE(Tessora::Nectra::Pages().IsPageOpen("UiMoneyBar"));
    EXPECT_EQ(firstAwards, 0);
    for (const auto& root : session_->Runtime().Roots())
        EXPECT_FALSE(AnyNodeNamed(*root, "Tixian_TxLaunch"));
    // The pages sit on the game scene's canvas.
    EXPECT_EQ(Tessora::Nectra::Pages().GetRoot(), app::GameScene::Canvas(session_->Runtime()));
}

}  // namespace
