// The ad scenario file: what the simulated outside SDKs do in a run. Given by
// `parklane --ad-scenario FILE`, else read from `<data dir>/ad_scenario.json`
// when there is one. Every member is optional; what is left out keeps its
// default, and a member this file does not know, a wrong type or a value out
// of range makes the whole file bad: it is logged and the defaults are used.
// Members whose names start with "_" are notes for the reader and skipped.
//
// {
//   "name": "paid-applovin",                 a label for the log
//   "mediation": {
//     "countryCode": "US",                   what the SDK configuration reports
//     "initSeconds": 0.4,                    from InitializeSdk to sdkInitialized
//     "networks": [                          replaces the default three networks
//       {"name": "AppLovin", "weight": 4,    share of the fills
//        "ecpm": 6.0, "ecpmSpread": 0.5,     US$ eCPM median and log-normal sigma
//        "fixedEcpm": 12.0,                  every fill pays exactly this
//        "latency": [0.5, 1.5]}              seconds a load takes, drawn evenly
//     ],
//     "fixedEcpm": {"Mintegral": 8.0},       shortcut: fixed eCPMs by network name
//     "rewarded": FORMAT, "interstitial": FORMAT, "banner": FORMAT,
//     "appOpen": FORMAT, "mrec": FORMAT
//   },
//   "kwai": {
//     "initSeconds": 0.3, "initFailures": 0, init attempts that fail first
//     "ecpm": 5.0, "ecpmSpread": 0.4, "fixedEcpm": 7.5, "latency": [0.6, 2.0],
//     "ecpmTexts": ["1,234.5", "n/a"],       the first loads' eCPM texts, in order
//     "ecpmFormat": "mixed",                 "plain", "grouped" or "mixed"
//     "rewarded": FORMAT, "interstitial": FORMAT
//   },
//   "attribution": {
//     "delaySeconds": 2,                     after Start; below zero: never
//     "network": "AppLovin Ads",             "Organic" by default
//     "campaign": "", "adgroup": "", "creative": "", "clickLabel": "",
//     "trackerToken": "", "trackerName": "", "costAmount": 0.12,
//     "costCurrency": "USD", "costType": "CPI", "fbInstallReferrer": ""
//   },
//   "advertisingId": {"delaySeconds": 0.2, "limitAdTracking": false},
//   "analytics": {"batchSeconds": 5, "batchSize": 50, "maxLogBytes": 4194304}
// }
//
// FORMAT: {
//   "fillRate": 0.9,                         chance a load fills (0 to 1)
//   "failFirst": 0,                          this many loads fail first
//   "loads": ["fill", "fail"],               then these, one per load
//   "shows": ["complete", "closed_early", "display_failed"],  the first shows
//   "closeEarlyRate": 0, "displayFailRate": 0.02,  then these chances
//   "durationSeconds": 15,                   the ad page's countdown
//   "refreshSeconds": 30                     banner and MRec revenue interval
// }
//
// In a window the player ends a shown ad on the simulated ad page; a
// scripted display failure still applies there. Without a display the
// scenario decides how it ends.
#include "vendors/sim/AdScenario.h"

#include <fstream>
#include <set>
#include <sstream>

#include "host/core/Log.h"

namespace vendors::sim {

namespace {

using nlohmann::json;

// Reads one JSON object against a list of known members, remembering the
// first problem with the path to it.
class Reader {
  public:
    Reader(const json& object, std::string path, std::string& error)
        : object_(object), path_(std::move(path)), error_(error) {}

    bool Check(std::initializer_list<const char*> known) {
        if (!object_.is_object())
            return Fail(path_ + " must be an object");
        const std::set<std::string> names(known.begin(), known.end());
        for (const auto& [key, value] : object_.items()) {
            if (!names.contains(key) && !key.starts_with('_'))
                return Fail("unknown member " + Name(key));
        }
        return true;
    }

    const json* Member(const char* key) const {
        const auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }

    void Number(const char* key, double& out, double min, double max) {
        const json* v = Member(key);
        if (!v)
            return;
        if (!v->is_number() || v->get<double>() < min || v->get<double>() > max) {
            Fail(Name(key) + " must be a number from " + Text(min) + " to " + Text(max));
            return;
        }
        out = v->get<double>();
    }
    void Optional(const char* key, std::optional<double>& out, double min, double max) {
        if (!Member(key))
            return;
        double value = 0;
        Number(key, value, min, max);
        out = value;
    }
    void Int(const char* key, int& out, int min, int max) {
        const json* v = Member(key);
        if (!v)
            return;
        if (!v->is_number_integer() || v->get<int64_t>() < min || v->get<int64_t>() > max) {
            Fail(Name(key) + " must be a whole number from " + std::to_string(min) + " to " +
                 std::to_string(max));
            return;
        }
        out = v->get<int>();
    }
    void String(const char* key, std::string& out) {
        const json* v = Member(key);
        if (!v)
            return;
        if (!v->is_string()) {
            Fail(Name(key) + " must be a text");
            return;
        }
        out = v->get<std::string>();
    }
    void Bool(const char* key, bool& out) {
        const json* v = Member(key);
        if (!v)
            return;
        if (!v->is_boolean()) {
            Fail(Name(key) + " must be true or false");
            return;
        }
        out = v->get<bool>();
    }
    // A list of texts, each one of `allowed` (any text when empty).
    bool Texts(const char* key, std::vector<std::string>& out,
               std::initializer_list<const char*> allowed = {}) {
        const json* v = Member(key);
        if (!v)
            return false;
        if (!v->is_array())
            return Fail(Name(key) + " must be a list of texts");
        const std::set<std::string> names(allowed.begin(), allowed.end());
        out.clear();
        for (const json& item : *v) {
            if (!item.is_string() || (!names.empty() && !names.contains(item.get<std::string>())))
                return Fail(Name(key) + " holds " + item.dump() + ", not one of " + Join(allowed));
            out.push_back(item.get<std::string>());
        }
        return true;
    }
    void Range(const char* key, double& min, double& max) {
        const json* v = Member(key);
        if (!v)
            return;
        if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number() ||
            (*v)[0].get<double>() < 0 || (*v)[1].get<double>() < (*v)[0].get<double>() ||
            (*v)[1].get<double>() > 600) {
            Fail(Name(key) + " must be [min, max] seconds with 0 <= min <= max <= 600");
            return;
        }
        min = (*v)[0].get<double>();
        max = (*v)[1].get<double>();
    }

    std::string Name(const std::string& key) const { return "'" + path_ + "." + key + "'"; }
    std::string Child(const char* key) const { return path_ + "." + key; }
    bool Fail(const std::string& what) {
        if (error_.empty())
            error_ = what;
        return false;
    }

  private:
    static std::string Text(double v) {
        std::ostringstream out;
        out << v;
        return out.str();
    }
    static std::string Join(std::initializer_list<const char*> names) {
        std::string text;
        for (const char* n : names)
            text += (text.empty() ? "" : ", ") + std::string(n);
        return text.empty() ? "a text" : text;
    }

    const json& object_;
    std::string path_;
    std::string& error_;
};

constexpr double kMaxSeconds = 3600;
constexpr double kMaxEcpm = 100000;

void ReadNetwork(Reader& r, NetworkProfile& network) {
    r.Number("ecpm", network.ecpmMedian, 0, kMaxEcpm);
    r.Number("ecpmSpread", network.ecpmSpread, 0, 3);
    r.Optional("fixedEcpm", network.fixedEcpm, 0, kMaxEcpm);
    r.Range("latency", network.latencyMin, network.latencyMax);
}

void ReadFormat(const Reader& parent, const char* key, FormatScript& format, std::string& error) {
    const json* v = parent.Member(key);
    if (!v)
        return;
    Reader r(*v, parent.Child(key), error);
    if (!r.Check({"fillRate", "failFirst", "loads", "shows", "closeEarlyRate", "displayFailRate",
                  "durationSeconds", "refreshSeconds"}))
        return;
    r.Number("fillRate", format.fillRate, 0, 1);
    r.Int("failFirst", format.failFirst, 0, 1000000);
    std::vector<std::string> texts;
    if (r.Texts("loads", texts, {"fill", "fail"})) {
        format.loads.clear();
        for (const std::string& t : texts)
            format.loads.push_back(t == "fill");
    }
    if (r.Texts("shows", texts, {"complete", "closed_early", "display_failed"})) {
        format.shows.clear();
        for (const std::string& t : texts)
            format.shows.push_back(t == "complete"       ? ShowOutcome::Complete
                                   : t == "closed_early" ? ShowOutcome::ClosedEarly
                                                         : ShowOutcome::DisplayFailed);
    }
    r.Number("closeEarlyRate", format.closeEarlyRate, 0, 1);
    r.Number("displayFailRate", format.displayFailRate, 0, 1);
    if (format.closeEarlyRate + format.displayFailRate > 1)
        r.Fail(std::string("'")
                   .append(parent.Child(key))
                   .append("': closeEarlyRate and displayFailRate add up to more than 1"));
    r.Number("durationSeconds", format.durationSeconds, 0, kMaxSeconds);
    r.Number("refreshSeconds", format.refreshSeconds, 1, kMaxSeconds);
}

void ReadMediation(const Reader& root, MediationScenario& m, std::string& error) {
    const json* v = root.Member("mediation");
    if (!v)
        return;
    Reader r(*v, "mediation", error);
    if (!r.Check({"countryCode", "initSeconds", "networks", "fixedEcpm", "rewarded", "interstitial",
                  "banner", "appOpen", "mrec"}))
        return;
    r.String("countryCode", m.countryCode);
    r.Number("initSeconds", m.initSeconds, 0, kMaxSeconds);
    if (const json* list = r.Member("networks")) {
        if (!list->is_array() || list->empty()) {
            r.Fail("'mediation.networks' must be a list of at least one network");
            return;
        }
        m.networks.clear();
        for (size_t i = 0; i < list->size(); ++i) {
            Reader n((*list)[i], "mediation.networks[" + std::to_string(i) + "]", error);
            if (!n.Check({"name", "weight", "ecpm", "ecpmSpread", "fixedEcpm", "latency"}))
                return;
            NetworkProfile network;
            n.String("name", network.name);
            if (network.name.empty())
                n.Fail(n.Name("name") + " must be a network name");
            n.Number("weight", network.weight, 0, 1000);
            ReadNetwork(n, network);
            m.networks.push_back(network);
        }
    }
    if (const json* fixed = r.Member("fixedEcpm")) {
        if (!fixed->is_object()) {
            r.Fail("'mediation.fixedEcpm' must map network names to eCPMs");
            return;
        }
        for (const auto& [name, value] : fixed->items()) {
            auto it =
                std::find_if(m.networks.begin(), m.networks.end(),
                             [&name = name](const NetworkProfile& n) { return n.name == name; });
            if (it == m.networks.end()) {
                r.Fail("'mediation.fixedEcpm' names '" + name + "', which is not a network");
                return;
            }
            if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > kMaxEcpm) {
                r.Fail("'mediation.fixedEcpm." + name + "' must be an eCPM from 0 to 100000");
                return;
            }
            it->fixedEcpm = value.get<double>();
        }
    }
    bool anyWeight = false;
    for (const NetworkProfile& n : m.networks)
        anyWeight = anyWeight || n.weight > 0;
    if (!anyWeight)
        r.Fail("'mediation.networks' has no network with a weight above 0");
    ReadFormat(r, "rewarded", m.rewarded, error);
    ReadFormat(r, "interstitial", m.interstitial, error);
    ReadFormat(r, "banner", m.banner, error);
    ReadFormat(r, "appOpen", m.appOpen, error);
    ReadFormat(r, "mrec", m.mrec, error);
}

void ReadKwai(const Reader& root, KwaiScenario& k, std::string& error) {
    const json* v = root.Member("kwai");
    if (!v)
        return;
    Reader r(*v, "kwai", error);
    if (!r.Check({"initSeconds", "initFailures", "ecpm", "ecpmSpread", "fixedEcpm", "latency",
                  "ecpmTexts", "ecpmFormat", "rewarded", "interstitial"}))
        return;
    r.Number("initSeconds", k.initSeconds, 0, kMaxSeconds);
    r.Int("initFailures", k.initFailures, 0, 1000000);
    ReadNetwork(r, k.network);
    r.Texts("ecpmTexts", k.ecpmTexts);
    r.String("ecpmFormat", k.ecpmFormat);
    if (k.ecpmFormat != "plain" && k.ecpmFormat != "grouped" && k.ecpmFormat != "mixed")
        r.Fail("'kwai.ecpmFormat' must be plain, grouped or mixed, not '" + k.ecpmFormat + "'");
    ReadFormat(r, "rewarded", k.rewarded, error);
    ReadFormat(r, "interstitial", k.interstitial, error);
}

void ReadAttribution(const Reader& root, AttributionScenario& a, std::string& error) {
    const json* v = root.Member("attribution");
    if (!v)
        return;
    Reader r(*v, "attribution", error);
    if (!r.Check({"delaySeconds", "network", "campaign", "adgroup", "creative", "clickLabel",
                  "trackerToken", "trackerName", "costAmount", "costCurrency", "costType",
                  "fbInstallReferrer"}))
        return;
    r.Number("delaySeconds", a.delaySeconds, -1, kMaxSeconds);
    r.String("network", a.network);
    r.String("campaign", a.campaign);
    r.String("adgroup", a.adgroup);
    r.String("creative", a.creative);
    r.String("clickLabel", a.clickLabel);
    r.String("trackerToken", a.trackerToken);
    r.String("trackerName", a.trackerName);
    r.Optional("costAmount", a.costAmount, 0, 1e9);
    r.String("costCurrency", a.costCurrency);
    r.String("costType", a.costType);
    r.String("fbInstallReferrer", a.fbInstallReferrer);
}

}  // namespace

AdScenario AdScenario::Defaults() {
    AdScenario s;
    s.mediation.networks = {
        {"AppLovin", 4, 6.0, 0.5, std::nullopt, 0.5, 1.5},
        {"Mintegral", 3, 4.5, 0.5, std::nullopt, 0.7, 2.0},
        {"Unity Ads", 2, 3.5, 0.4, std::nullopt, 0.6, 1.8},
    };
    s.mediation.interstitial.durationSeconds = 5;
    s.mediation.appOpen.durationSeconds = 5;
    s.mediation.banner.displayFailRate = 0;
    s.mediation.mrec.displayFailRate = 0;
    s.kwai.network = {"KWAI", 1, 5.0, 0.5, std::nullopt, 0.6, 2.0};
    s.kwai.interstitial.durationSeconds = 5;
    return s;
}

AdScenario ParseAdScenario(const nlohmann::json& document, std::string& error) {
    error.clear();
    AdScenario s = AdScenario::Defaults();
    Reader root(document, "scenario", error);
    if (root.Check({"name", "mediation", "kwai", "attribution", "advertisingId", "analytics"})) {
        root.String("name", s.name);
        ReadMediation(root, s.mediation, error);
        ReadKwai(root, s.kwai, error);
        ReadAttribution(root, s.attribution, error);
        if (const json* v = root.Member("advertisingId")) {
            Reader r(*v, "advertisingId", error);
            if (r.Check({"delaySeconds", "limitAdTracking"})) {
                r.Number("delaySeconds", s.advertisingId.delaySeconds, 0, kMaxSeconds);
                r.Bool("limitAdTracking", s.advertisingId.limitAdTracking);
            }
        }
        if (const json* v = root.Member("analytics")) {
            Reader r(*v, "analytics", error);
            if (r.Check({"batchSeconds", "batchSize", "maxLogBytes"})) {
                r.Number("batchSeconds", s.analytics.batchSeconds, 0.1, kMaxSeconds);
                r.Int("batchSize", s.analytics.batchSize, 1, 100000);
                double bytes = static_cast<double>(s.analytics.maxLogBytes);
                r.Number("maxLogBytes", bytes, 1024, 1e10);
                s.analytics.maxLogBytes = static_cast<size_t>(bytes);
            }
        }
    }
    if (!error.empty())
        return AdScenario::Defaults();
    return s;
}

AdScenario LoadAdScenario(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        host::log::Error("Ad scenario {}: cannot be read; using the default scenario",
                         path.string());
        return AdScenario::Defaults();
    }
    std::ostringstream text;
    text << in.rdbuf();
    const json document = json::parse(text.str(), nullptr, false);
    if (document.is_discarded()) {
        host::log::Error("Ad scenario {}: not valid JSON; using the default scenario",
                         path.string());
        return AdScenario::Defaults();
    }
    std::string error;
    AdScenario scenario = ParseAdScenario(document, error);
    if (!error.empty()) {
        host::log::Error("Ad scenario {}: {}; using the default scenario", path.string(), error);
        return scenario;
    }
    host::log::Info("Ad scenario '{}' from {}", scenario.name, path.string());
    return scenario;
}

AdScenario ChooseAdScenario(const std::filesystem::path& given,
                            const std::filesystem::path& dataDir) {
    if (!given.empty())
        return LoadAdScenario(given);
    const std::filesystem::path inData = dataDir / "ad_scenario.json";
    if (std::error_code e; !dataDir.empty() && std::filesystem::exists(inData, e))
        return LoadAdScenario(inData);
    return AdScenario::Defaults();
}

}  // namespace vendors::sim
