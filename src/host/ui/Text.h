#pragma once

#include <string>
#include <string_view>

#include "host/ui/Graphic.h"

namespace host {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class FontStyle { Normal, Bold };

// Text in its node's rect, drawn with the Noto font of its script (Latin,
// Cyrillic, Vietnamese, Devanagari, Thai, Bengali, Arabic, Urdu), shaped.
// `font` names a font family from Fonts/ ("NotoSans", the default), the
// script picking the face within it, or a font file in the resources
// ("Nectra/Fonts/Urdu/NotoNastaliqUrdu-Regular.ttf"), which draws every
// character it has. Arabic and Urdu run right to left; for them the left
// alignments mean the start of the line, at the right side of the rect, and
// the right ones its end.
// Outside any canvas it is a label on the board, facing the camera at its
// node's position, fontSize then being in fiftieths of a world unit (50 is
// one unit tall).
class Text : public Graphic {
  public:
    std::string text;
    float fontSize = 14;
    std::string font;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;  // break lines at the rect's width
    float lineSpacing = 1;

    Text() { color = {0, 0, 0, 1}; }

    static constexpr std::string_view kTypeName = "Text";

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(FieldReader& reader) override;
};

}  // namespace host
