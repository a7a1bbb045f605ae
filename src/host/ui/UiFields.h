/*
 * Turns template JSON into enumerations and into colours that stand inside lists. ReadEnum reports
 * a bad value through the reader's Fail, while ParseColor returns nothing and leaves the report to
 * its caller.
 */
#pragma once

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "host/scene/Template.h"

namespace host::detail {

// Reads an enumeration written either as its name ("Filled") or as its
// number (2), the two ways an exported template may spell it.
template <class E, size_t N>
void ReadEnum(FieldReader& reader, std::string_view key, E& out,
              const std::array<std::string_view, N>& names) {
    const nlohmann::json* raw = reader.Raw(key);
    // When Raw gives nothing, `out` keeps its value, so a member's initialiser serves as the
    // default.
    if (!raw)
        return;
    if (raw->is_number_integer()) {
        const int value = raw->get<int>();
        // With nine names, 0 to 8 pass; -1 and 9 go to Fail.
        if (value < 0 || static_cast<size_t>(value) >= N)
            reader.Fail(key, "no such value: " + std::to_string(value));
        out = static_cast<E>(value);
        return;
    }
    if (raw->is_string()) {
        const std::string text = raw->get<std::string>();
        for (size_t i = 0; i < N; ++i) {
            // The match is exact, case included, and its index becomes the enumerator, so `names`
            // must follow the enumeration without gaps.
            if (names[i] == text) {
                out = static_cast<E>(i);
                return;
            }
        }
        reader.Fail(key, "no such value: '" + text + "'");
    }
    reader.Fail(key, "expected a name or a number");
}

// A colour inside a list, spelt like colour fields: [r, g, b(, a)] in 0..1
// or "#RRGGBB" / "#RRGGBBAA".
inline std::optional<Color> ParseColor(const nlohmann::json& value) {
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        Color c;
        // Checked before converting, as get<float> throws on a string.
        for (const auto& v : value) {
            if (!v.is_number())
                return std::nullopt;
        }
        c.r = value[0].get<float>();
        c.g = value[1].get<float>();
        c.b = value[2].get<float>();
        c.a = value.size() == 4 ? value[3].get<float>() : 1.0f;
        return c;
    }
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
            return std::nullopt;
        // Alpha stays 1 when the text has three pairs.
        float channels[4] = {1, 1, 1, 1};
        for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
            char* end = nullptr;
            const std::string pair = text.substr(1 + i * 2, 2);
            const long byte = std::strtol(pair.c_str(), &end, 16);
            // strtol stops at the first character that is no hex digit: "1G" ends after one and is
            // refused, "80" gives 128 / 255.
            if (end != pair.c_str() + 2)
                return std::nullopt;
            channels[i] = static_cast<float>(byte) / 255.0f;
        }
        return Color{channels[0], channels[1], channels[2], channels[3]};
    }
    return std::nullopt;
}

}  // namespace host::detail
