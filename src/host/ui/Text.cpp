/*
 * Fills a text component from its template: the base graphic's fields first, then the text's own,
 * with both enumerations going through ReadEnum.
 */
#include "host/ui/Text.h"

#include "host/scene/Template.h"
#include "host/ui/UiFields.h"

namespace host {

void Text::ReadFields(FieldReader& reader) {
    Graphic::ReadFields(reader);
    reader.Read("text", text);
    reader.Read("fontSize", fontSize);
    reader.Read("font", font);
    // The names stand in the order of the enumerators, since the index of the match becomes the
    // value: "Bold" is at 1.
    detail::ReadEnum(reader, "fontStyle", fontStyle,
                     std::array<std::string_view, 2>{"Normal", "Bold"});
    detail::ReadEnum(reader, "alignment", alignment,
                     std::array<std::string_view, 9>{"UpperLeft", "UpperCenter", "UpperRight",
                                                     "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                     "LowerLeft", "LowerCenter", "LowerRight"});
    reader.Read("wrap", wrap);
    reader.Read("lineSpacing", lineSpacing);
}

}  // namespace host
