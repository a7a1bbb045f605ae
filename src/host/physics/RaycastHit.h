#pragma once

#include "host/core/Math.h"

namespace host {

class BoxCollider;

// Where a ray met a collider. The collider pointer is good for the frame it
// was taken in; keep a Weak<BoxCollider> to hold on to it longer.
struct RaycastHit {
    BoxCollider* collider = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};  // unit, world space, facing the ray's origin
    float distance = 0;    // from the ray's origin, world units
};

}  // namespace host
