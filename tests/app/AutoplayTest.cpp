#include <gtest/gtest.h>

#include <unistd.h>
#include <nlohmann/json.hpp>

#include <atomic>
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
#include "puzzle/control/FillController.h"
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

namespace {

app::ColourCounts Colours(std::initializer_list<std::pair<GamePlay::Data::ColorType, int>> seats) {
    app::ColourCounts counts{};
    for (const auto& [colour, n] : seats)
        counts[static_cast<size_t>(colour)] = n;
    return counts;
}

TEST(AutoplayScoreTest, ScoresAMoveByWhatItWouldStart) {
    using GamePlay::Data::ColorType;
    const auto RED = ColorType::RED, BLUE = ColorType::BLUE, GREEN = ColorType::GREEN;
    struct Case {
        const char* name;
        app::MoveFacts facts;
        double expected;
    };
    auto facts = [](app::ColourCounts mover, std::vector<app::ColourCounts> partners) {
        app::MoveFacts f;
        f.mover = mover;
        f.partners = std::move(partners);
        return f;
    };
    app::MoveFacts freesWay = facts(Colours({{RED, 1}}), {});
    freesWay.leavesWayOut = true;
    app::MoveFacts blocksWay = facts(Colours({{RED, 1}}), {});
    blocksWay.entersWayOut = true;
    app::MoveFacts garage = facts(Colours({{RED, 1}}), {});
    garage.leavesGarageLot = true;
    app::MoveFacts seals = facts(Colours({{RED, 1}}), {});
    seals.reachableChange = -2;
    app::MoveFacts undo = facts(Colours({{RED, 1}}), {});
    undo.undoesLastMove = true;
    const Case cases[] = {
        {"nothing beside the target", facts(Colours({{RED, 2}, {BLUE, 2}}), {}), 0},
        {"gathers one", facts(Colours({{RED, 2}, {BLUE, 2}}), {Colours({{RED, 1}, {GREEN, 3}})}),
         10},
        // Two reds from each side: the vehicle fills up (two gathered + 50).
        {"fills the vehicle",
         facts(Colours({{RED, 2}, {BLUE, 2}}), {Colours({{RED, 1}}), Colours({{RED, 1}})}), 70},
        // A partner that is already full of one colour hands nothing over.
        {"a full partner gives nothing", facts(Colours({{RED, 1}}), {Colours({{RED, 4}})}), 0},
        // It gathers one colour (two gathered, full: 20 + 50) and hands the
        // other to the neighbour that holds two of it (+15), whichever leads.
        {"finishes a neighbour",
         facts(Colours({{RED, 2}, {BLUE, 2}}),
               {Colours({{RED, 2}, {GREEN, 2}}), Colours({{BLUE, 2}, {GREEN, 2}})}),
         20 + 50 + 15},
        // The colour it can fill leads over one it has more of.
        {"the filling colour leads",
         facts(Colours({{RED, 3}, {BLUE, 1}}), {Colours({{RED, 1}, {BLUE, 3}})}), 30 + 50},
        {"an empty vehicle beside mixed ones",
         facts(Colours({}), {Colours({{RED, 1}, {BLUE, 1}}), Colours({{GREEN, 2}})}), 2},
        {"frees a way out", freesWay, 25},
        {"blocks a way out", blocksWay, -15},
        {"releases a garage", garage, 6},
        {"seals two lots off", seals, -8},
        {"undoes the last move", undo, -40},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(app::ScoreMove(c.facts), c.expected) << c.name;
}

TEST(AutoplayScoreTest, RanksBestFirstKeepingTiesInOrder) {
    EXPECT_EQ(app::BestFirst({1, 5, 3, 5, -2}), (std::vector<size_t>{1, 3, 2, 0, 4}));
    EXPECT_TRUE(app::BestFirst({}).empty());
}

TEST(AutoplayTest, TheBotGoesOnAfterALevelIsReloadedUnderIt) {
    // R pressed while the bot waits for its move to play out: the new board
    // never reports the old move's end, and the bot must not wait for it.
    app::GameSession session(Settings(4, 9));
    auto* board = StartedBoard(session);
    ASSERT_NE(board, nullptr);
    app::LevelFlow flow(*session.GamePlay());
    flow.Begin();
    app::Autoplayer bot(session.Runtime(), 9);
    // Two moves: the second waits for the board to settle a second time.
    int frame = 0;
    for (; frame < 1200 && flow.MovesUsed() < 2; ++frame) {
        bot.BeforeFrame(flow);
        session.Runtime().Step(1.0f / 60);
    }
    ASSERT_EQ(flow.MovesUsed(), 2);
    session.GamePlay()->LoadLevel();
    ASSERT_EQ(flow.MovesUsed(), 0);
    for (frame = 0; frame < 600 && flow.MovesUsed() == 0; ++frame) {
        ASSERT_EQ(bot.BeforeFrame(flow), app::Autoplayer::Status::Playing);
        session.Runtime().Step(1.0f / 60);
    }
    EXPECT_EQ(flow.MovesUsed(), 1) << "no move on the reloaded board after " << frame << " frames";
}

TEST(AutoplayTest, AReloadStartsANewAttemptInTheReport) {
    // R pressed 40 frames into level 3: that attempt is dropped, the one on
    // the reloaded board is played and reported from the reload on.
    app::GameSession session(Settings(3, 4));
    app::PlaySettings play;
    play.attempts = 1;
    play.beforeFrame = [&session](int64_t frame) {
        if (frame == 40)
            session.GamePlay()->LoadLevel();
    };
    const app::PlayResult result = app::PlayLevels(session, play);
    ASSERT_EQ(result.report["played"], 1);
    const json& entry = result.report["levels"][0];
    EXPECT_EQ(entry["levelNumber"], 3);
    EXPECT_NE(entry["result"], "Fail") << "the bot gave the reloaded level up";
    // The run: 40 frames before the reload, the attempt, then the 78
    // frames (1.3 s) the win page takes before the run ends.
    EXPECT_EQ(entry["frames"].get<int64_t>(), result.frames - 40 - 78);
}

TEST(AutoplayTest, AStopAskedBeforehandEndsTheRunMarkedInterrupted) {
    app::GameSession session(Settings(2, 1));
    std::atomic<bool> quit{true};
    app::PlaySettings play;
    play.attempts = 3;
    play.quit = &quit;
    const app::PlayResult result = app::PlayLevels(session, play);
    EXPECT_TRUE(result.interrupted);
    EXPECT_EQ(result.report["interrupted"], true);
    EXPECT_EQ(result.report["played"], 0);

    // Played to the end, the report says it was not interrupted.
    app::GameSession again(Settings(1, 1));
    play.quit = nullptr;
    play.attempts = 1;
    const app::PlayResult whole = app::PlayLevels(again, play);
    EXPECT_FALSE(whole.interrupted);
    EXPECT_EQ(whole.report["interrupted"], false);
}

TEST(AutoplayTest, AStopCutsALongBoardFillingShort) {
    // Level 1 made into level 24 with a thousand vehicles (the most a level
    // may have) in one garage: too few passengers for them, so the filling
    // would try ten thousand times.
    testing_support::TempDir root("huge-garage");
    std::filesystem::copy(app::ResourcesRoot(), root.Path(),
                          std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(PARKLANE_TEST_FIXTURES "/huge-garage-levels.json",
                               root / "LevelData_Ordered.json",
                               std::filesystem::copy_options::overwrite_existing);
    app::SessionSettings s = Settings(1, 1);
    s.resourcesRoot = root.Path();
    app::GameSession session(std::move(s));
    int checks = 0;
    GamePlay::Components::FillController::SetStopCheck([&] { return ++checks > 3; });
    session.Start();
    session.Runtime().Step(1.0f / 60);
    GamePlay::Components::FillController::SetStopCheck(nullptr);
    auto* board = GamePlay::Components::SortController::Find(session.Runtime());
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->Fill(), nullptr);
    EXPECT_GT(checks, 3);
    EXPECT_LT(board->Fill()->LastFillAttempts(), 3);
}

}  // namespace
