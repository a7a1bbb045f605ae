/*
 * Holds the arithmetic of a reward fly-in: how many icons, how long each flies, and along which
 * points.
 */
#include "screens/effects/FlyPath.h"

#include <algorithm>

namespace Screens::Effects {

int IconCount(int count, int minIcon, int maxIcon) {
    // std::clamp needs its upper bound to be no lower than its lower one. With minIcon 5 and
    // maxIcon 3 the range becomes 5..5.
    return std::clamp(count, minIcon, std::max(minIcon, maxIcon));
}

float FlightDuration(float duration, float jitter) {
    return std::max(duration + jitter, kShortestFlight);
}

namespace {
host::Vec3 CatmullRom(const host::Vec3& p0, const host::Vec3& p1, const host::Vec3& p2,
                      const host::Vec3& p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    // Gives p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the tangents.
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}
}  // namespace

std::vector<host::Vec3> SampleCurve(const host::Vec3& from, const host::Vec3& middle,
                                    const host::Vec3& to, int samples) {
    // One sample would make the divisor below zero.
    samples = std::max(samples, 2);
    // Mirrored neighbours past the ends.
    const host::Vec3 points[] = {2.0f * from - middle, from, middle, to, 2.0f * to - middle};
    std::vector<host::Vec3> out;
    out.reserve(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        const float u = 2.0f * static_cast<float>(i) / static_cast<float>(samples - 1);
        // Five samples give u = 0, 0.5, 1, 1.5, 2. The last would select segment 2, past the
        // curve, so it is held to segment 1 with t = 1.
        const int segment = std::min(static_cast<int>(u), 1);
        out.push_back(CatmullRom(points[segment], points[segment + 1], points[segment + 2],
                                 points[segment + 3], u - static_cast<float>(segment)));
    }
    out.front() = from;
    out.back() = to;
    return out;
}

}  // namespace Screens::Effects
