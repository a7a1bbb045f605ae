/*
 * Picks one width-or-height match value from the screen size at start and writes it to each listed
 * canvas scaler.
 */
#include "screens/components/CanvasMatch.h"

#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/scene/Template.h"
#include "host/ui/CanvasScaler.h"

namespace Screens::Components {

void CanvasMatch::ReadFields(host::FieldReader& reader) {
    reader.ReadComponents("canvasScalers", canvasScalers);
}

float CanvasMatch::MatchFor(float width, float height) {
    // 1080 x 1920 gives 0.5625 and so 0, while 1536 x 2048 gives 0.75 and so 1. A height of zero
    // takes ratio 0 instead of dividing by it.
    const float ratio = height > 0 ? width / height : 0.0f;
    return ratio >= kMatchHeightFrom ? 1.0f : 0.0f;
}

void CanvasMatch::Start() {
    const float match = MatchFor(static_cast<float>(Runtime().ScreenWidth()),
                                 static_cast<float>(Runtime().ScreenHeight()));
    for (host::CanvasScaler* scaler : canvasScalers) {
        if (!scaler)
            continue;
        scaler->matchWidthOrHeight = match;
        const host::Vec3 scale = scaler->Node().LocalScale();
        host::log::Info("======scale = {},{},{}", scale.x, scale.y, scale.z);
    }
}

}  // namespace Screens::Components
