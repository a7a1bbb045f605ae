/*
 * Tells font data from other data by its length and its first four bytes alone.
 */
#include "host/ui/FontAsset.h"

#include <array>
#include <string_view>

namespace host {

bool FontAsset::LooksLikeFont(std::span<const uint8_t> bytes) {
    if (bytes.size() < 12)
        return false;
    const std::string_view tag(reinterpret_cast<const char*>(bytes.data()), 4);
    // The first tag needs its explicit length: it begins with a null byte, so a view made from the
    // bare literal would be empty.
    constexpr std::array<std::string_view, 4> kTags = {std::string_view("\0\1\0\0", 4), "OTTO",
                                                       "true", "ttcf"};
    for (std::string_view known : kTags)
        if (tag == known)
            return true;
    return false;
}

}  // namespace host
