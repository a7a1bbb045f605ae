#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/TempDir.h"
#include "framework/core/Nectra.h"
#include "host/core/Runtime.h"
#include "host/device/Paths.h"

namespace fwtest {

// A headless runtime with the framework started on it, and private folders
// for the persistent data and the built-in resources.
class FrameworkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = temp_.Path();
        std::filesystem::create_directories(root_ / "resources");
        host::Paths::Configure(root_ / "data", root_ / "resources");
        runtime_ = std::make_unique<host::Runtime>();
        if (StartFramework())
            Tessora::Nectra::Initialize(*runtime_);
    }

    void TearDown() override {
        Tessora::Nectra::Shutdown();
        runtime_.reset();
        host::Paths::ResetForTests();
    }

    virtual bool StartFramework() const { return true; }

    // Runs `frames` frames of `dt` seconds each.
    void Frames(int frames, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i)
            runtime_->Step(dt);
    }

    testing_support::TempDir temp_{"fw"};
    std::filesystem::path root_;
    std::unique_ptr<host::Runtime> runtime_;
};

}  // namespace fwtest
