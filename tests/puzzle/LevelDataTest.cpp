/*
 * Checks how level lists are read from JSON, written back and loaded from a folder. Every test
 * starts from one valid level and either reads it as it is or spoils a single field. Reading
 * returns a list or nothing, and on failure fills an error text that names the level and the
 * field.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

#include "BoardFixture.h"
#include "puzzle/data/LevelData.h"

namespace {

using GamePlay::Data::LevelDataScriptable;
using nlohmann::json;

// A fresh value on every call, so a test can spoil its own copy. The three lots carry different
// flags, which makes mixed-up lots or flags show.
json OneLevel() {
    return json::parse(R"({"levelData": [{"scene": "Board_A", "colorVariety": 2,
        "matchingPassengerCount": 3, "vehicleCount": 3, "moveCount": 10,
        "garageVehicleCounts": [2],
        "levelDataGridGroups": [{"lines": [{"ParkingLots": [
            {"IsEmpty": false, "IsInvisible": false, "IsObstacle": false},
            {"IsEmpty": true, "IsInvisible": false, "IsObstacle": false},
            {"IsEmpty": false, "IsInvisible": true, "IsObstacle": true}]}]}]}]})");
}

TEST(LevelData, ReadsTheLevelListFormat) {
    std::string error;
    auto list = LevelDataScriptable::FromJson(OneLevel(), error);
    ASSERT_TRUE(list) << error;
    ASSERT_EQ(list->levelData.size(), 1u);
    const auto& level = list->levelData[0];
    EXPECT_EQ(level.scene, "Board_A");
    EXPECT_EQ(level.colorVariety, 2);
    EXPECT_EQ(level.matchingPassengerCount, 3);
    EXPECT_EQ(level.vehicleCount, 3);
    EXPECT_EQ(level.moveCount, 10);
    EXPECT_EQ(level.garageVehicleCounts, std::vector<int32_t>{2});
    // The checked access throws if a group or line is missing, which fails the test instead of
    // reading past the end.
    const auto& lots = level.levelDataGridGroups.at(0).lines.at(0).ParkingLots;
    ASSERT_EQ(lots.size(), 3u);
    EXPECT_FALSE(lots[0].IsEmpty);
    EXPECT_TRUE(lots[1].IsEmpty);
    EXPECT_TRUE(lots[2].IsInvisible);
    EXPECT_TRUE(lots[2].IsObstacle);
}

TEST(LevelData, WritesWhatItReads) {
    std::string error;
    auto list = LevelDataScriptable::FromJson(OneLevel(), error);
    ASSERT_TRUE(list);
    // The inner braces make a list with one level, as in the input. Comparing whole documents
    // finds a field that is lost, added or renamed on writing; key order does not matter.
    const json again = {{"levelData", {GamePlay::Data::ToJson(list->levelData[0])}}};
    EXPECT_EQ(again, OneLevel());
}

TEST(LevelData, ErrorsNameTheLevelAndTheField) {
    struct Case {
        const char* name;
        std::function<void(json&)> spoil;
        const char* expected;
    };
    // One fault per case, and the expected text is only the part that must appear. The bad flag is
    // the number 1, which shows that numbers are not taken as booleans. It sits in lot 1, so the
    // path in the message has to count from zero.
    const Case cases[] = {
        {"missing moves", [](json& j) { j["levelData"][0].erase("moveCount"); },
         "level 0: missing 'moveCount'"},
        {"text count", [](json& j) { j["levelData"][0]["vehicleCount"] = "3"; },
         "level 0: 'vehicleCount' must be an integer"},
        {"no scene", [](json& j) { j["levelData"][0]["scene"] = ""; }, "level 0: 'scene'"},
        {"bad flag",
         [](json& j) {
             j["levelData"][0]["levelDataGridGroups"][0]["lines"][0]["ParkingLots"][1]["IsEmpty"] =
                 1;
         },
         "level 0 group 0 line 0 lot 1: 'IsEmpty' must be true or false"},
        {"no list", [](json& j) { j.erase("levelData"); }, "missing 'levelData'"},
    };
    for (const Case& c : cases) {
        json j = OneLevel();
        c.spoil(j);
        std::string error;
        // A single fault refuses the whole list; no partly read level comes back.
        EXPECT_FALSE(LevelDataScriptable::FromJson(j, error)) << c.name;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    }
}

// Numbers are checked before they are narrowed to 32 bits.
TEST(LevelData, OutOfRangeNumbersAreRefused) {
    struct Case {
        const char* field;
        json value;
        const char* expected;
    };
    // The large values are chosen to look harmless once cut down. The low 32 bits of 1 << 40 and 1
    // << 33 are all zero, so narrowing first would accept them as 0. The largest unsigned 64-bit
    // number would turn into -1 if read as signed, so its message must show the digits that were
    // given.
    const Case cases[] = {
        {"moveCount", json(int64_t{1} << 40), "level 0: 'moveCount' is 1099511627776, outside"},
        {"moveCount", json(-1), "level 0: 'moveCount' is -1, outside 0.."},
        {"vehicleCount", json(uint64_t{18446744073709551615u}), "'vehicleCount' is 1844674"},
        {"vehicleCount", json(-3), "'vehicleCount' is -3"},
        {"matchingPassengerCount", json(int64_t{1} << 33), "'matchingPassengerCount' is"},
        {"colorVariety", json(21), "'colorVariety' is 21, outside 0..20"},
        {"garageVehicleCounts", json::array({2, -1}),
         "level 0: 'garageVehicleCounts' entry 1 is -1, outside 0.."},
        {"garageVehicleCounts", json::array({int64_t{1} << 40}),
         "'garageVehicleCounts' entry 0 is 1099511627776"},
        {"garageVehicleCounts", json::array({"2"}),
         "'garageVehicleCounts' entry 0 must be an integer"},
    };
    for (const Case& c : cases) {
        json j = OneLevel();
        // Replaces the whole field, so a list given here takes the place of the original garage
        // counts.
        j["levelData"][0][c.field] = c.value;
        std::string error;
        EXPECT_FALSE(LevelDataScriptable::FromJson(j, error)) << c.field << " " << c.value;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.field << ": " << error;
    }
    // The edges of the ranges are fine.
    json j = OneLevel();
    // The largest signed 32-bit number. Together with the cases above it fixes the limits as
    // inclusive: 20 colours pass and 21 do not, a garage count of 0 passes and -1 does not.
    j["levelData"][0]["moveCount"] = 2147483647;
    j["levelData"][0]["colorVariety"] = 20;
    j["levelData"][0]["garageVehicleCounts"] = json::array({0});
    std::string error;
    const auto list = LevelDataScriptable::FromJson(j, error);
    ASSERT_TRUE(list) << error;
    EXPECT_EQ(list->levelData[0].moveCount, 2147483647);
    EXPECT_EQ(list->levelData[0].colorVariety, 20);
}

TEST(LevelData, LoadsFromTheResourcesFolder) {
    puzzle_test::TempDir dir;
    dir.Write("LevelData_Ordered.json", OneLevel().dump());
    std::string error;
    // The name is given without its extension, which the loader adds, as the message for the
    // missing file shows.
    auto list = LevelDataScriptable::Load(dir.Path(), "LevelData_Ordered", error);
    ASSERT_TRUE(list) << error;
    EXPECT_EQ(list->levelData.size(), 1u);
    // The same error string serves all three loads, so each failure has to write its own text for
    // the search after it to succeed.
    EXPECT_FALSE(LevelDataScriptable::Load(dir.Path(), "Missing", error));
    EXPECT_NE(error.find("Missing.json"), std::string::npos);
    // A file that exists but cannot be parsed is reported through the error text as well, and no
    // parser exception reaches the caller.
    dir.Write("Broken.json", "{not json");
    EXPECT_FALSE(LevelDataScriptable::Load(dir.Path(), "Broken", error));
    EXPECT_NE(error.find("not valid JSON"), std::string::npos);
}

}  // namespace
