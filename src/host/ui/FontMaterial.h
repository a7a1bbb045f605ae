#pragma once

#include <string>

#include "host/core/Math.h"

namespace host {

// How a rich text's glyphs are shaded: face tint and outline. Its name reads
// "<font> - <style>" ("NotoSans-Regular - Outline"), so a text can keep its
// style when its font changes.
struct FontMaterial {
    std::string name;
    Color faceColor{1, 1, 1, 1};
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 0;  // 0 to 1 of the glyph's stroke
};

}  // namespace host
