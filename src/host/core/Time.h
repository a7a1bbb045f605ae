#pragma once

#include <cstdint>

namespace host {

// Frame clock. Scaled values follow timeScale; unscaled ones are real frame
// time. Times are in seconds since the runtime started.
struct Time {
    double time = 0;
    double unscaledTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    int64_t frameCount = 0;
    double realtimeSinceStartup = 0;
};

}  // namespace host
