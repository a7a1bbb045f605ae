#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/ui/Rect.h"

namespace host {

// The layout of a UI node inside its parent's rectangle, as the usual engines
// have it: the anchors pick a point or a stretch of the parent's rect, the
// size adds to that stretch, and the anchored position places the pivot
// relative to the anchors' reference point.
//
// The node's local position is the pivot's place in the parent (relative to
// the parent's pivot), so position tweens on UI nodes and the anchored
// position are two views of one value. The UI system keeps the anchored
// position when the parent's rect changes (a window resize). Before its first
// layout a node's local position is taken as its anchored position, so code
// that places a fresh node (a toast starting below the screen) is honoured.
class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

    static constexpr std::string_view kTypeName = "RectTransform";

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(FieldReader& reader) override;

    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 position);

    // This node's rect in its own space, relative to its pivot.
    Rect LocalRect() const;
    Vec2 RectSize() const { return LocalRect().Size(); }
    // The parent's rect in the parent's space (a zero rect outside any canvas).
    Rect ParentRect() const;
    // Where the anchored position is measured from, in the parent's space.
    Vec2 AnchorReference() const;

    // World corners: bottom-left, top-left, top-right, bottom-right. For a
    // screen canvas the world is the screen in pixels, origin bottom-left.
    std::array<Vec3, 4> WorldCorners() const;
    // Whether a screen point falls inside the rect, through the node's
    // rotation and scale.
    bool ContainsScreenPoint(Vec2 screen) const;

    // Run by the UI system each frame, parents first: moves the node with its
    // anchors so the anchored position stays what it was.
    void ApplyLayout();

  private:
    std::optional<Vec2> pendingAnchored_;  // from a template, placed at first layout
    std::optional<Vec2> lastReference_;
};

// The rect a node lays its children out in, in the node's own space: a root
// canvas gives the screen, a rect transform its rect, and any other node
// passes its parent's rect through.
Rect NodeRect(const Node& node);

// Whether a screen point is inside `rect` (in `node`'s space) once the node's
// world transform is applied.
bool RectContainsScreenPoint(const Node& node, const Rect& rect, Vec2 screen);

}  // namespace host
