// The ordered level list, as the game-play service reads it.
#include <nlohmann/json.hpp>

#include "FuzzTarget.h"
#include "puzzle/data/LevelData.h"

PARKLANE_FUZZ_TARGET(level_list) {
    const auto json = nlohmann::json::parse(fuzzing::Text(data, size), nullptr, false);
    if (json.is_discarded())
        return 0;
    std::string error;
    const auto list = GamePlay::Data::LevelDataScriptable::FromJson(json, error);
    if (!list)
        return 0;
    // What was accepted can be written back, as the tools do.
    for (const auto& level : list->levelData)
        (void)GamePlay::Data::ToJson(level).dump();
    return 0;
}
