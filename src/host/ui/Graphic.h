#pragma once

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/ui/Rect.h"

namespace host {

// Something the UI draws inside its node's rect: the base of images and texts.
// A raycast target takes pointer events for whatever is under it.
class Graphic : public Component {
  public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    void ReadFields(FieldReader& reader) override;

    // The rect it fills, in its node's space.
    Rect DrawRect() const;
};

}  // namespace host
