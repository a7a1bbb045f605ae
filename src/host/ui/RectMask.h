#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/core/Component.h"
#include "host/ui/Rect.h"

namespace host {

// Clips everything drawn below its node (its own graphics included) to the
// node's rect, and lets no pointer reach what is clipped away: the viewport
// of a scroll view. Masks nest by intersection. The clip is the rect's
// screen-aligned bounds, so a rotated mask clips to its bounding box.
class RectMask : public Component {
  public:
    static constexpr std::string_view kTypeName = "RectMask";

    std::string TypeName() const override { return std::string(kTypeName); }

    // The node's rect in screen pixels (origin bottom-left).
    Rect ScreenRect() const;
};

// The overlap of two rects; an empty rect (zero size) when they miss.
Rect Intersect(const Rect& a, const Rect& b);
// `inner` clipped by an optional outer clip.
Rect ClipBy(const std::optional<Rect>& outer, const Rect& inner);

}  // namespace host
