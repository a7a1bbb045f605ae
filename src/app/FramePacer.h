#pragma once

#include <chrono>

namespace host {
class Runtime;
}

namespace app {

// The time step of each frame: fixed 1/60 s without sleeping when fast
// (headless runs, tools, tests), else paced to the runtime's target frame
// rate with the real time that passed.
class FramePacer {
  public:
    static constexpr float kFixedStep = 1.0f / 60.0f;

    explicit FramePacer(bool fast);
    // Sleeps off what is left of the frame when not fast; the step to run.
    float Next(const host::Runtime& runtime);

  private:
    using Clock = std::chrono::steady_clock;
    bool fast_;
    Clock::time_point last_;
};

}  // namespace app
