#pragma once

#include <cstdint>

namespace GamePlay::Data {

// Where a parking lot sits in the grid; set once at level start.
struct LotCoord {
    int32_t group = 0;
    int32_t line = 0;
    int32_t index = 0;

    friend bool operator==(const LotCoord&, const LotCoord&) = default;
};

}  // namespace GamePlay::Data
