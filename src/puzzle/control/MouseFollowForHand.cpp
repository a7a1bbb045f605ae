/*
 * Moves its node to the ground point under the primary pointer and plays an animation on each
 * press. Pointer events only store the screen position; Update projects it every frame, so the
 * node also follows when the camera moves.
 */
#include "puzzle/control/MouseFollowForHand.h"

#include <cmath>

#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Pointer.h"
#include "host/physics/Camera.h"
#include "host/physics/PointerInput.h"
#include "host/scene/Template.h"
#include "host/ui/Animator.h"

namespace GamePlay::Components {

void MouseFollowForHand::ReadFields(host::FieldReader& reader) {
    reader.Read("yOffset", yOffset);
    reader.Read("zOffset", zOffset);
}

void MouseFollowForHand::Start() {
    // The callback captures this, so the watch must not outlive the component.
    pointerWatch_ = host::PointerInput::Watch(
        Runtime(), [this](const host::PointerEvent& event, host::PointerPhase phase) {
            OnPointer(event, phase);
        });
}

void MouseFollowForHand::OnPointer(const host::PointerEvent& event, host::PointerPhase phase) {
    if (!IsActiveAndEnabled() || !IsPrimary(event.pointerId))
        return;
    pointer_ = event.screenPosition;
    if (phase == host::PointerPhase::Down)
        PrimaryPress();
}

void MouseFollowForHand::PrimaryPress() {
    auto* animator = Node().GetComponentInChildren<host::Animator>(true);
    if (!animator) {
        host::log::Warning("MouseFollowForHand on '{}' has no Animator; '{}' is not played",
                           Node().Name(), kPressAnimation);
        return;
    }
    animator->Play(kPressAnimation);
}

void MouseFollowForHand::Update() {
    if (!pointer_)
        return;
    const host::Camera* camera = host::Camera::Main(Runtime());
    if (!camera)
        return;
    // The pointer's spot on the board's ground plane (y = 0).
    const host::Ray ray = camera->ScreenPointToRay(*pointer_);
    // A ray almost parallel to the ground would make the division below blow up.
    if (std::abs(ray.direction.y) < 1e-6f)
        return;
    // From a height of 10 with a downward slope of -0.5 the distance is 20. A negative one means
    // the plane lies behind the ray, and the node keeps its place.
    const float distance = -ray.origin.y / ray.direction.y;
    if (distance < 0)
        return;
    const host::Vec3 ground = ray.GetPoint(distance);
    Node().SetPosition(ground + host::Vec3(0, yOffset, zOffset));
}

}  // namespace GamePlay::Components
