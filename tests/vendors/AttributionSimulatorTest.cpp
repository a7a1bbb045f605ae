/*
 * Runs an AttributionSimulator against scripted scenarios and checks the answer a game would get
 * and the lines left in the shared event journal. A scenario sets the network and the delay; after
 * Start(), stepping frames past that delay delivers one record through the configured callback,
 * the attributionChanged signal and CurrentAttribution(). Revenue and events go straight to the
 * journal, so those tests read the file without running a frame.
 */
#include "JournalReading.h"
#include "VendorsFixture.h"
#include "common/TempDir.h"
#include "vendors/analytics/EventJournal.h"
#include "vendors/attribution/AttributionSimulator.h"

namespace {

using vendors::attribution::AttributionRecord;
using vendors::attribution::AttributionSimulator;
using vendors_testing::ReadLines;
using vendors_testing::VendorsTest;

vendors::attribution::StartConfig Token() {
    vendors::attribution::StartConfig config;
    config.appToken = "token";
    return config;
}

// Only the folder is set; size and batch limits keep the journal's own defaults.
std::shared_ptr<vendors::analytics::EventJournal> JournalIn(host::Runtime& runtime,
                                                            const std::filesystem::path& dir) {
    vendors::analytics::EventJournal::Settings settings;
    settings.dataDir = dir;
    return std::make_shared<vendors::analytics::EventJournal>(runtime, settings);
}

class AttributionSim : public VendorsTest {
  protected:
    // The install id is passed as a fixed text and the advertising id as a function, so the
    // expected values "adid-1234" and "gaid-1" in the tests come from here.
    std::unique_ptr<AttributionSimulator> Make(vendors::sim::AttributionScenario scenario) {
        return std::make_unique<AttributionSimulator>(runtime, journal, std::move(scenario),
                                                      "adid-1234", [] { return "gaid-1"; });
    }

    // dir must stay declared before journal: the journal's initializer reads its path, and
    // destruction in reverse order lets go of the fixture's journal before the folder.
    testing_support::TempDir dir{"attribution"};
    std::shared_ptr<vendors::analytics::EventJournal> journal = JournalIn(runtime, dir.Path());
};

TEST_F(AttributionSim, APaidNetworkArrivesAfterTwoSeconds) {
    vendors::sim::AttributionScenario s;
    s.network = "AppLovin Ads";
    s.campaign = "spring";
    s.adgroup = "lovers";
    s.creative = "video";
    s.costAmount = 0.42;
    s.delaySeconds = 2;
    auto sdk = Make(s);
    // The record is collected from both the callback and the signal, to show that each is told
    // exactly once.
    std::vector<AttributionRecord> callback, signal;
    auto sub = sdk->attributionChanged.Subscribe([&](const auto& r) { signal.push_back(r); });
    vendors::attribution::StartConfig config;
    config.appToken = "token";
    config.urlStrategy = "india";
    config.attributionCallback = [&](const AttributionRecord& r) { callback.push_back(r); };
    // The parameter is added before Start(), and it must turn up under callback_params in the
    // journal line written when the attribution arrives.
    sdk->AddGlobalCallbackParameter("ta_distinct_id", "visitor-1");
    sdk->Start(config);
    // The two runs bracket the delay of 2 seconds: nothing may be there at 1.9, and the record
    // must be there at 2.1.
    Run(1.9);
    EXPECT_FALSE(sdk->CurrentAttribution());
    EXPECT_TRUE(callback.empty());
    Run(0.2);
    ASSERT_TRUE(sdk->CurrentAttribution());
    const AttributionRecord r = *sdk->CurrentAttribution();
    EXPECT_EQ(r.network, "AppLovin Ads");
    EXPECT_EQ(r.campaign, "spring");
    EXPECT_EQ(r.adgroup, "lovers");
    EXPECT_EQ(r.creative, "video");
    EXPECT_EQ(r.adid, "adid-1234");
    EXPECT_EQ(r.costAmount, 0.42);
    ASSERT_EQ(callback.size(), 1u);
    ASSERT_EQ(signal.size(), 1u);
    EXPECT_EQ(callback[0].network, "AppLovin Ads");

    const auto lines = ReadLines(journal->LogFile());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["kind"], "attribution");
    EXPECT_EQ(lines[0]["name"], "AppLovin Ads");
    EXPECT_EQ(lines[0]["properties"]["campaign"], "spring");
    EXPECT_EQ(lines[0]["properties"]["callback_params"]["ta_distinct_id"], "visitor-1");
}

TEST_F(AttributionSim, OrganicIsTheDefault) {
    auto sdk = Make({});
    sdk->Start(Token());
    Run(2.1);
    ASSERT_TRUE(sdk->CurrentAttribution());
    EXPECT_EQ(sdk->CurrentAttribution()->network, "Organic");
    // An organic install has no cost at all, which is different from a cost of 0.
    EXPECT_FALSE(sdk->CurrentAttribution()->costAmount);
}

TEST_F(AttributionSim, ANegativeDelayNeverAnswers) {
    vendors::sim::AttributionScenario s;
    // A negative delay means that no answer comes, not that it comes at once; ten seconds is well
    // past the 2 used above.
    s.delaySeconds = -1;
    auto sdk = Make(s);
    sdk->Start(Token());
    Run(10);
    EXPECT_FALSE(sdk->CurrentAttribution());
}

TEST_F(AttributionSim, RevenueAndEventsGoToTheJournal) {
    auto sdk = Make({});
    sdk->Start(Token());
    // The fields are given by position: source, revenue, currency, network, ad unit, placement.
    // The checks below would catch two of them being swapped.
    sdk->TrackAdRevenue({"applovin_max_sdk", 0.0123, "USD", "MAX", "rv-unit", "WinScreen"});
    sdk->TrackEvent("abc123");
    sdk->TrackEvent("");  // dropped
    const auto lines = ReadLines(journal->LogFile());
    // Two lines also mean that Start() writes none itself, and that no attribution line appears
    // before a frame has run.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["kind"], "ad_revenue");
    EXPECT_EQ(lines[0]["properties"]["source"], "applovin_max_sdk");
    EXPECT_EQ(lines[0]["properties"]["revenue"], 0.0123);
    EXPECT_EQ(lines[0]["properties"]["currency"], "USD");
    EXPECT_EQ(lines[0]["properties"]["network"], "MAX");
    EXPECT_EQ(lines[0]["properties"]["ad_unit"], "rv-unit");
    EXPECT_EQ(lines[0]["properties"]["placement"], "WinScreen");
    EXPECT_EQ(lines[1]["kind"], "adjust_event");
    EXPECT_EQ(lines[1]["name"], "abc123");
}

TEST_F(AttributionSim, TheInstallIdComesOnceTheInstallIsTracked) {
    auto sdk = Make({});
    std::vector<std::string> ids;
    // A request made before Start() is kept and answered after it, so a caller need not ask again.
    sdk->GetAdid([&](const std::string& id) { ids.push_back(id); });
    Run(1);
    EXPECT_TRUE(ids.empty());  // not started: nothing to tell yet
    sdk->Start(Token());
    Run(0.6);
    EXPECT_EQ(ids, std::vector<std::string>{"adid-1234"});
    sdk->GetAdid([&](const std::string& id) { ids.push_back(id); });
    // Even with the id already known, the answer waits for the next frame and does not come inside
    // GetAdid(). Callers can therefore rely on one order of events in both cases.
    EXPECT_EQ(ids.size(), 1u);
    Frame();
    EXPECT_EQ(ids.size(), 2u);
    std::string gaid;
    // The advertising id is also delivered later, here within 0.2 seconds, and takes its value
    // from the function given in Make().
    sdk->GetGoogleAdId([&](const std::string& id) { gaid = id; });
    EXPECT_EQ(gaid, "");
    Run(0.2);
    EXPECT_EQ(gaid, "gaid-1");
}

}  // namespace
