/*
 * Fades an image's alpha between hidden and highlighted, with one tween handle shared by
 * successive switches.
 */
#include "screens/components/ImageColorModifier.h"

#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/scene/Template.h"
#include "host/ui/Image.h"
#include "host/ui/UiTweens.h"

namespace Screens::Components {

void ImageColorModifier::ReadFields(host::FieldReader& reader) {
    reader.ReadComponent("image", image);
}

void ImageColorModifier::SetHighlight(bool on) {
    // Runs before the image check and before the new fade, so two tweens never drive the same
    // alpha at once.
    fade_.Kill(true);
    if (!image) {
        host::log::Warning("ImageColorModifier on '{}' has no image; highlight {} not shown",
                           Node().Name(), on ? "on" : "off");
        return;
    }
    fade_ = host::tweens::Fade(image, on ? kOnAlpha : 0.0f, on ? kOnSeconds : kOffSeconds)
                .SetEase(host::Ease::OutQuad);
}

}  // namespace Screens::Components
