/*
 * Scrolls content vertically by changing its anchored position. The offset is not stored but
 * measured from the layout whenever it is needed, and drags, wheel steps, coasting and direct
 * setting all go through MoveBy, which holds it in range. Drag events move the content at once and
 * add up the distance; LateUpdate turns that sum into a speed and, once the drag has ended, coasts
 * with it. A drag counts only after OnBeginDrag.
 */
#include "host/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/scene/Template.h"
#include "host/ui/Rect.h"
#include "host/ui/RectTransform.h"

namespace host {

namespace {
// Slower than this, coasting stops.
constexpr float kRestSpeed = 1.0f;
// How fast the measured drag speed follows the latest frame.
constexpr float kVelocityFollow = 10.0f;
}  // namespace

void ScrollRect::ReadFields(FieldReader& reader) {
    reader.ReadComponent("content", content);
    reader.ReadComponent("viewport", viewport);
    reader.Read("inertia", inertia);
    reader.Read("decelerationRate", decelerationRate);
    reader.Read("scrollSensitivity", scrollSensitivity);
}

RectTransform* ScrollRect::View() const {
    // Can still be null, when no viewport is set and this node has no RectTransform, so callers
    // check it.
    return viewport ? viewport : Node().GetComponent<RectTransform>();
}

// On false, top and bottom are left untouched.
bool ScrollRect::ContentExtent(float& top, float& bottom) const {
    const RectTransform* view = View();
    if (!content || !view)
        return false;
    const host::Node& viewNode = view->Node();
    if (content->Node().Parent() == &viewNode) {
        // From the layout values, which hold before the first layout too.
        const Rect rect = content->LocalRect();
        const float position = content->AnchorReference().y + content->AnchoredPosition().y;
        const float scale = content->Node().LocalScale().y;
        // Taking the larger and the smaller of the two edges keeps top above bottom when a
        // negative scale flips the content.
        top = position + std::max(rect.Max().y * scale, rect.y * scale);
        bottom = position + std::min(rect.Max().y * scale, rect.y * scale);
        return true;
    }
    // Content that is not a direct child of the viewport is measured through world space, corner
    // by corner.
    const auto corners = content->WorldCorners();
    top = bottom = viewNode.InverseTransformPoint(corners[0]).y;
    for (const Vec3& corner : corners) {
        const float y = viewNode.InverseTransformPoint(corner).y;
        top = std::max(top, y);
        bottom = std::min(bottom, y);
    }
    return true;
}

float ScrollRect::ScrollOffset() const {
    float top = 0, bottom = 0;
    if (!ContentExtent(top, bottom))
        return 0;
    // Content whose top is at 250 in a viewport whose top is at 200 is scrolled by 50.
    return top - View()->LocalRect().Max().y;
}

float ScrollRect::MaxOffset() const {
    float top = 0, bottom = 0;
    if (!ContentExtent(top, bottom))
        return 0;
    // Content 900 tall in a viewport of 600 can scroll by 300.
    return std::max(0.0f, (top - bottom) - View()->LocalRect().height);
}

void ScrollRect::MoveBy(float change) {
    if (!content || !View())
        return;
    const float now = ScrollOffset();
    // Clamps the resulting offset, not the change, so even a change of 0 corrects an offset out of
    // range: at 300 with a maximum of 200 the content moves by -100.
    const float wanted = std::clamp(now + change, 0.0f, MaxOffset());
    if (wanted == now)
        return;
    // The change is along the viewport's up; the content moves in its parent's space.
    const host::Node& viewNode = View()->Node();
    // Subtracting the transformed origin removes the translation, leaving a pure direction and
    // length. The step into the parent's space below does the same.
    const Vec3 worldStep =
        viewNode.TransformPoint({0, wanted - now, 0}) - viewNode.TransformPoint({0, 0, 0});
    const host::Node* parent = content->Node().Parent();
    const Vec3 localStep =
        parent ? parent->InverseTransformPoint(worldStep) - parent->InverseTransformPoint({0, 0, 0})
               : worldStep;
    content->SetAnchoredPosition(content->AnchoredPosition() + Vec2(localStep));
}

void ScrollRect::SetScrollOffset(float offset) {
    velocity_ = 0;
    MoveBy(offset - ScrollOffset());
}

float ScrollRect::VerticalNormalizedPosition() const {
    const float range = MaxOffset();
    // Offset 50 of a range of 200 gives 0.75. The test for a range above 0 also avoids dividing by
    // zero.
    return range > 0 ? 1.0f - std::clamp(ScrollOffset() / range, 0.0f, 1.0f) : 1.0f;
}

void ScrollRect::SetVerticalNormalizedPosition(float position) {
    SetScrollOffset((1.0f - std::clamp(position, 0.0f, 1.0f)) * MaxOffset());
}

float ScrollRect::ToViewUnits(Vec2 screenDelta) const {
    const RectTransform* view = View();
    if (!view)
        return 0;
    // Screen-space UI: world units are screen pixels.
    const host::Node& viewNode = view->Node();
    return (viewNode.InverseTransformPoint(Vec3(screenDelta, 0)) -
            viewNode.InverseTransformPoint({0, 0, 0}))
        .y;
}

void ScrollRect::OnBeginDrag(const PointerEvent&) {
    dragging_ = true;
    velocity_ = 0;
    draggedThisFrame_ = 0;
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    // Ignores the rest of a drag that OnDisable has cut off, until a new one begins.
    if (!dragging_)
        return;
    const float change = ToViewUnits(e.delta);
    // Counts the pointer's full movement, including what MoveBy holds back at an end.
    draggedThisFrame_ += change;
    MoveBy(change);
}

void ScrollRect::OnEndDrag(const PointerEvent&) {
    dragging_ = false;
    // With inertia the last measured speed is kept, and LateUpdate coasts from it.
    if (!inertia)
        velocity_ = 0;
}

void ScrollRect::OnScroll(const PointerEvent& e) {
    velocity_ = 0;
    // The wheel turned away from the user shows what is above.
    MoveBy(-e.delta.y * scrollSensitivity);
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = 0;
    draggedThisFrame_ = 0;
}

void ScrollRect::LateUpdate() {
    const float dt = Runtime().Time().unscaledDeltaTime;
    if (dt <= 0)
        return;
    if (dragging_) {
        const float measured = draggedThisFrame_ / dt;
        // Moves the speed part of the way to the latest measurement: from 0 towards 500 over 0.02
        // seconds gives 100. The cap of 1 prevents overshoot on long frames. A pointer held still
        // measures 0, so the speed dies away before release.
        velocity_ += (measured - velocity_) * std::min(1.0f, dt * kVelocityFollow);
        draggedThisFrame_ = 0;
        return;
    }
    // Content that shrank (or a viewport that grew) leaves no gap at an end.
    MoveBy(0);
    if (velocity_ == 0)
        return;
    const float before = ScrollOffset();
    MoveBy(velocity_ * dt);
    const float after = ScrollOffset();
    // Raising the rate to the power of dt makes the slowdown independent of the frame rate: two
    // steps of half a second leave the same share as one of a whole second.
    velocity_ *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
    // Held at an end, or slow enough to call it still.
    if (std::fabs(velocity_) < kRestSpeed || std::fabs(after - before) < 1e-4f)
        velocity_ = 0;
}

}  // namespace host
