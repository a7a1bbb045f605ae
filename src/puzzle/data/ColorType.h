#pragma once

#include <cstdint>
#include <string_view>

namespace GamePlay::Data {

// Passenger and vehicle colours. NONE marks an unlabelled seat.
enum class ColorType : int32_t {
    NONE = 0,
    RED = 1,
    BLUE = 2,
    GREEN = 3,
    YELLOW = 4,
    PURPLE = 5,
    ORANGE = 6,
    PINK = 7,
    WHITE = 8,
    BLACK = 9,
    MILITARY_GREEN = 10,
    DARK_BLUE = 11,
    GREY = 12,
    TURQUOISE = 13,
    PEACH = 14,
    NAVY_BLUE = 15,
    MAGENTA = 16,
    CLARET_RED = 17,
    DARK_GREEN = 18,
    SHADOWY_PURPLE = 19,
    BROWNISH_RED = 20,
};

inline constexpr int32_t kColorTypeCount = 21;  // NONE included

// The enumeration name ("RED"), or "" for a value outside it.
std::string_view ToString(ColorType color);

}  // namespace GamePlay::Data
