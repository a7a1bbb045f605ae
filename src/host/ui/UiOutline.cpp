/*
 * Reads the outline's colour, offset and alpha switch from the template by member name.
 */
#include "host/ui/UiOutline.h"

#include "host/scene/Template.h"

namespace host {

void UiOutline::ReadFields(FieldReader& reader) {
    reader.Read("effectColor", effectColor);
    reader.Read("effectDistance", effectDistance);
    reader.Read("useGraphicAlpha", useGraphicAlpha);
}

}  // namespace host
