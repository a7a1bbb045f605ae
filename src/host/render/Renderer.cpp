/*
 * Turns a float colour into bytes, clamped and rounded: 0.5 gives 128, 1.5 gives 255.
 */
#include "host/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace host {

Rgba8 ToRgba8(const Color& color) {
    auto byte = [](float v) {
        return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
}

}  // namespace host
