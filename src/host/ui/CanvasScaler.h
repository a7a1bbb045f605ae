#pragma once

#include <string>
#include <string_view>

#include "host/core/Component.h"
#include "host/core/Math.h"

namespace host {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// How many screen pixels one canvas unit takes. With ScaleWithScreenSize the
// canvas is designed at referenceResolution and scaled to the screen,
// following its width (match 0), its height (match 1) or a blend between them
// in logarithmic space.
class CanvasScaler : public Component {
  public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;  // ConstantPixelSize only

    static constexpr std::string_view kTypeName = "CanvasScaler";

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(FieldReader& reader) override;

    float ComputeScaleFactor(Vec2 screenSize) const;
};

}  // namespace host
