#pragma once

#include "host/core/Math.h"

namespace host {

// A half line. Producers (cameras) hand out a unit direction so that ray
// parameters are world distances; consumers that care normalise anyway.
struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};

    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace host
