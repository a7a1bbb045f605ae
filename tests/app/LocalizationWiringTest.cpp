/*
 * Starts a game session over the shipped resources and checks that the stored country selects the
 * language of the tips. The paths and the I18NManager are shared by the whole process, so SetUp
 * configures or resets them before Start builds a session, and TearDown clears them again. Without
 * that, one test's language could leak into the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Game.h"
#include "app/GameSession.h"
#include "common/TempDir.h"
#include "config/CfgManager.h"
#include "config/CfgTables.h"
#include "config/I18NManager.h"
#include "framework/data/PlayerData.h"
#include "framework/page/TipPages.h"
#include "host/core/Runtime.h"
#include "host/device/Paths.h"
#include "host/device/Preferences.h"

namespace {

using Tessora::Cfg::I18NManager;
using Tessora::Cfg::LanguageType;

// Serves both as the key looked up in the table and as the English text expected back.
constexpr const char* kAdTip = "Ads loading failed, Please try again later.";

// A game session over the shipped resources, started and run a few frames.
class LocalizationWiringTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::Paths::Configure(data_.Path(), app::ResourcesRoot());
        I18NManager::ResetForTests();
    }
    void TearDown() override {
        // The session goes first, while the language state and paths it ran with are still in
        // place.
        session_.reset();
        I18NManager::ResetForTests();
        host::Paths::ResetForTests();
    }

    // Passing std::nullopt leaves the country out of the preferences, as on a first run.
    void Start(std::optional<std::string> country) {
        app::SessionSettings settings;
        settings.resourcesRoot = app::ResourcesRoot();
        settings.seed = 1;
        settings.preferences = std::make_unique<host::MemoryPreferences>();
        settings.country = std::move(country);
        session_ = std::make_unique<app::GameSession>(std::move(settings));
        session_->Start();
        // Three frames are 0.05 s of game time; the language tables must have finished loading by
        // then, which LoadingCount checks.
        for (int frame = 0; frame < 3; ++frame)
            session_->Runtime().Step(1.0f / 60);
    }

    testing_support::TempDir data_{"l10n-wiring"};
    std::unique_ptr<app::GameSession> session_;
};

TEST_F(LocalizationWiringTest, TheGameStartsInTheStoredCountrysLanguage) {
    Start("BR");
    EXPECT_EQ(session_->Preferences().GetString(Tessora::Data::PlayerData::kCountry), "BR");
    EXPECT_EQ(I18NManager::Current(), LanguageType::BR);
    EXPECT_EQ(I18NManager::LoadingCount(), 0);

    // The toasts read their texts from the shipped table's Portuguese column.
    const auto table = Tessora::Cfg::GetCfg<Tessora::Cfg::I18NCfg>();
    ASSERT_NE(table, nullptr);
    std::string portuguese;
    for (const auto& row : table->GetEntryList())
        if (row && row->_mKey == kAdTip)
            portuguese = row->_mBr;
    // An empty text means that no row had the key or its column was blank, and the comparison
    // below would prove nothing.
    ASSERT_FALSE(portuguese.empty());
    EXPECT_EQ(Tessora::Page::TipService::Instance().Localize(kAdTip), portuguese);
}

TEST_F(LocalizationWiringTest, WithNoStoredCountryTheGameIsInEnglish) {
    Start(std::nullopt);
    EXPECT_FALSE(session_->Preferences().HasKey(Tessora::Data::PlayerData::kCountry));
    EXPECT_EQ(I18NManager::Current(), LanguageType::US);
    EXPECT_EQ(Tessora::Page::TipService::Instance().Localize(kAdTip), kAdTip);
}

}  // namespace
