/*
 * Checks that settings files in the resources folder reach the SDK manager and the ad adapters,
 * and that the analytics name tables are consistent. A settings file must be written before its
 * settings are first used; the log test has used them already, so it restarts Nectra to have them
 * read again. The name tests work on constants and need no fixture.
 */
#include <gtest/gtest.h>

#include <set>

#include "SdkFixture.h"
#include "sdk/ads/AdSettings.h"
#include "sdk/tracking/AnalyticsEventNames.h"
#include "sdk/tracking/AnalyticsPropertyNames.h"
#include "sdk/tracking/SdkSettings.h"
#include "vendors/mediation/MediationSimulator.h"

namespace {

using nlohmann::json;
using Tessora::Sdk::AnalyticsEventNames;
using Tessora::Sdk::AnalyticsPropertyNames;

class SdkSettingsTest : public sdktest::SdkTest {
  protected:
    // The type name is the file name: "AdSettings" is written to AdSettings.json in the resources
    // folder that SetUp configured.
    void WriteSettings(const std::string& type, const json& members) {
        temp_.Write("resources/Nectra/Settings/" + type + ".json", members.dump());
    }
};

TEST_F(SdkSettingsTest, ShowLogIsOffUnlessTheSettingsTurnItOn) {
    InstallSimulators(json::object());
    auto* quiet = Tessora::Sdk::SdkManager::Create(*runtime_, services_);
    EXPECT_FALSE(quiet->IsShowLog);
    // The first manager is destroyed, and a frame stepped, before another one is created.
    quiet->Node().Destroy();
    Frames(1);

    Tessora::Nectra::Shutdown();
    WriteSettings("SdkSettings", {{"isShowLog", true}});
    Tessora::Nectra::Initialize(*runtime_);
    EXPECT_TRUE(Tessora::Sdk::SdkManager::Create(*runtime_, services_)->IsShowLog);
}

TEST_F(SdkSettingsTest, TheShowTimeOutComesFromTheAdSettings) {
    WriteSettings("AdSettings", {{"showTimeoutSeconds", 30}, {"debug", true}});
    InstallSimulators(json::object());
    StartSdkLayer();
    // Both adapters are dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(ads_->maxAdapter && ads_->kwaiAdapter);
    // 30 differs from the default of 120, so it can only have come from the file.
    EXPECT_EQ(ads_->maxAdapter->showTimeoutSeconds, 30);
    EXPECT_EQ(ads_->kwaiAdapter->showTimeoutSeconds, 30);
    Seconds(2);
    EXPECT_EQ(sims_->mediation->DebuggerShownCount(), 1) << "debug opens the mediation debugger";
}

// A negative time is not clamped to 0 or taken as it is; the default of 120 stays in force.
TEST_F(SdkSettingsTest, ABadTimeOutKeepsTheDefault) {
    WriteSettings("AdSettings", {{"showTimeoutSeconds", -5}});
    EXPECT_EQ(Tessora::Nectra::GetSettingsOf<Tessora::Ads::AdSettings>().showTimeoutSeconds, 120);
}

TEST(AnalyticsNames, EveryConstantIsItsOwnTextAndTheTablesHoldThemAll) {
    EXPECT_EQ(AnalyticsEventNames::All.size(), 87u);
    EXPECT_EQ(AnalyticsEventNames::All.front(), "rv");
    EXPECT_EQ(AnalyticsEventNames::All.back(), "IAA_UnlockPay");
    // `int` is a C++ keyword, so the constant has a trailing underscore that its text lacks. The
    // next name likewise replaces a hyphen that an identifier can't hold.
    EXPECT_EQ(AnalyticsEventNames::int_, "int");
    EXPECT_EQ(AnalyticsEventNames::guardtool_1_9, "guardtool_1-9");
    EXPECT_EQ(AnalyticsEventNames::MaxTrack, "MaxTrack");
    EXPECT_EQ(AnalyticsPropertyNames::All.size(), 30u);
    EXPECT_EQ(AnalyticsPropertyNames::All.back(), "tx_step");
    // A set drops duplicates, so equal sizes mean that no two events share a text.
    const std::set<std::string_view> unique(AnalyticsEventNames::All.begin(),
                                            AnalyticsEventNames::All.end());
    EXPECT_EQ(unique.size(), AnalyticsEventNames::All.size());
}

TEST(AnalyticsNames, TheMilestoneTokensAreSixLowerCaseLettersOrDigits) {
    const auto tokens = AnalyticsEventNames::AdjustMilestoneTokens();
    ASSERT_EQ(tokens.size(), 5u);
    for (const auto token : tokens) {
        EXPECT_EQ(token.size(), 6u) << token;
        for (const char c : token)
            EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << token;
    }
    EXPECT_EQ(AnalyticsEventNames::AdjustMilestoneToken(5), tokens[0]);
    EXPECT_EQ(AnalyticsEventNames::AdjustMilestoneToken(15), tokens[4]);
    // Only exact milestone amounts have a token: 6 gives an empty text, not the token of 5.
    for (int amount : {0, 4, 6, 9, 11, 13, 16})
        EXPECT_EQ(AnalyticsEventNames::AdjustMilestoneToken(amount), "") << amount;
}

}  // namespace
