#include "host/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "host/scene/Template.h"
#include "host/ui/UiFields.h"

namespace host {

void CanvasScaler::ReadFields(FieldReader& reader) {
    detail::ReadEnum(reader, "uiScaleMode", uiScaleMode,
                     std::array<std::string_view, 2>{"ConstantPixelSize", "ScaleWithScreenSize"});
    reader.Read("referenceResolution", referenceResolution);
    reader.Read("matchWidthOrHeight", matchWidthOrHeight);
    reader.Read("scaleFactor", scaleFactor);
}

float CanvasScaler::ComputeScaleFactor(Vec2 screenSize) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize)
        return scaleFactor > 0 ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 ||
        screenSize.y <= 0) {
        return 1.0f;
    }
    // Blending in log space makes 0.5 the geometric mean: a screen twice as
    // wide and half as tall as the reference keeps scale 1.
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(screenSize.x / referenceResolution.x);
    const float logHeight = std::log2(screenSize.y / referenceResolution.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

}  // namespace host
