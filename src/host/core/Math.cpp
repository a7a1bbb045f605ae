/*
 * Converts between Euler angles in degrees and quaternions, both ways in the order y * x * z;
 * angles read back below zero are raised by a full turn, so -90 becomes 270.
 */
#include "host/core/Math.h"

#include <algorithm>
#include <cmath>

namespace host {

Quat QuatFromEuler(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat qx = glm::angleAxis(r.x, kRight);
    const Quat qy = glm::angleAxis(r.y, kUp);
    const Quat qz = glm::angleAxis(r.z, kForward);
    return qy * qx * qz;
}

Vec3 EulerFromQuat(const Quat& q) {
    // Inverse of QuatFromEuler (y * x * z) through the rotation matrix.
    const glm::mat3 m = glm::mat3_cast(q);
    const float sx = -m[2][1];
    const float x = std::asin(std::clamp(sx, -1.0f, 1.0f));
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x near 90 or -90 degrees, y and z turn about the same axis, so z is set to 0 and y
        // takes the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    Vec3 degrees = glm::degrees(Vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        if (degrees[i] < 0)
            degrees[i] += 360.0f;
    }
    return degrees;
}

}  // namespace host
