#pragma once

#include <cstdint>
#include <functional>

namespace Tessora::Timers {

// One timer of a group. The group owns it; callers may keep the shared
// handle to cancel it.
struct TimerEntry {
    float elapsed = 0;
    int32_t remaining = 0;  // 0: finished; negative: unlimited
    std::function<void(int)> intCallback;
    std::function<void(float)> floatCallback;
    float interval = 0;  // -1: a per-frame timer
    float delay = -1;    // -1: no delay pending
    bool done = false;

    // Advances by `delta` seconds, firing the callback when due.
    void Tick(float delta);
};

// Round half to even, as the interval count rule asks (1.5 -> 2, 2.5 -> 2).
int RoundHalfEven(float value);

}  // namespace Tessora::Timers
