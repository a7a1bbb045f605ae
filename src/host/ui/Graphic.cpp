/*
 * Reads the fields that drawable UI components share and takes their draw rect from the node's
 * layout.
 */
#include "host/ui/Graphic.h"

#include "host/core/Node.h"
#include "host/scene/Template.h"
#include "host/ui/RectTransform.h"

namespace host {

void Graphic::ReadFields(FieldReader& reader) {
    reader.Read("color", color);
    reader.Read("raycastTarget", raycastTarget);
}

Rect Graphic::DrawRect() const {
    return NodeRect(Node());
}

}  // namespace host
