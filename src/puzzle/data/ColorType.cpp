/*
 * Turns a colour value into its enumeration name through a table indexed by that value.
 */
#include "puzzle/data/ColorType.h"

#include <array>

namespace GamePlay::Data {

std::string_view ToString(ColorType color) {
    // Positions must match the enumerator values, so a new colour needs its name at the same index
    // and a larger kColorTypeCount.
    static constexpr std::array<std::string_view, kColorTypeCount> kNames = {
        "NONE",           "RED",       "BLUE",       "GREEN",      "YELLOW",
        "PURPLE",         "ORANGE",    "PINK",       "WHITE",      "BLACK",
        "MILITARY_GREEN", "DARK_BLUE", "GREY",       "TURQUOISE",  "PEACH",
        "NAVY_BLUE",      "MAGENTA",   "CLARET_RED", "DARK_GREEN", "SHADOWY_PURPLE",
        "BROWNISH_RED",
    };
    const auto index = static_cast<int32_t>(color);
    if (index < 0 || index >= kColorTypeCount)
        return {};
    return kNames[static_cast<size_t>(index)];
}

}  // namespace GamePlay::Data
