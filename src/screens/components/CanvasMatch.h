#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/core/Component.h"

namespace host {
class CanvasScaler;
}

namespace Screens::Components {

// Chooses how the UI canvases follow the screen's shape when the scene
// starts: screens at least 0.6 as wide as tall (1080 x 1800 and wider) match
// the height, narrower ones the width, so tall phones keep the full width.
class CanvasMatch : public host::Component {
  public:
    static constexpr std::string_view kTypeName = "CanvasMatch";
    static constexpr float kMatchHeightFrom = 0.6f;

    std::vector<host::CanvasScaler*> canvasScalers;

    CanvasMatch() { canvasScalers.reserve(5); }
    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(host::FieldReader& reader) override;

    // 1 (match height) for width / height of at least kMatchHeightFrom, else 0.
    static float MatchFor(float width, float height);

  protected:
    void Start() override;
};

}  // namespace Screens::Components
