/*
 * Gives each frame its time step, measured from one wake-up to the next unless the step is fixed.
 */
#include "app/FramePacer.h"

#include <algorithm>
#include <thread>

#include "host/core/Runtime.h"

namespace app {

FramePacer::FramePacer(bool fast) : fast_(fast), last_(Clock::now()) {}

float FramePacer::Next(const host::Runtime& runtime) {
    if (fast_)
        return kFixedStep;
    const int fps = runtime.TargetFrameRate() > 0 ? runtime.TargetFrameRate() : 60;
    const auto budget = std::chrono::duration<double>(1.0 / fps);
    // Returns at once when the frame overran its budget. At 50 frames per second the budget is 20
    // ms.
    std::this_thread::sleep_until(last_ + std::chrono::duration_cast<Clock::duration>(budget));
    const auto now = Clock::now();
    // A long stall (debugger, suspended laptop) must not fling the tweens.
    const float dt = std::min(std::chrono::duration<float>(now - last_).count(), 0.25f);
    last_ = now;
    return dt;
}

}  // namespace app
