/*
 * Adds the font weight and material name to the text fields; each text that names a material gets
 * its own new object.
 */
#include "host/ui/RichText.h"

#include "host/scene/Template.h"

namespace host {

void RichText::ReadFields(FieldReader& reader) {
    Text::ReadFields(reader);
    reader.Read("fontWeight", fontWeight);
    if (reader.Has("fontSharedMaterial")) {
        auto material = std::make_shared<FontMaterial>();
        reader.Read("fontSharedMaterial", material->name);
        fontSharedMaterial = std::move(material);
    }
}

}  // namespace host
