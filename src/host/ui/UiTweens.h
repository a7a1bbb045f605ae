#pragma once

#include "host/core/Math.h"
#include "host/tween/Tween.h"

namespace host {

class CanvasGroup;
class Graphic;
class Image;

// Tweens of UI values. Each targets its component, so it dies with it.
namespace tweens {

Tween Fade(CanvasGroup* group, float to, float duration);
// The graphic's colour alpha.
Tween Fade(Graphic* graphic, float to, float duration);
Tween ColorTo(Graphic* graphic, const Color& to, float duration);
Tween FillAmount(Image* image, float to, float duration);

}  // namespace tweens
}  // namespace host
