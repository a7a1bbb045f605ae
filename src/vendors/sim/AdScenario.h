#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// What the simulated SDKs do: fill rates, latencies, eCPMs, how shown ads
// end, where the install came from. The file format is described at the top
// of AdScenario.cpp; assets/ad_scenarios/ holds named samples.
namespace vendors::sim {

// One network behind the mediation: how often it wins a fill, what it pays
// (eCPM in US dollars, log-normal around the median) and how long it takes.
struct NetworkProfile {
    std::string name;
    double weight = 1;
    double ecpmMedian = 5;
    double ecpmSpread = 0.4;  // sigma of the log-normal; 0 gives the median every time
    std::optional<double> fixedEcpm;
    double latencyMin = 0.5;
    double latencyMax = 2.0;
};

// How a shown ad ends.
enum class ShowOutcome { Complete, ClosedEarly, DisplayFailed };

// Loads and shows of one ad format.
struct FormatScript {
    double fillRate = 0.9;  // chance that a load fills, after the scripted ones
    int failFirst = 0;      // this many loads fail before anything else
    // Then these, one per load ("fill" or "fail"), then the fill rate.
    std::vector<bool> loads;
    // How the first shows end, one per show; then the rates below.
    std::vector<ShowOutcome> shows;
    double closeEarlyRate = 0;
    double displayFailRate = 0.02;
    double durationSeconds = 15;  // the countdown of the simulated ad page
    double refreshSeconds = 30;   // banners and MRecs pay again at each refresh
};

struct MediationScenario {
    std::string countryCode = "US";
    double initSeconds = 0.4;
    std::vector<NetworkProfile> networks;
    FormatScript rewarded, interstitial, banner, appOpen, mrec;
};

struct KwaiScenario {
    double initSeconds = 0.3;
    int initFailures = 0;  // this many init attempts fail before one succeeds
    NetworkProfile network;
    // Texts the first loads report as their eCPM, in order ("1,234.5", "n/a").
    std::vector<std::string> ecpmTexts;
    // How drawn eCPMs are written: "plain" ("8.52"), "grouped" ("1,234.50")
    // or "mixed" (now and then padded, grouped or with an exponent).
    std::string ecpmFormat = "mixed";
    FormatScript rewarded, interstitial;
};

struct AttributionScenario {
    double delaySeconds = 2;  // after Start; below zero: never answers
    std::string network = "Organic";
    std::string campaign, adgroup, creative, clickLabel, trackerToken, trackerName;
    std::optional<double> costAmount;
    std::string costCurrency, costType, fbInstallReferrer;
};

struct AdvertisingIdScenario {
    double delaySeconds = 0.2;
    bool limitAdTracking = false;
};

struct AnalyticsScenario {
    double batchSeconds = 5;
    int batchSize = 50;
    size_t maxLogBytes = size_t{4} << 20;
};

struct AdScenario {
    std::string name = "default";
    MediationScenario mediation;
    KwaiScenario kwai;
    AttributionScenario attribution;
    AdvertisingIdScenario advertisingId;
    AnalyticsScenario analytics;

    // The defaults: most requests fill within 0.5 to 2 s, about one in ten
    // fails, AppLovin, Mintegral and Unity Ads share the mediated fills.
    static AdScenario Defaults();
};

// Reads a scenario over the defaults; empty `error` when it is good. A bad
// scenario gives the defaults and the first thing wrong in `error`.
AdScenario ParseAdScenario(const nlohmann::json& document, std::string& error);
// A file; a missing, unreadable or bad one is logged (with its path and what
// was wrong) and gives the defaults.
AdScenario LoadAdScenario(const std::filesystem::path& path);
// The scenario a run uses: the given file, else `<dataDir>/ad_scenario.json`
// when there is one, else the defaults.
AdScenario ChooseAdScenario(const std::filesystem::path& given,
                            const std::filesystem::path& dataDir);

}  // namespace vendors::sim
