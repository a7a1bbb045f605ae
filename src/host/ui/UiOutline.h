#pragma once

#include <string>
#include <string_view>

#include "host/core/Component.h"
#include "host/core/Math.h"

namespace host {

// An outline around the image or text on the same node: the graphic drawn
// four more times, shifted by effectDistance (canvas units; for a board label,
// the units of its fontSize) each way, in effectColor underneath it. Its
// template name is "UiOutline" ("Outline" is the board's selection outline).
class UiOutline : public Component {
  public:
    // The four shifted copies, as multiples of effectDistance.
    static constexpr Vec2 kSteps[] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};
    bool useGraphicAlpha = true;

    static constexpr std::string_view kTypeName = "UiOutline";

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(FieldReader& reader) override;
};

}  // namespace host
