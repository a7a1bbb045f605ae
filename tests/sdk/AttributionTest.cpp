/*
 * Drives the SDK layer over simulated vendors and checks what becomes of the network name that the
 * attribution simulator reports. In the fixture tests a scenario is installed, the layer is
 * started, frames are stepped by hand, and the outcome is read from the preferences, the analytics
 * journal and a counter of media changes. Name classification is checked alone, with no runtime.
 * The last test creates the manager without starting it, to see what happens to events tracked
 * before analytics exist.
 */
#include <gtest/gtest.h>

#include "SdkFixture.h"
#include "framework/core/EventNames.h"
#include "sdk/tracking/AnalyticsService.h"
#include "sdk/tracking/AttributionService.h"
#include "vendors/attribution/AttributionSimulator.h"

namespace {

using nlohmann::json;
using Tessora::Sdk::AttributionService;
using Tessora::Sdk::TrafficKind;

// The zero fill rates keep ads from loading, so they add nothing to the attribution results. The
// answer is delayed by 1 second, which is why the tests step 3 seconds (30 frames of 0.1) before
// they read it.
json WithNetwork(const std::string& network) {
    return {{"mediation", {{"rewarded", {{"fillRate", 0}}}, {"interstitial", {{"fillRate", 0}}}}},
            {"kwai", {{"rewarded", {{"fillRate", 0}}}, {"interstitial", {{"fillRate", 0}}}}},
            {"attribution",
             {{"delaySeconds", 1},
              {"network", network},
              {"campaign", "spring"},
              {"adgroup", "group-a"},
              {"creative", "video-3"},
              {"trackerToken", "tk12ab"}}}};
}

class AttributionTest : public sdktest::SdkTest {
  protected:
    void StartWith(const std::string& network) {
        InstallSimulators(WithNetwork(network));
        // Listening begins before the layer starts, so a media change raised during the start
        // would be counted as well.
        sub_ = Tessora::Nectra::Listen(Tessora::EventNames::EventOnMediaChange,
                                       [this](const Tessora::EventData&) { ++mediaChanges_; });
        StartSdkLayer();
    }
    // The fallback text tells a key that was never stored from one stored as an empty string.
    std::string Text(std::string_view key) const { return prefs_.GetString(key, "<absent>"); }

    // Held as a member because the callback captures `this`. It is destroyed with the fixture,
    // after TearDown has already shut Nectra down.
    host::Subscription sub_;
    int mediaChanges_ = 0;
};

TEST_F(AttributionTest, AnOrganicInstallIsStoredAsOrganicAndThePollGoesOn) {
    StartWith("Organic");
    EXPECT_TRUE(AttributionService::Instance()->IsPolling());
    Seconds(3);
    // The network name is stored in lower case, while campaign, ad group and creative keep the
    // text they came with.
    EXPECT_EQ(Text("zel_mediasource"), "organic");
    EXPECT_EQ(Text("zel_Campaign"), "spring");
    EXPECT_EQ(Text("zel_adgroup_name"), "group-a");
    EXPECT_EQ(Text("zel_creative_name"), "video-3");
    EXPECT_NE(Text("_adjustAdid"), "<absent>");
    EXPECT_EQ(mediaChanges_, 0);
    EXPECT_TRUE(AttributionService::Instance()->IsPolling());
    // HasKey shows that the paid-traffic keys were not written at all; reading them with a default
    // of 0 could not tell that from a stored 0.
    EXPECT_FALSE(prefs_.HasKey("zel_newtxui"));
    EXPECT_FALSE(prefs_.HasKey("KivRewardOpen"));
    EXPECT_TRUE(Tracked("IAP_to_IAA").empty());
    EXPECT_EQ(Tracked("AdjustChannel").size(), 1u) << "the stored attribution is reported once";
}

TEST_F(AttributionTest, AnAppLovinInstallIsPaidTrafficAndMovesToTheNewCashScreen) {
    StartWith("AppLovin Ads");
    Seconds(3);
    EXPECT_EQ(Text("zel_mediasource"), "applovin ads");
    EXPECT_EQ(prefs_.GetInt("zel_newtxui", 0), 1);
    // The default is the opposite of the expected value, so a missing key reads as 1 and fails.
    EXPECT_EQ(prefs_.GetInt("zel_nuatural", 1), 0);
    EXPECT_EQ(prefs_.GetInt("KivRewardOpen", 0), 1);
    EXPECT_EQ(mediaChanges_, 1);
    const auto iaa = Tracked("IAP_to_IAA", {{"iaa_num", "channel"}});
    ASSERT_EQ(iaa.size(), 1u);
    EXPECT_TRUE(iaa[0].at("iaa_time").is_string());
    // The event carries the name as reported, with its capitals, unlike the lower-case copy in the
    // preferences.
    const auto channel = Tracked("AdjustChannel", {{"channel", "AppLovin Ads"}});
    ASSERT_EQ(channel.size(), 2u) << "once when stored, once when the poll sees paid traffic";
    EXPECT_EQ(channel[0].at("c_token"), "tk12ab");
    EXPECT_EQ(channel[0].at("c_campain"), "spring");
    EXPECT_EQ(channel[0].at("c_costAmount"), 0.0);
    EXPECT_FALSE(AttributionService::Instance()->IsPolling());
    Seconds(2);
    EXPECT_EQ(Tracked("AdjustChannel").size(), 2u) << "the poll has stopped";
}

TEST_F(AttributionTest, StartingTheSdksReportsTheAccountAndGlobalParameters) {
    StartWith("Organic");
    EXPECT_EQ(sims_->attribution->Config().urlStrategy, "india");
    EXPECT_EQ(sims_->attribution->Config().environment,
              vendors::attribution::Environment::Production);
    EXPECT_EQ(sims_->attribution->Config().appToken, Tessora::Sdk::SdkParameter::AdjustKey());
    const auto& params = sims_->attribution->CallbackParameters();
    // Stops the test here if the id is missing, as at() below would throw.
    ASSERT_TRUE(params.contains("ta_distinct_id"));
    EXPECT_EQ(params.at("ta_distinct_id"),
              Tessora::Sdk::AnalyticsService::Instance()->DistinctId());
    EXPECT_EQ(params.at("ta_account_id"), Tessora::PlayerData::GetClientId());
    // The journal may hold several user_set_once lines, so all are searched; one line must carry
    // both properties.
    bool once = false;
    for (const auto& line : Journal())
        once = once || (line.kind == "user_set_once" &&
                        line.properties.value("ABtest_UI", "") == "No_testing" &&
                        line.properties.contains("account_create_time"));
    EXPECT_TRUE(once);
}

// A word counts wherever it stands and in either case: "Google Organic Search" is unpaid although
// it names an ad company, and "Google Ads ACI" is paid. Test and untrusted networks are classed as
// Organic too.
TEST(AttributionNetworks, PaidTrafficHoldsNoneOfTheUnpaidWords) {
    const std::vector<std::pair<const char*, TrafficKind>> cases = {
        {"Organic", TrafficKind::Organic},
        {"organic", TrafficKind::Organic},
        {"Google Organic Search", TrafficKind::Organic},
        {"Test Network", TrafficKind::Organic},
        {"Untrusted Devices", TrafficKind::Organic},
        {"AppLovin Ads", TrafficKind::Paid},
        {"Google Ads ACI", TrafficKind::Paid},
        {"Facebook Installs", TrafficKind::Paid}};
    for (const auto& [network, kind] : cases)
        EXPECT_EQ(AttributionService::ClassifyNetwork(network), kind) << network;
}

}  // namespace

// An ad network can finish starting before the analytics exist (the launch
// starts them later): what it tracked then is sent once they do, in order.
TEST_F(AttributionTest, WhatIsTrackedBeforeTheStartIsSentOnceAnalyticsExist) {
    InstallSimulators(WithNetwork("Organic"));
    // Created directly because StartSdkLayer would call StartSdks at once and leave no time before
    // the start.
    auto* sdk = Tessora::Sdk::SdkManager::Create(*runtime_, services_);
    sdk->Track("early_step", {{"step", "sdk_init"}});
    sdk->SetUserProperties({{"early_property", 1}});
    EXPECT_EQ(sdk->Analytics(), nullptr);

    sdk->StartSdks();
    Frames(2);
    ASSERT_EQ(Tracked("early_step", {{"step", "sdk_init"}}).size(), 1u);
    bool property = false;
    for (const auto& line : Journal())
        property =
            property || (line.kind == "user_set" && line.properties.contains("early_property"));
    EXPECT_TRUE(property);

    // Sent once, not again with the next start.
    sdk->StartSdks();
    // Had the first start left the held event in place, this second one would send it again and
    // the count would be 2.
    Frames(2);
    EXPECT_EQ(Tracked("early_step").size(), 1u);
}
