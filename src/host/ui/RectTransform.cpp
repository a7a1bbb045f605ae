/*
 * Turns anchors, pivot and size into rects and keeps a node's local position in step with its
 * anchored position. Rects resolve up the tree: LocalRect needs the parent's rect, and NodeRect
 * climbs until a root canvas or a missing parent ends it. lastReference_ remembers the anchor
 * reference of the last placement; while it is unset, the local position itself counts as the
 * anchored one.
 */
#include "host/ui/RectTransform.h"

#include <cmath>

#include "host/core/Node.h"
#include "host/scene/Template.h"
#include "host/ui/Canvas.h"

namespace host {

void RectTransform::ReadFields(FieldReader& reader) {
    reader.Read("anchorMin", anchorMin);
    reader.Read("anchorMax", anchorMax);
    reader.Read("pivot", pivot);
    reader.Read("sizeDelta", sizeDelta);
    if (reader.Has("anchoredPosition")) {
        Vec2 position{0, 0};
        reader.Read("anchoredPosition", position);
        // Not placed yet, because the reference point depends on the parent's rect; ApplyLayout
        // does it later.
        pendingAnchored_ = position;
    }
}

Rect RectTransform::ParentRect() const {
    const host::Node* parent = Node().Parent();
    return parent ? NodeRect(*parent) : Rect{};
}

Rect RectTransform::LocalRect() const {
    const Rect parent = ParentRect();
    const Vec2 lo = parent.Min() + anchorMin * parent.Size();
    const Vec2 hi = parent.Min() + anchorMax * parent.Size();
    // With a parent 800 wide, anchors at 0 and 1 and a sizeDelta of -40, the width is 760, and a
    // pivot of 0.5 puts the left edge at -380.
    const Vec2 size = (hi - lo) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference() const {
    const Rect parent = ParentRect();
    const Vec2 lo = parent.Min() + anchorMin * parent.Size();
    const Vec2 hi = parent.Min() + anchorMax * parent.Size();
    // The pivot picks the point between the anchors: anchors 0 and 1 over a parent from -400 to
    // 400 with pivot 0.25 give -200.
    return lo + (hi - lo) * pivot;
}

Vec2 RectTransform::AnchoredPosition() const {
    if (pendingAnchored_)
        return *pendingAnchored_;
    // Until the first layout the local position stands for the anchored one.
    if (!lastReference_)
        return Vec2(Node().LocalPosition());
    return Vec2(Node().LocalPosition()) - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    // A pending position left here would go on hiding the new one in AnchoredPosition. ApplyLayout
    // can still pass the pending value in, as its argument is worked out before this reset.
    pendingAnchored_.reset();
    const Vec2 reference = AnchorReference();
    const Vec3 local = Node().LocalPosition();
    Node().SetLocalPosition({reference + position, local.z});
    lastReference_ = reference;
}

void RectTransform::ApplyLayout() {
    if (pendingAnchored_ || !lastReference_) {
        SetAnchoredPosition(AnchoredPosition());
        return;
    }
    const Vec2 reference = AnchorReference();
    if (lastReference_ && *lastReference_ != reference) {
        const Vec3 local = Node().LocalPosition();
        // Shifts by the reference's change only, so moves made through the local position survive.
        // If the reference goes from 0 to 50, a node at 20 goes to 70 and its anchored position
        // stays 20.
        Node().SetLocalPosition(local + Vec3(reference - *lastReference_, 0));
    }
    lastReference_ = reference;
}

std::array<Vec3, 4> RectTransform::WorldCorners() const {
    const Rect r = LocalRect();
    const Mat4& m = Node().LocalToWorld();
    auto at = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0, 1)); };
    return {at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height),
            at(r.x + r.width, r.y)};
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    return RectContainsScreenPoint(Node(), LocalRect(), screen);
}

Rect NodeRect(const Node& node) {
    // An enabled root canvas wins over a RectTransform on the same node.
    if (const Canvas* canvas = node.GetComponent<Canvas>();
        canvas && canvas->Enabled() && canvas->IsRootCanvas()) {
        return canvas->RootRect();
    }
    if (const RectTransform* rect = node.GetComponent<RectTransform>())
        return rect->LocalRect();
    const Node* parent = node.Parent();
    if (!parent)
        return {};
    // A plain node inside the UI covers its parent's rect where it stands.
    const Rect outer = NodeRect(*parent);
    // Only the node's position is undone, not its rotation or scale: a parent rect starting at
    // -400 starts at -500 for a node at 100.
    const Vec2 offset(node.LocalPosition());
    return {outer.x - offset.x, outer.y - offset.y, outer.width, outer.height};
}

bool RectContainsScreenPoint(const Node& node, const Rect& rect, Vec2 screen) {
    // UI lives in the screen plane; invert the 2D part of the node's transform.
    const Mat4& m = node.LocalToWorld();
    // The matrix is indexed by column first, so b is what local y adds to screen x.
    const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f)
        return false;  // scaled to nothing: nothing to hit
    const Vec2 rel = screen - Vec2(m[3][0], m[3][1]);
    // The inverse of the 2 by 2 part: with scale 2 and the node at 100, screen 140 becomes local
    // 20.
    const Vec2 local{(d * rel.x - b * rel.y) / det, (-c * rel.x + a * rel.y) / det};
    return rect.Contains(local);
}

}  // namespace host
