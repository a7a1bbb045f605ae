/*
 * Runs the level checker over a private copy of the shipped resources with a shortened, altered
 * level list, and compares its per-level results, their formatted table and their CSV with what
 * that list must give. The fixture prepares the copy before each test, so a test may rewrite or
 * delete the list without touching the shipped one. Tests then fill in the settings, call the
 * checker and examine the list it returns. The last test builds results by hand and covers the CSV
 * format alone, with no resources or play.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Game.h"
#include "app/LevelChecker.h"
#include "common/TempDir.h"

namespace {

using nlohmann::json;

// The shipped resources with a short level list whose third level cannot
// be won: one move for a board that needs three or more.
class LevelCheckerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = temp_ / "resources";
        std::filesystem::copy(app::ResourcesRoot(), root_,
                              std::filesystem::copy_options::recursive);
        std::ifstream in(root_ / "LevelData_Ordered.json");
        json list = json::parse(in);
        json& levels = list["levelData"];
        // Entries 0 to 4 stay, so the list must hold at least five. Entry 0 is not played, which
        // leaves the four checks the tests expect.
        levels.erase(levels.begin() + 5, levels.end());
        levels[3]["moveCount"] = 1;
        // The parse above has already read the whole file, so truncating it here loses nothing.
        // The temporary stream closes at the end of the statement, so the new list is on disk
        // before a test reads it.
        std::ofstream(root_ / "LevelData_Ordered.json") << list.dump();
    }
    testing_support::TempDir temp_{"checker"};
    std::filesystem::path root_;
};

TEST_F(LevelCheckerTest, SolvesEveryBoardForTheDifficultyTable) {
    app::CheckSettings settings;
    settings.resourcesRoot = root_;
    settings.seeds = 2;
    settings.solve = true;
    const auto checks = app::CheckLevels(settings);
    ASSERT_EQ(checks.size(), 4u);
    for (const auto& check : checks) {
        // Small boards: the solver answers for every seed, and a board
        // always needs a move.
        EXPECT_EQ(check.solverAnswers, 2) << "level " << check.index;
        EXPECT_EQ(check.provenFewest, 2) << "level " << check.index;
        EXPECT_GE(check.medianFewest, 1) << "level " << check.index;
        // With every seed proven, the lower bound and the fewest moves are the same number, so
        // their medians must agree.
        EXPECT_EQ(check.medianBound, check.medianFewest) << "level " << check.index;
        // A level the bot never won has no winning move count to compare with; level 3 with its
        // one move is such a case.
        if (check.completed > 0) {
            EXPECT_LE(check.medianFewest, check.medianMovesUsed) << "level " << check.index;
        }
    }
    const std::string csv = app::DifficultyCsv(checks);
    // Level 3 allows one move; its boards need more, so its slack is negative.
    EXPECT_NE(csv.find("\n3,Board_A,3,4,0,1,"), std::string::npos) << csv;
}

TEST_F(LevelCheckerTest, FindsTheLevelThatIsNeverWon) {
    app::CheckSettings settings;
    settings.resourcesRoot = root_;
    settings.seeds = 2;
    const auto checks = app::CheckLevels(settings);
    ASSERT_EQ(checks.size(), 4u);  // index 0 is never played
    for (const auto& check : checks) {
        // One run per seed.
        EXPECT_EQ(check.runs, 2);
        // An assertion that stops the test, because the first result is indexed below.
        ASSERT_EQ(check.results.size(), 2u);
        if (check.index == 3) {
            EXPECT_EQ(check.completed, 0);
            EXPECT_EQ(check.results[0], "OutOfMoves");
        } else {
            EXPECT_EQ(check.completed, 2) << "level " << check.index;
            EXPECT_GT(check.medianMovesUsed, 0);
        }
    }
    // Level 3 with no completed run is enough to make this true, though the other levels are won.
    EXPECT_TRUE(app::AnyNeverCompleted(checks));

    const std::string table = app::FormatChecks(checks);
    EXPECT_NE(table.find("Board_Tutorial"), std::string::npos) << table;
    EXPECT_NE(table.find("0/2"), std::string::npos) << table;
}

TEST_F(LevelCheckerTest, PassesWhenEveryLevelIsWonSometimes) {
    std::ifstream in(root_ / "LevelData_Ordered.json");
    json list = json::parse(in);
    // Undoes the one-move limit from SetUp. With a single seed below, each level has to be won on
    // its one run.
    list["levelData"][3]["moveCount"] = 20;
    std::ofstream(root_ / "LevelData_Ordered.json") << list.dump();

    app::CheckSettings settings;
    settings.resourcesRoot = root_;
    settings.seeds = 1;
    EXPECT_FALSE(app::AnyNeverCompleted(app::CheckLevels(settings)));
}

TEST_F(LevelCheckerTest, AStopEndsTheCheck) {
    // Set before the call, so the checker must return no levels at all, not a partial list.
    std::atomic<bool> quit{true};
    app::CheckSettings settings;
    settings.resourcesRoot = root_;
    settings.seeds = 3;
    settings.quit = &quit;
    EXPECT_TRUE(app::CheckLevels(settings).empty());
}

TEST_F(LevelCheckerTest, AStopEndsTheCheckAndItsSolvers) {
    std::atomic<bool> quit{true};
    app::CheckSettings settings;
    settings.resourcesRoot = root_;
    settings.seeds = 3;
    settings.quit = &quit;
    settings.solve = true;
    // The stop must also let the call return when solver threads are requested.
    settings.solverThreads = 2;
    EXPECT_TRUE(app::CheckLevels(settings).empty());
}

TEST_F(LevelCheckerTest, OneSolverThreadGivesTheSameTable) {
    app::CheckSettings settings;
    settings.resourcesRoot = root_;
    settings.seeds = 2;
    settings.solve = true;
    settings.solverThreads = 1;
    const auto one = app::CheckLevels(settings);
    settings.solverThreads = 3;
    const auto three = app::CheckLevels(settings);
    // Small boards are proven whatever the timing, so the tables agree.
    EXPECT_EQ(app::DifficultyCsv(one), app::DifficultyCsv(three));
}

TEST_F(LevelCheckerTest, AMissingLevelListFails) {
    std::filesystem::remove(root_ / "LevelData_Ordered.json");
    app::CheckSettings settings;
    settings.resourcesRoot = root_;
    const auto checks = app::CheckLevels(settings);
    EXPECT_TRUE(checks.empty());
    // An empty list counts as a failure, so a check that could not load its levels does not pass
    // for lack of losing ones.
    EXPECT_TRUE(app::AnyNeverCompleted(checks));
}

}  // namespace

namespace {

TEST(DifficultyCsvTest, OneRowPerLevelWithTheSolverAndTheBot) {
    app::LevelCheck known;
    known.index = 3;
    known.scene = "Board_A";
    known.colours = 3;
    known.vehicles = 4;
    known.garages = 1;
    known.moveCount = 7;
    // Slack is the move count minus this: 7 - 2.5 = 4.5 in the expected row. Completion is 3 of 4
    // runs, written 0.75.
    known.medianFewest = 2.5;
    known.runs = 4;
    known.completed = 3;
    known.medianMovesUsed = 4;
    known.provenFewest = 2;
    known.medianBound = 2;
    app::LevelCheck unknown = known;
    unknown.index = 4;
    // A negative value means no answer is known, so both the fewest and slack columns stay blank.
    unknown.medianFewest = -1;
    // The copied bot median of 4 is still set, but with no completed run its column is blank and
    // completion reads 0.00.
    unknown.completed = 0;
    unknown.provenFewest = 0;
    unknown.medianBound = 1.5;
    EXPECT_EQ(app::DifficultyCsv({known, unknown}),
              "level,scene,colours,vehicles,garages,moveCount,fewest,slack,completion,"
              "botMedianMoves,proven,bound\n"
              "3,Board_A,3,4,1,7,2.5,4.5,0.75,4,2,2\n"
              "4,Board_A,3,4,1,7,,,0.00,,0,1.5\n");
}

}  // namespace
