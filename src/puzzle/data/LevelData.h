#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace GamePlay::Data {

struct LevelDataParkingLot {
    bool IsEmpty = false;      // starts without a vehicle
    bool IsInvisible = false;  // hidden, never interactive
    bool IsObstacle = false;   // blocks movement
};

struct LevelDataGridLine {
    std::vector<LevelDataParkingLot> ParkingLots;
};

struct LevelDataGridGroup {
    std::vector<LevelDataGridLine> lines;
};

// One level. Group g, line l, lot p here describe group g, line l, lot p of
// the scene's board grid.
struct LevelData {
    // Vehicles (and colour units) one level may ask for; the parser refuses
    // more, and any negative count.
    static constexpr int32_t kMaxVehicles = 1000;

    std::string scene;
    int32_t colorVariety = 0;
    int32_t matchingPassengerCount = 0;  // four-passenger colour groups
    int32_t vehicleCount = 0;            // board plus garages
    int32_t moveCount = 0;
    std::vector<int32_t> garageVehicleCounts;
    std::vector<LevelDataGridGroup> levelDataGridGroups;
};

// The ordered level list asset ("LevelData_Ordered").
struct LevelDataScriptable {
    std::vector<LevelData> levelData;

    // {"levelData": [...]}. On failure returns nothing and says why in
    // `error`, naming the level (by list index) and the field.
    static std::optional<LevelDataScriptable> FromJson(const nlohmann::json& json,
                                                       std::string& error);
    // "<resourcesRoot>/<name>.json".
    static std::optional<LevelDataScriptable> Load(const std::filesystem::path& resourcesRoot,
                                                   const std::string& name, std::string& error);
};

nlohmann::json ToJson(const LevelData& level);

}  // namespace GamePlay::Data
