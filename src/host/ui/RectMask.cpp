/*
 * Finds a mask's clip by moving the corners of its node's rect to the screen and bounding them,
 * and combines clips by intersection; a missing outer clip sets no limit.
 */
#include "host/ui/RectMask.h"

#include <algorithm>

#include "host/core/Node.h"
#include "host/ui/RectTransform.h"

namespace host {

Rect RectMask::ScreenRect() const {
    const Rect local = NodeRect(Node());
    const Mat4& m = Node().LocalToWorld();
    Vec2 lo{0, 0}, hi{0, 0};
    bool first = true;
    for (const Vec2 corner : {local.Min(), Vec2(local.x, local.y + local.height), local.Max(),
                              Vec2(local.x + local.width, local.y)}) {
        const Vec2 p(m * Vec4(corner, 0, 1));
        // The first corner replaces the zero start values, which would otherwise stretch the
        // bounds to the screen's origin.
        lo = first ? p : glm::min(lo, p);
        hi = first ? p : glm::max(hi, p);
        first = false;
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect Intersect(const Rect& a, const Rect& b) {
    const Vec2 lo = glm::max(a.Min(), b.Min());
    const Vec2 hi = glm::min(a.Max(), b.Max());
    // Rects that only touch count as a miss, and the width and height never come out negative.
    if (hi.x <= lo.x || hi.y <= lo.y)
        return {lo.x, lo.y, 0, 0};
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect ClipBy(const std::optional<Rect>& outer, const Rect& inner) {
    return outer ? Intersect(*outer, inner) : inner;
}

}  // namespace host
