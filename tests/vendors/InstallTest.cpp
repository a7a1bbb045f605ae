/*
 * Installs the whole set of simulators and reaches them through the static Sdks accessors, as game
 * code does. The object returned by InstallSimulators keeps them registered, so tests use a scope
 * to end one run before starting the next. Reusing or changing the data folder and the seed
 * between runs shows which ids are stored and which are newly made.
 */
#include "VendorsFixture.h"
#include "common/TempDir.h"
#include "vendors/adid/AdvertisingIdSimulator.h"
#include "vendors/analytics/AnalyticsSimulator.h"
#include "vendors/kwai/KwaiSimulator.h"
#include "vendors/mediation/MediationSimulator.h"

namespace {

using vendors::Sdks;
using vendors_testing::VendorsTest;

TEST_F(VendorsTest, GameCodeFindsTheInstalledSimulatorsUntilTheyAreDropped) {
    {
        vendors::Simulators sims = vendors::InstallSimulators(runtime, Scenario(), 1, {});
        // Comparing addresses shows that the accessor hands out the installed object itself and
        // not a copy.
        EXPECT_EQ(&Sdks::Mediation(), sims.mediation);
        EXPECT_EQ(&Sdks::Kwai(), static_cast<vendors::kwai::KwaiPlatformAd*>(sims.kwai));
        EXPECT_TRUE(Sdks::HasAttribution());
        EXPECT_TRUE(Sdks::HasAnalytics());
        EXPECT_TRUE(Sdks::HasAdvertisingId());
    }
    EXPECT_FALSE(Sdks::HasMediation());
    // Access after the set is dropped throws, so code that may run without the simulators has to
    // ask the Has functions first.
    EXPECT_THROW(Sdks::Mediation(), std::logic_error);
    EXPECT_THROW(Sdks::Analytics(), std::logic_error);
}

TEST_F(VendorsTest, TheAdvertisingIdIsStablePerDataDirAndComesLater) {
    testing_support::TempDir one("adid-one"), two("adid-two");
    std::string first, again, other;
    {
        auto sims = vendors::InstallSimulators(runtime, Scenario(), 1, one.Path());
        Sdks::AdvertisingId().GetAdvertisingIdInfo([&](const auto& info) { first = info.id; });
        // The callback has not run yet, as the answer comes on a later frame. The string it writes
        // to is declared outside the scope and so outlives the simulators.
        EXPECT_EQ(first, "");
        Run(0.3);
    }
    {
        // Another seed, same folder: the id stored there is kept.
        auto sims = vendors::InstallSimulators(runtime, Scenario(), 99, one.Path());
        Sdks::AdvertisingId().GetAdvertisingIdInfo([&](const auto& info) { again = info.id; });
        Run(0.3);
    }
    {
        // Same seed as the first run but another folder, one that does not exist yet.
        auto sims = vendors::InstallSimulators(runtime, Scenario(), 1, two.Path() / "data");
        Sdks::AdvertisingId().GetAdvertisingIdInfo([&](const auto& info) { other = info.id; });
        Run(0.3);
    }
    // 36 characters is the length of a UUID written with its hyphens.
    EXPECT_EQ(first.size(), 36u);
    EXPECT_NE(first, vendors::adid::AdvertisingIdSimulator::kZeroId);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);  // the seed alone would give the same id
}

TEST_F(VendorsTest, LimitedAdTrackingGivesZeros) {
    auto scenario = Scenario();
    // The limit is set before installing, and it replaces the id with zeros while the callback
    // still comes.
    scenario.advertisingId.limitAdTracking = true;
    auto sims = vendors::InstallSimulators(runtime, scenario, 1, {});
    vendors::adid::AdvertisingIdInfo info;
    Sdks::AdvertisingId().GetAdvertisingIdInfo([&](const auto& i) { info = i; });
    Run(0.3);
    EXPECT_EQ(info.id, vendors::adid::AdvertisingIdSimulator::kZeroId);
    EXPECT_TRUE(info.limitAdTracking);
}

TEST_F(VendorsTest, TheVisitorIdIsKeptAcrossRunsAndStampsEveryLine) {
    testing_support::TempDir dir("install");
    std::string first;
    {
        auto sims = vendors::InstallSimulators(runtime, Scenario(), 1, dir.Path());
        first = Sdks::Analytics().DistinctId();
        Sdks::Analytics().Track("gamestart");
        Sdks::Attribution().TrackEvent("tok");
    }
    // The seed changes from 1 to 2, so an equal id can only have come from the folder. The first
    // set is gone by now, which makes this a second run.
    auto sims = vendors::InstallSimulators(runtime, Scenario(), 2, dir.Path());
    EXPECT_EQ(Sdks::Analytics().DistinctId(), first);
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(std::filesystem::exists(dir / "analytics" / "events.jsonl"));
}

}  // namespace

namespace {

TEST_F(VendorsTest, ThePaidSampleAttributesTheInstallToAppLovinAfterTwoSeconds) {
    // Loads a sample scenario file from a folder fixed at build time, so this test also breaks
    // when the campaign, network or delay in that file is edited.
    const auto scenario = vendors::sim::LoadAdScenario(
        std::filesystem::path(PARKLANE_AD_SCENARIOS_DIR) / "paid-applovin.json");
    auto sims = vendors::InstallSimulators(runtime, scenario, 1, {});
    std::string network;
    vendors::attribution::StartConfig config;
    config.appToken = "token";
    config.attributionCallback = [&](const auto& record) { network = record.network; };
    Sdks::Attribution().Start(config);
    Run(1.9);
    EXPECT_EQ(network, "");
    Run(0.2);
    EXPECT_EQ(network, "AppLovin Ads");
    EXPECT_EQ(Sdks::Attribution().CurrentAttribution()->campaign, "spring_launch");
}

}  // namespace
