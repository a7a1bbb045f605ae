#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "framework/core/Nectra.h"
#include "host/core/Runtime.h"
#include "host/device/Paths.h"

namespace fwtest {

// A headless runtime with the framework started on it, and private folders
// for the persistent data and the built-in resources.
class FrameworkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() /
                ("parklane_fw_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" +
                 info->name());
        std::filesystem::remove_all(root_);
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
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    virtual bool StartFramework() const { return true; }

    // Runs `frames` frames of `dt` seconds each.
    void Frames(int frames, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i)
            runtime_->Step(dt);
    }

    std::filesystem::path root_;
    std::unique_ptr<host::Runtime> runtime_;
};

}  // namespace fwtest
