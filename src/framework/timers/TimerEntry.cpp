/*
 * Advances one timer entry: first its delay, then either a call per tick or calls by interval,
 * with callbacks run last so that a throwing one leaves the counters updated.
 */
#include "framework/timers/TimerEntry.h"

#include <algorithm>
#include <cmath>

namespace Tessora::Timers {

int RoundHalfEven(float value) {
    const double v = value;
    const double floor = std::floor(v);
    const double diff = v - floor;
    double result = floor;
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(floor, 2.0) != 0))
        result = floor + 1;
    return static_cast<int>(result);
}

void TimerEntry::Tick(float delta) {
    if (done)
        return;
    elapsed += delta;
    if (delay >= 0) {
        if (elapsed > delay) {
            // The delay time also counts toward the first interval.
            delay = -1;
            remaining -= 1;
            done = remaining == 0;
            if (intCallback)
                intCallback(0);
        }
        return;
    }
    if (elapsed <= interval)
        return;
    if (interval < 0) {
        const float passed = elapsed;
        remaining -= 1;
        elapsed = 0;
        done = remaining == 0;
        if (floatCallback)
            floatCallback(passed);
        return;
    }
    // A long frame is caught up in one call: with interval 1, elapsed 2.6 and 5 remaining, n is 3,
    // 2 remain and elapsed becomes -0.4, which lengthens the next wait.
    int n = RoundHalfEven(elapsed / interval);
    if (remaining >= 1) {
        n = std::min(n, static_cast<int>(remaining));
        remaining -= n;
        done = remaining == 0;
    }
    elapsed -= interval * static_cast<float>(n);
    if (intCallback)
        intCallback(n);
}

}  // namespace Tessora::Timers
