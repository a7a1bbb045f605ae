#pragma once

#include <vector>

#include "host/core/Math.h"

// The choices of a reward fly-in, as plain functions.
namespace Screens::Effects {

// No flight is quicker than this, whatever the jitter.
inline constexpr float kShortestFlight = 0.5f;

// The icons one burst flies: the asked count held to minIcon..maxIcon (a
// maximum below the minimum counts as the minimum).
int IconCount(int count, int minIcon, int maxIcon);

// One flight's time: the nominal time plus its jitter, never below kShortestFlight.
float FlightDuration(float duration, float jitter);

// A smooth curve through `from`, `middle` and `to` (Catmull-Rom, leaving and
// arriving along its end segments), as `samples` points from `from` to `to`
// inclusive. Fewer than two samples still give both ends.
std::vector<host::Vec3> SampleCurve(const host::Vec3& from, const host::Vec3& middle,
                                    const host::Vec3& to, int samples);

}  // namespace Screens::Effects
