#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/Runtime.h"
#include "vendors/Sdks.h"
#include "vendors/Simulators.h"
#include "vendors/sim/AdScenario.h"

namespace vendors_testing {

// A headless runtime on a manual clock; frames of 1/60 s.
class VendorsTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60;

    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame)
            runtime.Step(kFrame);
    }
    void Frame() { runtime.Step(kFrame); }

    static vendors::sim::AdScenario Scenario() { return vendors::sim::AdScenario::Defaults(); }

    host::Runtime runtime;
};

// What a callback list heard, one text per call.
using Journal = std::vector<std::string>;

}  // namespace vendors_testing
