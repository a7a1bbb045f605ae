/*
 * Turns pointer events into hook calls and short scale tweens. Each handler checks enabled_ and
 * passes its phase's settings to Animate; down, up and click run their hooks first. Phase tweens
 * share phaseTween_, so a new one replaces the last. Shake, Pop and Breathe build their own
 * sequences on the node and leave phaseTween_ alone.
 */
#include "framework/widgets/Button.h"

#include "host/core/Node.h"
#include "host/scene/Template.h"
#include "host/tween/Tweens.h"

namespace Tessora::UI {

void Button::ReadFields(host::FieldReader& reader) {
    Selectable::ReadFields(reader);
    reader.Read("enabled", enabled_);
    // Runs after both flags are read: a button loaded as disabled is not interactable, whatever
    // the inherited field says.
    interactable = interactable && enabled_;
    reader.ReadObject("buttonScale", [&](host::FieldReader& r) {
        auto read = [&r](const char* key, PhaseScale& out) {
            r.ReadObject(key, [&out](host::FieldReader& p) {
                p.Read("scale", out.scale);
                p.Read("duration", out.duration);
            });
        };
        read("pointerEnter", buttonScale.pointerEnter);
        read("pointerExit", buttonScale.pointerExit);
        read("pointerDown", buttonScale.pointerDown);
        read("pointerUp", buttonScale.pointerUp);
        read("pointerClick", buttonScale.pointerClick);
        read("select", buttonScale.select);
    });
}

void Button::Run(const Hooks& hooks) {
    const Hooks copy = hooks;  // a hook may replace the list (SetClickAction)
    for (const auto& h : copy)
        if (h)
            h();
}

void Button::Animate(const PhaseScale& phase) {
    // Returns before the Kill, so a phase without a scale leaves a running tween alone. With the
    // default scales, a click does not cut off the return to 1 that the pointer-up began.
    if (phase.scale == 0)
        return;
    // Killing first makes a quick down-up always end at the up scale.
    phaseTween_.Kill();
    phaseTween_ = host::tweens::Scale(&Node(), phase.scale, phase.duration).SetId(kAnimationId);
}

void Button::OnPointerEnter(const host::PointerEvent&) {
    if (enabled_)
        Animate(buttonScale.pointerEnter);
}

void Button::OnPointerExit(const host::PointerEvent&) {
    if (enabled_)
        Animate(buttonScale.pointerExit);
}

void Button::OnPointerDown(const host::PointerEvent&) {
    // Tracked even while disabled, so a button disabled during a press still clears the flag on
    // release.
    pressed_ = true;
    if (!enabled_)
        return;
    // enabled_ was checked once above: a hook that disables the button does not hold back this
    // phase's animation.
    Run(pointerDown);
    Animate(buttonScale.pointerDown);
}

void Button::OnPointerUp(const host::PointerEvent&) {
    pressed_ = false;
    if (!enabled_)
        return;
    Run(pointerUp);
    Animate(buttonScale.pointerUp);
}

void Button::OnPointerClick(const host::PointerEvent&) {
    if (!enabled_)
        return;
    Run(pointerClick);
    Animate(buttonScale.pointerClick);
}

void Button::OnSelect() {
    if (enabled_)
        Animate(buttonScale.select);
}

void Button::SetEnabled(bool enabled) {
    enabled_ = enabled;
    interactable = enabled;
}

Button& Button::SetClickAction(std::function<void()> action) {
    pointerClick.clear();
    pointerClick.push_back(std::move(action));
    return *this;
}

void Button::Shake(std::function<void()> onDone) {
    host::Node* node = &Node();
    auto seq = host::tweens::Sequence();
    // Relative moves that add up to zero: the offset goes 10, -10, 10, 0, so the node ends at its
    // starting x after 0.4 s. Changed steps must still sum to zero.
    for (float dx : {10.0f, -20.0f, 20.0f, -10.0f})
        seq.Append(
            host::tweens::LocalMoveX(node, dx, 0.1f).SetRelative().SetEase(host::Ease::InSine));
    seq.SetTarget(node);
    if (onDone)
        seq.OnComplete(std::move(onDone));
}

void Button::Pop(std::function<void()> onDone) {
    host::Node* node = &Node();
    auto seq = host::tweens::Sequence();
    // Absolute scales swinging around 1 by ever less; the last must be 1 to leave the node at
    // normal size. The whole run takes 0.9 s.
    const std::pair<float, float> steps[] = {{1.2f, 0.2f},   {0.9f, 0.2f}, {1.15f, 0.15f},
                                             {0.95f, 0.15f}, {1.1f, 0.1f}, {1.0f, 0.1f}};
    for (auto [scale, duration] : steps)
        seq.Append(host::tweens::Scale(node, scale, duration).SetEase(host::Ease::InSine));
    seq.SetTarget(node);
    if (onDone)
        seq.OnComplete(std::move(onDone));
}

void Button::Breathe(float startDelay) {
    host::Node* node = &Node();
    struct Step {
        float duration, x, y;
    };
    // x and y go opposite ways, wide and flat, then narrow and tall, fading out to 1, 1. The steps
    // take 1.65 s; with the 0.5 s and 2.5 s pauses a cycle lasts 4.65 s.
    const Step steps[] = {{0.15f, 1.2f, 0.8f},   {0.25f, 0.9f, 1.1f},  {0.25f, 1.15f, 0.85f},
                          {0.2f, 0.92f, 1.06f},  {0.2f, 1.1f, 0.9f},   {0.15f, 0.95f, 1.04f},
                          {0.15f, 1.05f, 0.95f}, {0.1f, 0.98f, 1.02f}, {0.1f, 1.01f, 0.99f},
                          {0.1f, 1.0f, 1.0f}};
    auto seq = host::tweens::Sequence();
    seq.AppendInterval(0.5f);
    for (const auto& s : steps) {
        seq.Append(host::tweens::Scale(node, host::Vec3{s.x, s.y, 1}, s.duration)
                       .SetEase(host::Ease::OutSine));
    }
    seq.AppendInterval(2.5f);
    seq.SetLoops(-1, host::LoopType::Restart).SetDelay(startDelay).SetTarget(node);
}

}  // namespace Tessora::UI
