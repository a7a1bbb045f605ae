/*
 * Checks the money rules of the result pages, the policy that picks a button there, and the two
 * readers and writers of run data: the analytics event count and the streamed report. Rewards come
 * from the level and its matching passengers, a press turns a reward into a payment, and GrantsOf
 * adds up those payments with the vehicles' money from a level's JSON record. The report is
 * written level by level and must parse as one document once closed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/PagePlayer.h"
#include "app/PageRewards.h"
#include "app/ReportStream.h"
#include "common/TempDir.h"

namespace {

using app::PageButton;
using app::ResultPage;
using nlohmann::json;

TEST(PageRewardsTest, TheWinAndFailRewardsFollowTheLevelAndItsMatchingPassengers) {
    struct Case {
        int level, matching;
        int64_t win, fail;
    };
    // The fail figures fit 400 + 40 x level + 40 x matching: level 1 with 3 gives 400 + 40 + 120 =
    // 560. A win adds 1200, giving 1760, and level 2 has a further 3000 on top.
    for (const Case& c : {Case{1, 3, 1760, 560}, Case{2, 3, 1800 + 3000, 600},
                          Case{3, 0, 1720, 520}, Case{30, 12, 3280, 2080}}) {
        EXPECT_EQ(app::WinReward(c.level, c.matching), c.win) << c.level;
        EXPECT_EQ(app::FailReward(c.level, c.matching), c.fail) << c.level;
    }
}

TEST(PageRewardsTest, APressPaysItsBaseRewardAboveOneOrThreeTimesItForAWatchedAd) {
    struct Case {
        PageButton button;
        int64_t reward;
        bool watched;
        int64_t paid;
    };
    // A plain button pays the reward once, but a reward of 1 pays 0. A watched ad pays three
    // times, so 1760 gives 5280, and an unwatched one pays nothing. Revive pays nothing even when
    // watched, since it gives the level back instead of money.
    for (const Case& c : {
             Case{PageButton::Next, 1760, false, 1760},
             Case{PageButton::Next, 1, false, 0},
             Case{PageButton::Retry, 560, false, 560},
             Case{PageButton::GiveUp, 0, false, 0},
             Case{PageButton::WinAd, 1760, true, 5280},
             Case{PageButton::WinAd, 1760, false, 0},
             Case{PageButton::LoseAd, 1, true, 3},  // a watched ad pays even a tiny reward
             Case{PageButton::LoseAd, 560, false, 0},
             Case{PageButton::Revive, 560, true, 0},
         }) {
        EXPECT_EQ(app::PressGrant(c.button, c.reward, c.watched), c.paid)
            << app::ToString(c.button) << " " << c.reward;
    }
}

TEST(PageRewardsTest, EachButtonHasItsControlPathAndPlacement) {
    EXPECT_EQ(app::ControlPath(PageButton::Next), "root_node/GreyBG/NextButton_btn");
    EXPECT_EQ(app::ControlPath(PageButton::WinAd), "root_node/GreyBG/GetRwButton_btn");
    EXPECT_EQ(app::ControlPath(PageButton::Retry),
              "LoseScreenHolder_node/root/GreyBG/RetryButton_btn");
    EXPECT_EQ(app::ControlPath(PageButton::LoseAd),
              "LoseScreenHolder_node/root/GreyBG/GetRwButton_btn");
    EXPECT_EQ(app::ControlPath(PageButton::Revive), "ReviveScreenHolder_node/root/RwButton_btn");
    EXPECT_EQ(app::ControlPath(PageButton::GiveUp),
              "ReviveScreenHolder_node/root/GiveupButton_btn");
    // Placements are compared exactly, including the lower-case "revive". A button without an ad
    // has an empty placement.
    EXPECT_EQ(app::Placement(PageButton::WinAd), "WinScreen");
    EXPECT_EQ(app::Placement(PageButton::LoseAd), "Lose");
    EXPECT_EQ(app::Placement(PageButton::Revive), "revive");
    EXPECT_EQ(app::Placement(PageButton::Next), "");
    EXPECT_FALSE(app::IsAdButton(PageButton::GiveUp));
}

TEST(PageRewardsTest, ThePolicyTriesBothButtonsButNeverAnAdAgainWhereOneWasNotWatched) {
    // The fixed seed makes the draws below the same on each run.
    std::mt19937_64 random(3);
    for (ResultPage page : {ResultPage::Win, ResultPage::Lose, ResultPage::Revive}) {
        std::set<PageButton> chosen;
        for (int i = 0; i < 200; ++i)
            chosen.insert(app::ChooseButton(page, 0, 0, random));
        // With no unwatched ad and no revive behind it, each page must yield both of its buttons
        // within 200 draws.
        EXPECT_EQ(chosen.size(), 2u) << app::ToString(page);
        for (int i = 0; i < 50; ++i) {
            // The 1 stands for an ad already tried on this page and not watched, which leaves only
            // the plain button.
            const PageButton after = app::ChooseButton(page, 1, 0, random);
            EXPECT_FALSE(app::IsAdButton(after)) << app::ToString(page);
        }
    }
    // No third revive in one level.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(app::ChooseButton(ResultPage::Revive, 0, 2, random), PageButton::GiveUp);
}

TEST(PageRewardsTest, TheSameSeedMakesTheSameChoices) {
    // Two separate generators with one seed must stay in step for all 100 draws, so a choice may
    // depend on nothing but its arguments and the generator.
    std::mt19937_64 a(11), b(11);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(app::ChooseButton(ResultPage::Win, 0, 0, a),
                  app::ChooseButton(ResultPage::Win, 0, 0, b));
}

TEST(PageRewardsTest, ALevelsGrantsAreItsVehiclesAndWhatItsPressesPaid) {
    const json level = {{"vehicles", 5},
                        {"presses",
                         {{{"button", "WinWatchAd"}, {"reward", 1760}, {"outcome", "not watched"}},
                          {{"button", "Next"}, {"reward", 1760}, {"outcome", "pressed"}}}}};
    // Five vehicles at 40 give 200, Next adds 1760, and the unwatched ad adds nothing: 1960.
    EXPECT_EQ(app::GrantsOf(level), 5 * 40 + 1760);
    const json revived = {{"vehicles", 2},
                          {"presses",
                           {{{"button", "Revive"}, {"reward", 600}, {"outcome", "watched"}},
                            {{"button", "WinWatchAd"}, {"reward", 1800}, {"outcome", "watched"}}}}};
    // The watched revive adds none of its 600, so the sum is 80 + 5400 = 5480.
    EXPECT_EQ(app::GrantsOf(revived), 2 * 40 + 3 * 1800);
    // A record with neither vehicles nor presses counts as zero instead of failing.
    EXPECT_EQ(app::GrantsOf(json::object()), 0);
}

std::string ReadFile(const std::filesystem::path& path) {
    // Opens the file anew, so it sees only what a writer has already passed on to the system, not
    // what still sits in that writer's buffer.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AnalyticsCountTest, TrackLinesAreCountedByNameAcrossTheLogFiles) {
    const testing_support::TempDir temp("analytics-count");
    // The temporary stream closes at the end of the statement, so the lines are on disk before the
    // count starts.
    std::ofstream(temp / "events.1.jsonl") << R"({"kind":"track","name":"ad_revenue"})"
                                           << "\n"
                                           << R"({"kind":"user_set","name":""})"
                                           << "\n";
    std::ofstream(temp / "events.jsonl") << R"({"kind":"track","name":"ad_revenue"})"
                                         << "\n"
                                         << "not json\n"
                                         << R"({"kind":"track","name":"MaxTrack"})"
                                         << "\n"
                                         << "[1, 2]\n";
    // The last file does not exist and must simply add nothing. Broken lines, JSON that is not an
    // object and kinds other than "track" are passed over too.
    const json counts = app::CountAnalyticsEvents(
        {temp / "events.1.jsonl", temp / "events.jsonl", temp / "missing.jsonl"});
    EXPECT_EQ(counts, json({{"ad_revenue", 2}, {"MaxTrack", 1}}));
}

TEST(ReportStreamTest, EachLevelIsOnDiskWhenItEndsAndTheWholeIsOneDocument) {
    const testing_support::TempDir temp("report-stream");
    const auto path = temp / "report.json";
    app::ReportStream stream;
    ASSERT_TRUE(stream.Open(path, {{"seed", 5}}));
    stream.AddLevel({{"levelNumber", 1}});
    // Read while the stream is still open: AddLevel has to flush, or a run that stopped here would
    // lose the level.
    EXPECT_NE(ReadFile(path).find("\"levelNumber\":1"), std::string::npos);
    stream.AddLevel({{"levelNumber", 2}});
    ASSERT_TRUE(stream.Close({{"played", 2}, {"finalBalance", 3600}}));
    // The fields given to Open, the levels and the fields given to Close must join into one valid
    // object.
    const json report = json::parse(ReadFile(path));
    EXPECT_EQ(report["seed"], 5);
    EXPECT_EQ(report["played"], 2);
    EXPECT_EQ(report["finalBalance"], 3600);
    ASSERT_EQ(report["levels"].size(), 2u);
    EXPECT_EQ(report["levels"][1]["levelNumber"], 2);
    EXPECT_EQ(stream.LevelCount(), 2u);
}

TEST(ReportStreamTest, ARunWithoutLevelsStillGivesADocument) {
    const testing_support::TempDir temp("report-stream-empty");
    const auto path = temp / "report.json";
    {
        app::ReportStream stream;
        ASSERT_TRUE(stream.Open(path, json::object()));
    }  // closed by its end
    // Close is not called here, so the destructor has to complete the document before this parse.
    const json report = json::parse(ReadFile(path));
    EXPECT_TRUE(report["levels"].empty());
}

TEST(ReportStreamTest, AnUnwritablePlaceSaysWhy) {
    const testing_support::TempDir temp("report-stream-blocked");
    // A file takes the place of the parent folder, so Open cannot create the report under it.
    std::ofstream(temp / "file") << "a file, not a folder";
    const auto path = temp / "file" / "report.json";
    app::ReportStream stream;
    EXPECT_FALSE(stream.Open(path, json::object()));
    EXPECT_FALSE(stream.IsOpen());
    // The error has to name the path, so that the user can tell which output was refused.
    EXPECT_NE(stream.Error().find(path.string()), std::string::npos);
}

}  // namespace
