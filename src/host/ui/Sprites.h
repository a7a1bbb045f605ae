#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "host/core/Math.h"

namespace host {

// A sprite's pixels (RGBA, rows from the top) and its nine-slice border in
// pixels: left, bottom, right, top. One sprite pixel is one canvas unit.
struct SpriteImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Vec4 border{0, 0, 0, 0};

    // The one colour inside the border, when it is one colour (drawing fills
    // a sliced middle without sampling then).
    std::optional<Color> UniformCentre() const;
};

// Sprites come from shapes drawn here, by name, or from PNG files the build
// puts under <resources>/Sprites/<name>.png. The shapes:
//   "roundrect" (corner radius 24; "roundrect12" and the like pick another
//   radius; sliced), "circle", "ring", "coin", "hand", "star", "check",
//   "cross", "play", "arrow", "heart", "gear", "video", "lock".
// White shapes take the image's colour; coin and hand bring their own.
bool IsShapeSprite(std::string_view name);
std::optional<SpriteImage> LoadSprite(std::string_view name);
// Without drawing it; none when there is no such sprite.
std::optional<Vec2> SpriteNativeSize(std::string_view name);

}  // namespace host
