/*
 * Turns the level list from JSON into LevelData values and writes a level back out. Load reads a
 * file and hands the parsed document to FromJson, which calls ParseLevel once per level; that
 * walks groups, lines and lots through small typed readers. A reader that meets a wrong value
 * throws a ParseError, which FromJson catches and turns into an empty result with a message. The
 * `where` text grows on the way down, so the message points at the exact entry.
 */
#include "puzzle/data/LevelData.h"

#include <fstream>
#include <limits>

#include "puzzle/data/ColorType.h"

namespace GamePlay::Data {

using nlohmann::json;

namespace {

// Colours a level may use: every one but NONE.
constexpr int64_t kColorCount = kColorTypeCount - 1;

// Parsing stops at the first problem; its message goes back to the caller.
struct ParseError {
    std::string message;
};

// The reference points into `object`, so it holds only while the parsed document lives. `where` is
// the path so far and opens the message, as in "level 2 group 0: missing 'lines'".
const json& Field(const json& object, const char* key, const std::string& where) {
    if (!object.is_object())
        throw ParseError{where + ": expected an object"};
    auto it = object.find(key);
    if (it == object.end())
        throw ParseError{where + ": missing '" + key + "'"};
    return *it;
}

// Checked against [min, max] before it is narrowed: a count of 2^40 must
// not wrap round to something that looks sensible.
int32_t CheckedInt(const json& j, int64_t min, int64_t max, const std::string& what) {
    if (!j.is_number_integer())
        throw ParseError{what + " must be an integer"};
    bool inRange = false;
    // The parser stores a non-negative integer as unsigned, so a number above the int64_t range is
    // still compared at its true size. A min of zero or less skips the lower test, because a
    // negative min cast to unsigned would become huge.
    if (j.is_number_unsigned()) {
        const uint64_t v = j.get<uint64_t>();
        inRange = (min <= 0 || v >= static_cast<uint64_t>(min)) && v <= static_cast<uint64_t>(max);
    } else {
        const int64_t v = j.get<int64_t>();
        inRange = v >= min && v <= max;
    }
    if (!inRange) {
        throw ParseError{what + " is " + j.dump() + ", outside " + std::to_string(min) + ".." +
                         std::to_string(max)};
    }
    // A caller must pass a max that fits int32_t; with a wider one, 2^32 + 5 would come out as 5.
    return static_cast<int32_t>(j.get<int64_t>());
}

int32_t IntField(const json& object, const char* key, const std::string& where, int64_t min,
                 int64_t max) {
    return CheckedInt(Field(object, key, where), min, max, where + ": '" + key + "'");
}

// find() on a value that is no object gives end(), which would read as "off" here, so ParseLevel
// checks that a lot is an object before it asks for flags. A flag that is present must be a real
// boolean: 0, 1 and null are refused.
bool BoolField(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end())
        return false;  // an absent flag is off
    if (!it->is_boolean())
        throw ParseError{where + ": '" + key + "' must be true or false"};
    return it->get<bool>();
}

const json& ListField(const json& object, const char* key, const std::string& where) {
    const json& j = Field(object, key, where);
    if (!j.is_array())
        throw ParseError{where + ": '" + key + "' must be a list"};
    return j;
}

LevelData ParseLevel(const json& j, const std::string& where) {
    LevelData level;
    const json& scene = Field(j, "scene", where);
    if (!scene.is_string() || scene.get<std::string>().empty())
        throw ParseError{where + ": 'scene' must be a scene name"};
    level.scene = scene.get<std::string>();
    level.colorVariety = IntField(j, "colorVariety", where, 0, kColorCount);
    level.matchingPassengerCount =
        IntField(j, "matchingPassengerCount", where, 0, LevelData::kMaxVehicles);
    level.vehicleCount = IntField(j, "vehicleCount", where, 0, LevelData::kMaxVehicles);
    level.moveCount = IntField(j, "moveCount", where, 0, std::numeric_limits<int32_t>::max());
    const json& garages = ListField(j, "garageVehicleCounts", where);
    for (size_t i = 0; i < garages.size(); ++i) {
        level.garageVehicleCounts.push_back(
            CheckedInt(garages[i], 0, LevelData::kMaxVehicles,
                       where + ": 'garageVehicleCounts' entry " + std::to_string(i)));
    }
    const json& groups = ListField(j, "levelDataGridGroups", where);
    for (size_t g = 0; g < groups.size(); ++g) {
        const std::string gw = where + " group " + std::to_string(g);
        LevelDataGridGroup group;
        const json& lines = ListField(groups[g], "lines", gw);
        for (size_t l = 0; l < lines.size(); ++l) {
            const std::string lw = gw + " line " + std::to_string(l);
            LevelDataGridLine line;
            const json& lots = ListField(lines[l], "ParkingLots", lw);
            for (size_t p = 0; p < lots.size(); ++p) {
                const std::string pw = lw + " lot " + std::to_string(p);
                if (!lots[p].is_object())
                    throw ParseError{pw + ": expected an object"};
                LevelDataParkingLot lot;
                lot.IsEmpty = BoolField(lots[p], "IsEmpty", pw);
                lot.IsInvisible = BoolField(lots[p], "IsInvisible", pw);
                lot.IsObstacle = BoolField(lots[p], "IsObstacle", pw);
                line.ParkingLots.push_back(lot);
            }
            group.lines.push_back(std::move(line));
        }
        level.levelDataGridGroups.push_back(std::move(group));
    }
    return level;
}

}  // namespace

// One bad level drops the whole list, including the levels already read. `error` is written only
// on failure and keeps its old text on success.
std::optional<LevelDataScriptable> LevelDataScriptable::FromJson(const json& j,
                                                                 std::string& error) {
    try {
        LevelDataScriptable list;
        const json& levels = ListField(j, "levelData", "level list");
        for (size_t i = 0; i < levels.size(); ++i)
            list.levelData.push_back(ParseLevel(levels[i], "level " + std::to_string(i)));
        return list;
    } catch (const ParseError& e) {
        error = e.message;
        return std::nullopt;
    }
}

std::optional<LevelDataScriptable> LevelDataScriptable::Load(
    const std::filesystem::path& resourcesRoot, const std::string& name, std::string& error) {
    const std::filesystem::path file = resourcesRoot / (name + ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return std::nullopt;
    }
    // With exceptions switched off, bad syntax comes back as a discarded value instead of a throw.
    json parsed = json::parse(in, nullptr, false);
    if (parsed.is_discarded()) {
        error = file.string() + " is not valid JSON";
        return std::nullopt;
    }
    return FromJson(parsed, error);
}

// The result is one entry of "levelData", with the keys ParseLevel reads; FromJson expects the
// list around it.
json ToJson(const LevelData& level) {
    // Starts as an array and not as the default null: a level without groups must be written as
    // [], since ListField refuses null.
    json groups = json::array();
    for (const auto& group : level.levelDataGridGroups) {
        json lines = json::array();
        for (const auto& line : group.lines) {
            json lots = json::array();
            for (const auto& lot : line.ParkingLots) {
                lots.push_back({{"IsEmpty", lot.IsEmpty},
                                {"IsInvisible", lot.IsInvisible},
                                {"IsObstacle", lot.IsObstacle}});
            }
            lines.push_back({{"ParkingLots", lots}});
        }
        groups.push_back({{"lines", lines}});
    }
    return {{"scene", level.scene},
            {"colorVariety", level.colorVariety},
            {"matchingPassengerCount", level.matchingPassengerCount},
            {"vehicleCount", level.vehicleCount},
            {"moveCount", level.moveCount},
            {"garageVehicleCounts", level.garageVehicleCounts},
            {"levelDataGridGroups", groups}};
}

}  // namespace GamePlay::Data
