#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/device/Haptics.h"
#include "host/device/Preferences.h"
#include "puzzle/data/ColorType.h"
#include "puzzle/data/LevelData.h"

namespace Core::Services::GamePlay {
class GamePlayService;
class SoundService;
}  // namespace Core::Services::GamePlay

namespace GamePlay::Components {
class GarageController;
class ParkingLot;
class SortController;
class TutorialManager;
class Vehicle;
}  // namespace GamePlay::Components

namespace puzzle_test {

using GamePlay::Data::ColorType;

using testing_support::TempDir;

// Every sound clip the puzzle plays, as files the null audio backend accepts.
void WriteSoundClips(const TempDir& dir);

struct LotFlags {
    bool empty = false;
    bool invisible = false;
    bool obstacle = false;
};

struct GroupLayout {
    bool upperRoad = false;
    bool lowerRoad = true;
    std::vector<std::vector<LotFlags>> lines;  // line 0 next to the lower road
};

struct GarageLayout {
    int group = 0, line = 0, index = 0;  // the lot it serves
    int vehicles = 0;
};

// A board scene and the level that plays it. Lot p of line l of group g
// stands at x = 1.5 p, z = 12 g + 2 l.
struct BoardLayout {
    std::vector<GroupLayout> groups;
    std::vector<GarageLayout> garages;
    int colorVariety = 2;
    int matchingPassengerCount = 2;
    int vehicleCount = -1;  // -1: every lot that is not empty, plus the garages
    bool tutorial = false;  // hands over lot (0,0,0), targets (0,0,2) and (0,0,3)

    // The grid written into the level data; empty: the same as the scene.
    std::vector<GroupLayout> levelGroups;
    std::vector<int> levelGarageCounts;  // used when set
    bool overrideGarageCounts = false;
};

// One line of `count` lots next to a lower road.
GroupLayout Line(int count, bool lowerRoad = true, bool upperRoad = false);

GamePlay::Data::LevelData MakeLevel(const BoardLayout& layout, const std::string& scene);
nlohmann::json MakeScene(const BoardLayout& layout);
// The three templates the boards use.
void AddTemplates(host::Runtime& runtime);

// A runtime with the services, a haptics device and a captured log, and a
// board loaded from a BoardLayout.
class BoardTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    BoardTest();
    ~BoardTest() override;

    // Builds the scene, starts the services (which load it) and runs the
    // first frame, in which the board fills.
    void LoadBoard(const BoardLayout& layout, uint64_t seed = 7);
    void Run(float seconds);
    // Frames until the board is at rest (at most `limit` seconds).
    void RunUntilIdle(float limit = 20.0f);

    GamePlay::Components::SortController* Board() const;
    GamePlay::Components::ParkingLot* Lot(int group, int line, int index) const;
    GamePlay::Components::Vehicle* VehicleAt(int group, int line, int index) const;
    GamePlay::Components::GarageController* Garage(size_t index) const;
    // Replaces the vehicle's passengers; NONE leaves a seat empty.
    void SetColors(GamePlay::Components::Vehicle* vehicle, const std::vector<ColorType>& colors);
    void SetColors(int group, int line, int index, const std::vector<ColorType>& colors);
    std::vector<ColorType> ColorsAt(int group, int line, int index) const;
    void Tap(int group, int line, int index);
    void EmptyLot(int group, int line, int index);
    size_t Played(const std::string& clip) const;

    TempDir resources_;
    host::Runtime runtime_;
    host::MemoryPreferences preferences_;
    host::HapticsDevice haptics_;
    host::log::Capture log_;
    std::shared_ptr<Core::Services::GamePlay::GamePlayService> gamePlay_;
    GamePlay::Data::LevelData level_;
};

}  // namespace puzzle_test

namespace puzzle_test {

// One line of five lots next to the lower road; lots 2 and 3 start empty, so
// the vehicles stand at 0, 1 and 4.
BoardLayout ThreeVehicleLine();

}  // namespace puzzle_test
