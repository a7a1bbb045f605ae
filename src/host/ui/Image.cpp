/*
 * Fills an image's settings from a template, base fields first, and can resize the node's rect to
 * the size that the sprite's name resolves to.
 */
#include "host/ui/Image.h"

#include <algorithm>

#include "host/core/Node.h"
#include "host/scene/Template.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Sprites.h"
#include "host/ui/UiFields.h"

namespace host {

void Image::ReadFields(FieldReader& reader) {
    Graphic::ReadFields(reader);
    reader.Read("sprite", sprite);
    // "type" names the component itself in a template.
    detail::ReadEnum(reader, "imageType", type,
                     std::array<std::string_view, 3>{"Simple", "Sliced", "Filled"});
    detail::ReadEnum(reader, "fillMethod", fillMethod,
                     std::array<std::string_view, 3>{"Horizontal", "Vertical", "Radial360"});
    reader.Read("fillOrigin", fillOrigin);
    reader.Read("fillAmount", fillAmount);
    // Clamped only here, so a template's 1.5 becomes 1, while code that sets the field directly is
    // not held to the range.
    fillAmount = std::clamp(fillAmount, 0.0f, 1.0f);
    reader.Read("fillClockwise", fillClockwise);
    reader.Read("preserveAspect", preserveAspect);
}

void Image::SetNativeSize() {
    RectTransform* rect = Node().GetComponent<RectTransform>();
    if (!rect || sprite.empty())
        return;
    if (const auto size = SpriteNativeSize(sprite)) {
        // Native size means no stretch: the anchors collapse onto one point.
        rect->anchorMax = rect->anchorMin;
        // With equal anchors the stretch is zero, so sizeDelta alone is the rect's size: a 128 by
        // 128 icon gives a 128 by 128 rect.
        rect->sizeDelta = *size;
    }
}

}  // namespace host
