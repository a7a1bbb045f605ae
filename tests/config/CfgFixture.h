/*
 * Gives config tests a running framework over a private resource folder. SetUp points the paths
 * there and starts the runtime, a test writes its JSON tables, and the manager then reads them on
 * request.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/TempDir.h"
#include "config/CfgManager.h"
#include "framework/core/Nectra.h"
#include "host/core/Runtime.h"
#include "host/device/Paths.h"

namespace cfgtest {

// The framework started on a headless runtime, with the config manager
// registered and private built-in resources the test writes tables into.
class CfgTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = temp_.Path();
        std::filesystem::create_directories(Resources() / "Nectra" / "Cfgs");
        host::Paths::Configure(root_ / "data", Resources());
        runtime_ = std::make_unique<host::Runtime>();
        // The factory has to be registered before Initialize, which creates the manager. TearDown
        // removes it again so that later tests do not inherit it.
        Tessora::Cfg::CfgManager::RegisterWithFacade();
        Tessora::Nectra::Initialize(*runtime_);
    }

    void TearDown() override {
        Tessora::Nectra::Shutdown();
        Tessora::Nectra::SetConfigManagerFactory({});
        runtime_.reset();
        host::Paths::ResetForTests();
    }

    // Valid only once SetUp has assigned root_; before that it yields a relative path.
    virtual std::filesystem::path Resources() const { return root_ / "resources"; }

    // Writes resources/Nectra/Cfgs/<name>.json.
    void WriteTable(const std::string& name, const std::string& text) {
        std::ofstream(Resources() / "Nectra" / "Cfgs" / (name + ".json")) << text;
    }

    Tessora::Cfg::CfgManager& Manager() { return *Tessora::Cfg::CfgManager::Instance(); }

    testing_support::TempDir temp_{"cfg"};
    std::filesystem::path root_;
    std::unique_ptr<host::Runtime> runtime_;
};

}  // namespace cfgtest
