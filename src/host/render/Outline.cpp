/*
 * Fills the outline's width and colour from a FieldReader, by field name.
 */
#include "host/render/Outline.h"

#include "host/scene/Template.h"

namespace host {

void Outline::ReadFields(FieldReader& reader) {
    reader.Read("outlineWidth", outlineWidth);
    reader.Read("outlineColor", outlineColor);
}

}  // namespace host
