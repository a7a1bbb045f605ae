#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "config/CfgFixture.h"
#include "config/I18NManager.h"
#include "config/LanguageDataLoader.h"
#include "config/LanguageFont.h"
#include "config/RegisterComponents.h"
#include "framework/core/Nectra.h"
#include "framework/data/PlayerData.h"
#include "host/core/Runtime.h"
#include "host/device/Preferences.h"
#include "host/render/HostComponents.h"
#include "host/scene/Template.h"

namespace cfgtest {

// The config tests' framework with the localisation wired as the game wires
// it: the texts are refilled whenever EventOnUpdateCfg is published, player
// values are kept in memory, and templates know the localisation components.
class LocalizationTest : public CfgTest {
  protected:
    void SetUp() override {
        CfgTest::SetUp();
        Tessora::Cfg::I18NManager::ResetForTests();
        Tessora::Cfg::LanguageFontCache::Clear();
        Tessora::Data::PlayerData::SetPreferences(&preferences_);
        host::RegisterHostComponents(runtime_->Templates().Registry());
        Tessora::Cfg::RegisterConfigComponents(runtime_->Templates().Registry());
        fill_ = Tessora::Nectra::Listen(Tessora::Cfg::I18NManager::EventOnUpdateCfg,
                                        [this](const Tessora::EventData&) {
                                            ++fills_;
                                            Tessora::Cfg::LanguageDataLoader::InitLanguageData();
                                        });
    }
    void TearDown() override {
        fill_.Reset();
        runtime_->Shutdown();
        Tessora::Data::PlayerData::SetPreferences(nullptr);
        Tessora::Cfg::I18NManager::ResetForTests();
        Tessora::Cfg::LanguageFontCache::Clear();
        CfgTest::TearDown();
    }

    // Runs frames until `task` is done (at most `frames`); true when it is.
    bool Finish(host::Task<void>& task, int frames = 5) {
        for (int i = 0; i < frames && !task.IsCompleted(); ++i)
            runtime_->Step(1.0f / 60);
        if (!task.IsCompleted())
            return false;
        task.Result();
        return true;
    }

    // Builds a node tree from template JSON, as a page would be.
    host::Node* Build(const std::string& json) {
        auto ref = runtime_->Templates().FromJson("Tests/Localized", nlohmann::json::parse(json));
        return runtime_->Templates().Instantiate(ref);
    }

    // Writes resources/<relative>.
    void WriteResource(const std::filesystem::path& relative, const std::string& text) {
        const auto path = Resources() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    host::MemoryPreferences preferences_;
    host::Subscription fill_;
    int fills_ = 0;
};

}  // namespace cfgtest
