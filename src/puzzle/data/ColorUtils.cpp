/*
 * Lists and picks colours, and turns a colour into its display value. ToColor checks the
 * enumeration value, looks up its hex string in the palette and hands it to TryParseHtmlColor,
 * which also accepts text from other callers.
 */
#include "puzzle/data/ColorUtils.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "puzzle/data/Random.h"

namespace GamePlay::Extension {

using Data::ColorType;

namespace {

// Indexed by enumeration value. Slot 0 belongs to NONE, for which ToColor returns before reaching
// the table.
constexpr std::array<std::string_view, Data::kColorTypeCount> kPalette = {
    "",        "#E93B32", "#06B8FF", "#4EC030", "#F3DE3F", "#A945FF", "#F3943F",
    "#F36B7B", "#F8D9DD", "#555555", "#738C58", "#3F74F3", "#9D9999", "#81FABF",
    "#FFB37A", "#433FF3", "#DF3FF3", "#A62D1D", "#0E6339", "#330476", "#6F150A",
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::vector<ColorType> ColorUtils::AllColors() {
    std::vector<ColorType> colors;
    colors.reserve(Data::kColorTypeCount - 1);
    for (int32_t v = 1; v < Data::kColorTypeCount; ++v)
        colors.push_back(static_cast<ColorType>(v));
    return colors;
}

ColorType ColorUtils::PickRandom(const std::vector<ColorType>& list) {
    RandomSource& random = Random::Shared();
    if (list.empty())
        return static_cast<ColorType>(random.Range(0, Data::kColorTypeCount));
    // The upper bound has to be exclusive here, or the index could run past the end.
    return list[static_cast<size_t>(random.Range(0, static_cast<int>(list.size())))];
}

bool ColorUtils::TryParseHtmlColor(std::string_view text, host::Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    // Alpha starts at 1, so the seven-character form, which fills only three channels, comes out
    // opaque.
    float channels[4] = {0, 0, 0, 1};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int hi = HexDigit(text[1 + i * 2]);
        const int lo = HexDigit(text[2 + i * 2]);
        if (hi < 0 || lo < 0)
            return false;
        // Two digits make one channel from 0 to 1: "F3" is 15 * 16 + 3 = 243, and 243 / 255 is
        // about 0.95.
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // Written only after every digit has parsed, so a failed call leaves `out` unchanged.
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

host::Color ColorUtils::ToColor(ColorType color) {
    const auto value = static_cast<int32_t>(color);
    if (value < 0 || value >= Data::kColorTypeCount) {
        throw std::invalid_argument("colorEnum: " + std::to_string(value) +
                                    " is not a ColorType value");
    }
    if (color == ColorType::NONE)
        return {0, 0, 0, 0};
    // Parsed on every lookup, like the authored palette strings.
    host::Color parsed;
    TryParseHtmlColor(kPalette[static_cast<size_t>(value)], parsed);
    return parsed;
}

}  // namespace GamePlay::Extension
