#include <gtest/gtest.h>

#include <unistd.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/Autoplayer.h"
#include "app/Game.h"
#include "app/GameSession.h"
#include "app/LevelFlow.h"
#include "app/LevelPlayer.h"
#include "common/TempDir.h"
#include "host/core/Runtime.h"
#include "host/device/Preferences.h"
#include "puzzle/board/GridUtils.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/board/PathFinder.h"
#include "puzzle/board/Vehicle.h"
#include "puzzle/control/SortController.h"
#include "puzzle/control/TutorialManager.h"
#include "puzzle/services/GamePlayService.h"

namespace {

using Core::Services::GamePlay::GamePlayService;
using nlohmann::json;

app::SessionSettings Settings(int level, uint64_t seed) {
    app::SessionSettings s;
    s.resourcesRoot = app::ResourcesRoot();
    s.seed = seed;
    s.preferences = std::make_unique<host::MemoryPreferences>();  // nothing saved leaks in
    s.startLevel = level;
    return s;
}

json Play(int level, uint64_t seed, int64_t attempts) {
    app::GameSession session(Settings(level, seed));
    app::PlaySettings play;
    play.attempts = attempts;
    return app::PlayLevels(session, play).report;
}

TEST(AutoplayTest, TheSameSeedPlaysTheSameGame) {
    const json first = Play(1, 42, 3);
    const json second = Play(1, 42, 3);
    ASSERT_EQ(first["played"], 3);
    EXPECT_EQ(app::WithoutWallTimes(first), app::WithoutWallTimes(second));
}

TEST(AutoplayTest, AnotherSeedFillsTheBoardDifferently) {
    // Level 6 has seven vehicles on twenty lots: two seeds filling it alike
    // would mean the seed does not reach the filling.
    const json a = Play(6, 1, 1);
    const json b = Play(6, 2, 1);
    ASSERT_FALSE(a["levels"][0]["initialBoard"].is_null());
    EXPECT_NE(a["levels"][0]["initialBoard"], b["levels"][0]["initialBoard"]);
}

TEST(AutoplayTest, TheReportTellsWhatWasPlayed) {
    const json report = Play(1, 7, 4);
    EXPECT_EQ(report["seed"], 7);
    ASSERT_EQ(report["played"], 4);
    ASSERT_EQ(report["levels"].size(), 4u);
    int completed = 0;
    int expectedNumber = 1;
    for (const json& level : report["levels"]) {
        for (const char* key : {"levelNumber", "index", "scene", "result", "movesUsed", "moveCount",
                                "fillAttempts", "frames", "seconds", "wallSeconds", "initialBoard"})
            EXPECT_TRUE(level.contains(key)) << key;
        EXPECT_EQ(level["levelNumber"], expectedNumber);
        const std::string result = level["result"];
        EXPECT_TRUE(result == "Complete" || result == "Fail" || result == "OutOfMoves") << result;
        if (result == "Complete") {
            ++completed;
            ++expectedNumber;  // a win moves on, a loss replays
        }
        EXPECT_GE(level["fillAttempts"].get<int>(), 1);
        EXPECT_GT(level["frames"].get<int>(), 0);
        EXPECT_NEAR(level["seconds"].get<double>(), level["frames"].get<double>() / 60.0, 0.01);
    }
    EXPECT_EQ(report["completed"], completed);
}

TEST(AutoplayTest, TheInitialBoardHoldsEveryPassengerOfTheLevelsColours) {
    // Level 9 has garages: their queues count too.
    const json report = Play(9, 3, 1);
    const json& board = report["levels"][0]["initialBoard"];
    ASSERT_TRUE(board.is_object());
    std::string error;
    const auto list = GamePlay::Data::LevelDataScriptable::Load(
        app::ResourcesRoot(), GamePlayService::kLevelListName, error);
    ASSERT_TRUE(list) << error;
    const auto& level = list->levelData.at(9);

    // The filling uses the first colours of the palette, as many as the level says.
    std::set<std::string> allowed;
    for (int c = 1; c <= level.colorVariety; ++c)
        allowed.insert(
            std::string(GamePlay::Data::ToString(static_cast<GamePlay::Data::ColorType>(c))));
    size_t lots = 0;
    for (const auto& group : level.levelDataGridGroups)
        for (const auto& line : group.lines)
            lots += line.ParkingLots.size();
    ASSERT_EQ(board["lots"].size(), lots);
    ASSERT_EQ(board["garages"].size(), level.garageVehicleCounts.size());

    int passengers = 0;
    auto count = [&](const json& seats) {
        ASSERT_EQ(seats.size(), 4u);
        for (const json& seat : seats) {
            if (seat != "NONE") {
                EXPECT_TRUE(allowed.count(seat.get<std::string>())) << seat;
                ++passengers;
            }
        }
    };
    for (const json& lot : board["lots"])
        count(lot["seats"]);
    for (size_t g = 0; g < board["garages"].size(); ++g) {
        EXPECT_EQ(board["garages"][g]["vehicles"].size(),
                  static_cast<size_t>(level.garageVehicleCounts[g]));
        EXPECT_EQ(board["garages"][g]["neighbor"].size(), 3u);
        for (const json& vehicle : board["garages"][g]["vehicles"])
            count(vehicle);
    }
    EXPECT_EQ(passengers, 4 * std::max(level.colorVariety, level.matchingPassengerCount));
}

TEST(AutoplayTest, GivesALevelUpRatherThanHang) {
    // A board that refuses its level data never moves.
    const testing_support::TempDir temp("autoplay-inert");
    const std::filesystem::path root = temp / "resources";
    std::filesystem::copy(app::ResourcesRoot(), root, std::filesystem::copy_options::recursive);
    {
        std::ifstream in(root / "LevelData_Ordered.json");
        json list = json::parse(in);
        list["levelData"][1]["scene"] = "Board_A";  // three lines, the data has one
        std::ofstream(root / "LevelData_Ordered.json") << list.dump();
    }
    {
        app::SessionSettings s = Settings(1, 1);
        s.resourcesRoot = root;
        app::GameSession session(std::move(s));
        app::PlaySettings play;
        play.attempts = 1;
        const json report = app::PlayLevels(session, play).report;
        ASSERT_EQ(report["played"], 1);
        EXPECT_EQ(report["levels"][0]["result"], "Fail");
        EXPECT_LT(report["levels"][0]["frames"].get<int>(), 10);
        EXPECT_TRUE(report["levels"][0]["initialBoard"].is_null());
    }
    std::filesystem::remove_all(root);

    // A level that takes longer than the cap.
    app::GameSession session(Settings(24, 1));
    app::PlaySettings play;
    play.attempts = 1;
    play.frameCapPerLevel = 30;
    const json report = app::PlayLevels(session, play).report;
    ASSERT_EQ(report["played"], 1);
    EXPECT_EQ(report["levels"][0]["result"], "Fail");
    EXPECT_LE(report["levels"][0]["frames"].get<int>(), 32);
}

TEST(AutoplayTest, TheTutorialIsWonWithOneMove) {
    for (uint64_t seed : {1, 2, 3}) {
        const json report = Play(1, seed, 1);
        EXPECT_EQ(report["levels"][0]["result"], "Complete") << seed;
        EXPECT_EQ(report["levels"][0]["movesUsed"], 1) << seed;
    }
}

// Steps a session until its board has filled itself.
GamePlay::Components::SortController* StartedBoard(app::GameSession& session) {
    session.Start();
    for (int frame = 0; frame < 10; ++frame) {
        session.Runtime().Step(1.0f / 60);
        auto* board = GamePlay::Components::SortController::Find(session.Runtime());
        if (board && board->IsStarted())
            return board;
    }
    return nullptr;
}

TEST(AutoplayTest, ConsidersOnlyMovesAFingerCouldMake) {
    using GamePlay::Components::PathFinder;
    for (int level : {4, 10, 19}) {
        app::GameSession session(Settings(level, 11));
        auto* board = StartedBoard(session);
        ASSERT_NE(board, nullptr);
        app::Autoplayer bot(session.Runtime(), 11);
        const auto moves = bot.RankMoves(*board);
        ASSERT_FALSE(moves.empty()) << level;
        for (size_t i = 0; i < moves.size(); ++i) {
            const auto& m = moves[i];
            ASSERT_NE(m.from->GetVehicle(), nullptr);
            EXPECT_FALSE(m.from->GetVehicle()->isComplete);
            EXPECT_TRUE(m.to->IsEmpty());
            EXPECT_FALSE(m.to->isObstacle);
            EXPECT_FALSE(m.to->isBlocked);
            const auto path = PathFinder::FindPath(board->Grid(), m.from, m.to);
            ASSERT_FALSE(path.empty());
            EXPECT_EQ(path.back(), m.to);
            if (i > 0) {
                EXPECT_GE(moves[i - 1].score, m.score);
            }
        }
    }
}

TEST(AutoplayTest, ATapLandsOnTheLotItAimsAt) {
    app::GameSession session(Settings(1, 5));
    auto* board = StartedBoard(session);
    ASSERT_NE(board, nullptr);
    app::Autoplayer bot(session.Runtime(), 5);
    const auto& grid = board->Grid();
    using GamePlay::Components::GridUtils;
    // The tutorial turns off the target it does not point at: a finger can
    // no longer reach that lot, so neither can the bot.
    auto* tutorial = session.Runtime().Find("Tutorial");
    ASSERT_NE(tutorial, nullptr);
    auto* manager = tutorial->GetComponent<GamePlay::Components::TutorialManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->SecondParkingLot(), nullptr);
    for (auto* lot : GridUtils::AllLots(grid)) {
        const bool offTarget = lot == GridUtils::LotAt(grid, 0, 0, 3);
        EXPECT_EQ(bot.TapPoint(*lot).has_value(), !offTarget)
            << lot->Coord().group << "/" << lot->Coord().line << "/" << lot->Coord().index;
    }
}

TEST(AutoplayTest, PlaysThroughTheRealTapPath) {
    // One move by hand through the bot's machinery: the board must report it.
    app::GameSession session(Settings(2, 9));
    auto* board = StartedBoard(session);
    ASSERT_NE(board, nullptr);
    app::LevelFlow flow(*session.GamePlay());
    flow.Begin();
    app::Autoplayer bot(session.Runtime(), 9);
    for (int frame = 0; frame < 600 && flow.MovesUsed() == 0; ++frame) {
        ASSERT_EQ(bot.BeforeFrame(flow), app::Autoplayer::Status::Playing);
        session.Runtime().Step(1.0f / 60);
    }
    EXPECT_EQ(flow.MovesUsed(), 1);
    EXPECT_EQ(bot.TapsSent(), 2);  // the vehicle's lot, then the empty one
}

}  // namespace
