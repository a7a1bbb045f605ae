/*
 * Drives a canvas group's alpha, a graphic's colour or an image's fill through getter and setter
 * lambdas. These hold the raw component pointer, so SetTarget must stay on each tween: it ends the
 * tween with its component. A null component gives an empty Tween.
 */
#include "host/ui/UiTweens.h"

#include <algorithm>

#include "host/tween/Tweens.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Graphic.h"
#include "host/ui/Image.h"

namespace host::tweens {

Tween Fade(CanvasGroup* group, float to, float duration) {
    if (!group)
        return {};
    return To<float>([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, to,
                     duration)
        .SetTarget(group);
}

Tween Fade(Graphic* graphic, float to, float duration) {
    if (!graphic)
        return {};
    return To<float>([graphic] { return graphic->color.a; },
                     [graphic](float a) { graphic->color.a = a; }, to, duration)
        .SetTarget(graphic);
}

Tween ColorTo(Graphic* graphic, const Color& to, float duration) {
    if (!graphic)
        return {};
    // Writes alpha too, so it fights a Fade running on the same graphic.
    return To<Color>([graphic] { return graphic->color; },
                     [graphic](Color c) { graphic->color = c; }, to, duration)
        .SetTarget(graphic);
}

Tween FillAmount(Image* image, float to, float duration) {
    if (!image)
        return {};
    // An overshooting ease can pass the end value: 1.05 is stored as 1.
    return To<float>([image] { return image->fillAmount; },
                     [image](float f) { image->fillAmount = std::clamp(f, 0.0f, 1.0f); }, to,
                     duration)
        .SetTarget(image);
}

}  // namespace host::tweens
