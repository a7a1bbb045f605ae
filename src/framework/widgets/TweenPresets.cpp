/*
 * Builds the show and hide animations. Each preset checks the node, stops the one still running
 * there, sets any start state, builds its tween and passes it to Finish, which adds target, id,
 * delay and callback. Pops drive the scale; moves drive position and canvas group alpha together.
 * Stopping must come first, because the new tween takes the same id.
 */
#include "framework/widgets/TweenPresets.h"

#include <algorithm>
#include <string>
#include <utility>

#include <spdlog/fmt/fmt.h>

#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/tween/Tweens.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/RectTransform.h"

namespace Tessora::UI {

namespace {

// The presets of one node share an id, so a new one there stops the last.
std::string PresetId(const host::Node* node) {
    // The address tells live nodes apart, so stopping one node's preset leaves the others running.
    return fmt::format("ui.preset@{}", static_cast<const void*>(node));
}

bool Check(host::Node* node, const char* what) {
    if (node)
        return true;
    host::log::Error("{} on a null node; nothing animated", what);
    return false;
}

// Stops a preset still running on this node; its end state is not forced.
void StopPresetOn(host::Node* node) {
    node->Runtime().Tweens().Kill(PresetId(node));
}

host::CanvasGroup* GroupOf(host::Node* node) {
    // Reuses a group already on the node, so repeated moves do not stack up components.
    if (auto* group = node->GetComponent<host::CanvasGroup>())
        return group;
    return node->AddComponent<host::CanvasGroup>();
}

// Alpha held to 0..1: the elastic ease overshoots.
host::Tween FadeGroup(host::CanvasGroup* group, float to, float duration) {
    // Both lambdas hold the raw group pointer, so the tween is targeted at the group it writes to.
    return host::tweens::To<float>([group] { return group->alpha; },
                                   [group](float a) { group->alpha = std::clamp(a, 0.0f, 1.0f); },
                                   to, duration)
        .SetTarget(group);
}

// A template because pops pass a Tween and moves a Sequence. A negative delay counts as 0, and an
// empty onDone installs no callback.
template <class Handle>
Handle& Finish(Handle& handle, host::Node* node, float delay, std::function<void()> onDone) {
    handle.SetTarget(node).SetId(PresetId(node)).SetDelay(std::max(delay, 0.0f));
    if (onDone)
        handle.OnComplete(std::move(onDone));
    return handle;
}

}  // namespace

host::Tween PopIn(host::Node* node, host::Vec2 pivot, float duration, float delay, float endScale,
                  std::function<void()> onDone) {
    // A null node gives an empty handle, and onDone is not run.
    if (!Check(node, "PopIn"))
        return {};
    StopPresetOn(node);
    // Example: a 200 x 100 rect going from pivot (0.5, 0.5) to (0, 0) at end scale 1 shifts by
    // (-100, -50), which puts the new pivot point where that corner already was.
    if (auto* rect = node->GetComponent<host::RectTransform>()) {
        // The pivot moves, the rect (at its end scale) stays where it is.
        const host::Vec2 shift = (pivot - rect->pivot) * rect->RectSize() * endScale;
        // Taken before the pivot changes. The anchor reference is read again afterwards, so a
        // change the new pivot makes to it cancels out.
        const host::Vec2 place = rect->AnchorReference() + rect->AnchoredPosition();
        rect->pivot = pivot;
        rect->SetAnchoredPosition(place + shift - rect->AnchorReference());
    }
    node->SetLocalScale(host::Vec3(0));
    host::Tween pop = host::tweens::Scale(node, endScale, duration).SetEase(kPopInEase);
    return Finish(pop, node, delay, std::move(onDone));
}

host::Tween PopOut(host::Node* node, float duration, float delay, std::function<void()> onDone) {
    if (!Check(node, "PopOut"))
        return {};
    StopPresetOn(node);
    // Nothing is reset first: a pop-in stopped at scale 0.4 shrinks from 0.4.
    host::Tween pop = host::tweens::Scale(node, 0.0f, duration).SetEase(kPopOutEase);
    return Finish(pop, node, delay, std::move(onDone));
}

host::Sequence MoveIn(host::Node* node, host::Vec3 offset, host::Vec3 target, float duration,
                      float delay, std::function<void()> onDone) {
    if (!Check(node, "MoveIn"))
        return {};
    StopPresetOn(node);
    host::CanvasGroup* group = GroupOf(node);
    // Set after the old preset is stopped, which could otherwise write over the alpha and
    // position.
    group->alpha = 0;
    node->SetLocalPosition(offset);
    host::Sequence both = host::tweens::Sequence();
    both.Append(host::tweens::LocalMove(node, target, duration)
                    .SetEase(host::Ease::OutElastic, kMoveElasticAmplitude, kMoveElasticPeriod));
    // Join plays the fade alongside the move rather than after it.
    both.Join(FadeGroup(group, 1, duration)
                  .SetEase(host::Ease::OutElastic, kMoveElasticAmplitude, kMoveElasticPeriod));
    return Finish(both, node, delay, std::move(onDone));
}

host::Sequence MoveOut(host::Node* node, host::Vec3 to, float duration, float delay,
                       std::function<void()> onDone) {
    if (!Check(node, "MoveOut"))
        return {};
    StopPresetOn(node);
    host::CanvasGroup* group = GroupOf(node);
    host::Sequence both = host::tweens::Sequence();
    both.Append(host::tweens::LocalMove(node, to, duration)
                    .SetEase(host::Ease::OutElastic, kMoveElasticAmplitude, kMoveElasticPeriod));
    both.Join(FadeGroup(group, 0, duration)
                  .SetEase(host::Ease::OutElastic, kMoveElasticAmplitude, kMoveElasticPeriod));
    return Finish(both, node, delay, std::move(onDone));
}

}  // namespace Tessora::UI
