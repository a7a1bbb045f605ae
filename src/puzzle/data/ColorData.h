#pragma once

#include <cstdint>

#include "host/core/Math.h"

namespace GamePlay::Data {

// An authored colour swatch; kept for content tools, the logic uses the palette.
struct ColorData {
    int32_t colorEnum = 0;
    host::Color matColor{};
};

}  // namespace GamePlay::Data
