#pragma once

#include <vector>

#include "host/core/Math.h"
#include "puzzle/data/ColorType.h"

namespace GamePlay::Extension {

class ColorUtils {
  public:
    ColorUtils() = delete;

    // Every colour but NONE, in enumeration order.
    static std::vector<Data::ColorType> AllColors();
    // A uniform pick from the list; from the whole enumeration (NONE
    // included) when the list is empty. Uses the shared random source.
    static Data::ColorType PickRandom(const std::vector<Data::ColorType>& list);
    // The palette colour; NONE is transparent. Throws std::invalid_argument
    // naming "colorEnum" for a value outside the enumeration.
    static host::Color ToColor(Data::ColorType color);
    // "#RRGGBB" (opaque) or "#RRGGBBAA"; false when malformed.
    static bool TryParseHtmlColor(std::string_view text, host::Color& out);
};

}  // namespace GamePlay::Extension
