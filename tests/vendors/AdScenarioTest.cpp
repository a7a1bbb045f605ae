/*
 * Checks how ad scenarios are read from JSON and what a reader gets when the input is partial,
 * wrong or absent. Small texts go through Parse, which hands the error back as a string, while
 * files go through the loader, which reports to the log, so those tests capture it. In both routes
 * bad input yields the default scenario instead of a half-filled one, and a last test covers which
 * file is chosen.
 */
#include <gtest/gtest.h>

#include "common/TempDir.h"
#include "host/core/Log.h"
#include "vendors/sim/AdScenario.h"

namespace {

using nlohmann::json;
using vendors::sim::AdScenario;
using vendors::sim::ShowOutcome;

// The build has to define this macro as the directory that holds the sample scenarios.
const std::filesystem::path kSamples = PARKLANE_AD_SCENARIOS_DIR;

// The text must be well-formed JSON, since json::parse throws before the scenario reader is
// reached. Malformed text is tested through a file instead. An empty error means success.
AdScenario Parse(const std::string& text, std::string& error) {
    return vendors::sim::ParseAdScenario(json::parse(text), error);
}

TEST(AdScenario, DefaultsAreWhatAPlayerFindsReasonable) {
    const AdScenario s = AdScenario::Defaults();
    EXPECT_EQ(s.mediation.rewarded.fillRate, 0.9);
    ASSERT_EQ(s.mediation.networks.size(), 3u);
    for (const auto& n : s.mediation.networks) {
        EXPECT_GE(n.latencyMin, 0.5);
        EXPECT_LE(n.latencyMax, 2.0);
    }
    EXPECT_EQ(s.attribution.network, "Organic");
    EXPECT_FALSE(s.advertisingId.limitAdTracking);
}

TEST(AdScenario, EveryShippedSampleReadsCleanly) {
    int samples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kSamples)) {
        // A fresh capture for each file, so an error counted here belongs to this sample alone.
        host::log::Capture capture;
        const AdScenario s = vendors::sim::LoadAdScenario(entry.path());
        EXPECT_EQ(capture.Count(host::log::Level::Error), 0u) << entry.path();
        // The name has to match the file name without its extension: no-fill.json must load as
        // no-fill.
        EXPECT_EQ(s.name, entry.path().stem().string());
        ++samples;
    }
    // Keeps an empty directory from passing unnoticed. Seven is the number of samples the next
    // test loads by name; more may be added freely.
    EXPECT_GE(samples, 7);
}

TEST(AdScenario, TheSamplesSayWhatTheirNamesSay) {
    const auto load = [](const char* name) {
        return vendors::sim::LoadAdScenario(kSamples / (std::string(name) + ".json"));
    };
    EXPECT_EQ(load("no-fill").mediation.rewarded.fillRate, 0);
    EXPECT_EQ(load("no-fill").kwai.interstitial.fillRate, 0);
    EXPECT_EQ(load("interstitial-only").mediation.rewarded.fillRate, 0);
    EXPECT_EQ(load("interstitial-only").mediation.interstitial.fillRate, 1);
    EXPECT_EQ(load("closed-early").mediation.rewarded.closeEarlyRate, 1);
    EXPECT_EQ(load("seven-failures").mediation.rewarded.failFirst, 7);
    const AdScenario paid = load("paid-applovin");
    EXPECT_EQ(paid.attribution.network, "AppLovin Ads");
    EXPECT_EQ(paid.attribution.delaySeconds, 2);
    EXPECT_EQ(paid.mediation.networks[0].fixedEcpm, 12.0);
    // The amount stays text with its comma, not converted to a number.
    EXPECT_EQ(paid.kwai.ecpmTexts, std::vector<std::string>{"1,234.5"});
    EXPECT_EQ(load("organic").attribution.network, "Organic");
    EXPECT_EQ(load("display-failure").mediation.rewarded.shows,
              std::vector<ShowOutcome>{ShowOutcome::DisplayFailed});
}

TEST(AdScenario, WhatIsLeftOutKeepsItsDefault) {
    std::string error;
    const AdScenario s = Parse(R"({"mediation": {"rewarded": {"failFirst": 2}}})", error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(s.mediation.rewarded.failFirst, 2);
    // Defaults are kept member by member: setting failFirst leaves its neighbour fillRate at 0.9
    // and the network list whole.
    EXPECT_EQ(s.mediation.rewarded.fillRate, 0.9);
    EXPECT_EQ(s.mediation.networks.size(), 3u);
}

TEST(AdScenario, ScriptedLoadsShowsAndNotes) {
    std::string error;
    // _note is accepted without an error, whereas a misspelt member such as mediaton is refused in
    // the bad cases below.
    const AdScenario s = Parse(R"({"_note": "skipped",
        "mediation": {"interstitial": {"loads": ["fail", "fill"],
                                        "shows": ["closed_early", "complete"]}},
        "advertisingId": {"limitAdTracking": true}})",
                               error);
    EXPECT_EQ(error, "");
    // Order is kept, with "fail" read as false and "fill" as true.
    EXPECT_EQ(s.mediation.interstitial.loads, (std::vector<bool>{false, true}));
    EXPECT_EQ(s.mediation.interstitial.shows,
              (std::vector<ShowOutcome>{ShowOutcome::ClosedEarly, ShowOutcome::Complete}));
    EXPECT_TRUE(s.advertisingId.limitAdTracking);
}

struct BadCase {
    const char* text;
    // A fragment to find in the error, not the whole message.
    const char* says;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in BadCase's namespace. A
// failing case then prints its JSON instead of raw bytes.
void PrintTo(const BadCase& c, std::ostream* out) {
    *out << c.text;
}

class BadScenarios : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadScenarios, GiveTheDefaultsAndSayWhy) {
    std::string error;
    const AdScenario s = Parse(GetParam().text, error);
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
    EXPECT_EQ(s.name, "default");
    EXPECT_EQ(s.mediation.rewarded.fillRate, 0.9);
    // One bad member rejects the whole scenario: the case with a valid failFirst of 7 beside a bad
    // fillRate must still give 0 here.
    EXPECT_EQ(s.mediation.rewarded.failFirst, 0);
}

// Some cases are wrong only in combination. Rates of 0.6 and 0.6 are each within 0 to 1 but sum to
// 1.2, and a latency of [2, 1] has its minimum above its maximum.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadScenarios,
    ::testing::Values(
        BadCase{R"([1, 2])", "must be an object"},
        BadCase{R"({"mediaton": {}})", "unknown member 'scenario.mediaton'"},
        BadCase{R"({"mediation": {"rewarded": {"fillRate": 1.5}}})",
                "'mediation.rewarded.fillRate' must be a number from 0 to 1"},
        BadCase{R"({"mediation": {"rewarded": {"failFirst": 7, "fillRate": "all"}}})", "fillRate"},
        BadCase{R"({"mediation": {"rewarded": {"failFirst": 2.5}}})", "whole number"},
        BadCase{R"({"mediation": {"rewarded": {"shows": ["finish"]}}})", "not one of"},
        BadCase{R"({"mediation": {"networks": []}})", "at least one network"},
        BadCase{R"({"mediation": {"fixedEcpm": {"Nobody": 3}}})", "which is not a network"},
        BadCase{R"({"mediation": {"networks": [{"name": "A", "latency": [2, 1]}]}})", "min <= max"},
        BadCase{R"({"kwai": {"ecpmFormat": "roman"}})", "plain, grouped or mixed"},
        BadCase{R"({"attribution": {"network": 5}})", "'attribution.network' must be a text"},
        BadCase{R"({"mediation": {"rewarded": {"closeEarlyRate": 0.6, "displayFailRate": 0.6}}})",
                "add up to more than 1"}));

TEST(AdScenario, ABadFileIsLoggedWithItsPathAndGivesTheDefaults) {
    testing_support::TempDir dir("scenario");
    const auto broken = dir.Write("broken.json", "{\"mediation\": ");
    const auto wrong = dir.Write("wrong.json", R"({"kwai": {"initFailures": -1}})");
    // One path for each stage that can fail: parsing the JSON, checking the values, and opening a
    // file that was never written.
    for (const auto& [path, says] :
         {std::pair{broken, "not valid JSON"}, std::pair{wrong, "'kwai.initFailures' must be"},
          std::pair{dir / "missing.json", "cannot be read"}}) {
        host::log::Capture capture;
        const AdScenario s = vendors::sim::LoadAdScenario(path);
        EXPECT_EQ(s.kwai.initFailures, 0);
        EXPECT_TRUE(capture.Contains(host::log::Level::Error, path.string())) << path;
        EXPECT_TRUE(capture.Contains(host::log::Level::Error, says)) << path;
        EXPECT_TRUE(capture.Contains(host::log::Level::Error, "using the default scenario"));
    }
}

TEST(AdScenario, TheDataDirFileIsUsedUnlessOneIsGiven) {
    testing_support::TempDir dir("scenario");
    // Has to run before anything is written to the directory, as it covers the case with neither
    // file present.
    EXPECT_EQ(vendors::sim::ChooseAdScenario({}, dir.Path()).name, "default");
    dir.Write("ad_scenario.json", R"({"name": "from-data"})");
    const auto given = dir.Write("given.json", R"({"name": "given"})");
    EXPECT_EQ(vendors::sim::ChooseAdScenario({}, dir.Path()).name, "from-data");
    // The data directory still holds its own file here, so this shows that a given path wins over
    // it.
    EXPECT_EQ(vendors::sim::ChooseAdScenario(given, dir.Path()).name, "given");
}

}  // namespace
