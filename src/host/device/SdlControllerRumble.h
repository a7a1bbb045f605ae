#pragma once

#include <chrono>
#include <memory>

#include "host/device/Haptics.h"

namespace host {

// Rumbles the first connected game controller through SDL. With no
// controller (or no controller support) it does nothing and says so by
// returning false; a controller plugged in later is found on the next call.
class SdlControllerRumble : public HapticOutput {
  public:
    SdlControllerRumble();
    ~SdlControllerRumble() override;
    SdlControllerRumble(const SdlControllerRumble&) = delete;
    SdlControllerRumble& operator=(const SdlControllerRumble&) = delete;

    bool Rumble(float low, float high, std::chrono::milliseconds duration) override;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace host
