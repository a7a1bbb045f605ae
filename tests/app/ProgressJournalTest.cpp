/*
 * Runs the journal against a real game-play service and checks the JSON lines it leaves on disk.
 * The fixture points the paths, the framework and the player data at a temporary folder and memory
 * preferences. The service and the money calls then change that shared store, and the attached
 * journal writes a line for a stored change. Reading the file back and parsing it closes the loop.
 * The last tests need no fixture and check the line format and the memory reading alone.
 */
#include "app/ProgressJournal.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "framework/core/Nectra.h"
#include "framework/data/PlayerData.h"
#include "host/core/Runtime.h"
#include "host/device/Paths.h"
#include "host/device/Preferences.h"
#include "host/scene/SceneManager.h"
#include "puzzle/services/GamePlayService.h"

namespace {

using Core::Services::GamePlay::GamePlayService;
using Core::Services::GamePlay::LevelResult;
using Tessora::Data::PlayerData;

// An absent file gives an empty list, because the first getline fails. A line that is not whole
// JSON makes parse throw, so a half-written line fails the calling test.
std::vector<nlohmann::json> Lines(const std::filesystem::path& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

std::vector<GamePlay::Data::LevelData> Levels(int count) {
    std::vector<GamePlay::Data::LevelData> levels(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        levels[static_cast<size_t>(i)].scene = "Board_" + std::to_string(i);
    return levels;
}

// A game-play service over memory preferences with the framework running,
// and a journal in a private folder.
class ProgressJournalTest : public ::testing::Test {
  protected:
    // The scene builder answers true without building anything, so levels can load by name with no
    // scene files present.
    void SetUp() override {
        host::Paths::Configure(temp_ / "data", temp_ / "resources");
        runtime_.Scenes().SetBuilder([](host::Runtime&, const std::string&) { return true; });
        Tessora::Nectra::Initialize(runtime_);
        PlayerData::SetPreferences(&preferences_);
    }
    // The preferences pointer is cleared here because the fixture's members die after TearDown,
    // and the static player data must not keep an address into them.
    void TearDown() override {
        journal_.reset();
        PlayerData::SetPreferences(nullptr);
        Tessora::Nectra::Shutdown();
        host::Paths::ResetForTests();
    }
    void OpenJournal() {
        std::string why;
        journal_ = app::ProgressJournal::Open(path_, &why);
        ASSERT_NE(journal_, nullptr) << why;
    }

    testing_support::TempDir temp_{"journal"};
    // Initialised from temp_, so it has to stay declared after it. Nothing here creates the "out"
    // folder, so opening the journal must.
    std::filesystem::path path_ = temp_ / "out" / "journal.jsonl";
    host::Runtime runtime_;
    host::MemoryPreferences preferences_;
    std::unique_ptr<app::ProgressJournal> journal_;
};

TEST_F(ProgressJournalTest, LinesFollowWhatWasStored) {
    // Level and money are stored before the journal attaches, so its start line reports 3 and 150
    // instead of defaults.
    preferences_.SetInt(GamePlayService::kLastLevelKey, 3);
    PlayerData::SetMoney(150);
    GamePlayService service(runtime_, preferences_, Levels(5));
    OpenJournal();
    journal_->Attach(service, preferences_);

    service.ReportResult(LevelResult::Complete);
    PlayerData::AddMoney(20);
    service.ReportResult(LevelResult::Fail);  // nothing stored, no line
    service.ReportResult(LevelResult::Complete);

    const auto lines = Lines(path_);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"event":"start","level":3,"balance":150})"));
    // Level lines are checked field by field, since they may also carry a memory figure that
    // varies between runs.
    EXPECT_EQ(lines[1]["event"], "level");
    EXPECT_EQ(lines[1]["completed"], 3);
    EXPECT_EQ(lines[1]["level"], 4);
    EXPECT_EQ(lines[1]["balance"], 150);
    EXPECT_EQ(lines[2], nlohmann::json::parse(R"({"event":"money","granted":20,"balance":170})"));
    EXPECT_EQ(lines[3]["completed"], 4);
    EXPECT_EQ(lines[3]["level"], 5);
    EXPECT_EQ(lines[3]["balance"], 170);
    // Each line reports a value the store holds.
    EXPECT_EQ(preferences_.GetInt(GamePlayService::kLastLevelKey), 5);
    EXPECT_EQ(PlayerData::GetMoney(), 170);
}

// Both services share one store: the first run completes level 1 and stores 2, which the second
// start line reports. Start, level, start makes three lines.
TEST_F(ProgressJournalTest, AppendsToAnEarlierRunsJournal) {
    GamePlayService first(runtime_, preferences_, Levels(5));
    OpenJournal();
    journal_->Attach(first, preferences_);
    first.ReportResult(LevelResult::Complete);
    journal_.reset();

    GamePlayService second(runtime_, preferences_, Levels(5));
    OpenJournal();
    journal_->Attach(second, preferences_);
    const auto lines = Lines(path_);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2]["event"], "start");
    EXPECT_EQ(lines[2]["level"], 2);
}

TEST_F(ProgressJournalTest, AFileThatCannotBeOpenedIsRefusedWithTheReason) {
    std::filesystem::create_directories(path_);  // a folder where the file should be
    std::string why;
    EXPECT_EQ(app::ProgressJournal::Open(path_, &why), nullptr);
    EXPECT_FALSE(why.empty());
}

// The lines are compared as text, so the order of the keys is fixed too. A negative grant keeps
// its sign.
TEST(ProgressJournalLines, LevelLineCarriesMemoryOnlyWhenKnown) {
    EXPECT_EQ(app::ProgressJournal::LevelLine(7, 8, 90, 4096),
              R"({"event":"level","completed":7,"level":8,"balance":90,"rssKb":4096})");
    EXPECT_EQ(app::ProgressJournal::LevelLine(7, 8, 90, std::nullopt),
              R"({"event":"level","completed":7,"level":8,"balance":90})");
    EXPECT_EQ(app::ProgressJournal::MoneyLine(-5, 85),
              R"({"event":"money","granted":-5,"balance":85})");
}

TEST(ProgressJournalLines, ResidentMemoryIsReadOnLinux) {
    const auto kb = app::ProgressJournal::ResidentKb();
    ASSERT_TRUE(kb.has_value());
    EXPECT_GT(*kb, 0);
}

}  // namespace
