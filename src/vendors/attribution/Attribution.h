#pragma once

#include <functional>
#include <optional>
#include <string>

#include "vendors/core/Signal.h"

// The attribution SDK (Adjust) as the game calls it: it learns where the
// install came from, and takes ad revenue and milestone events.
namespace vendors::attribution {

// Where the install came from. A field the service did not send is empty.
struct AttributionRecord {
    std::string trackerToken;
    std::string trackerName;
    std::string network;  // "Organic", "AppLovin Ads", "Google Ads ACI", ...
    std::string campaign;
    std::string adgroup;
    std::string creative;
    std::string clickLabel;
    std::string adid;  // the service's id of this install
    std::optional<double> costAmount;
    std::string costCurrency;
    std::string costType;
    std::string fbInstallReferrer;
};

// One impression's revenue.
struct AdRevenue {
    std::string source;  // "applovin_max_sdk", "publisher_sdk"
    double revenue = 0;
    std::string currency = "USD";
    std::string network;  // the network label ("MAX", "KWAI")
    std::string adUnit;
    std::string placement;
};

enum class Environment { Sandbox, Production };

struct StartConfig {
    std::string appToken;
    Environment environment = Environment::Production;
    std::string urlStrategy;  // "india", "china", ... ; empty: the default servers
    // Called whenever the attribution becomes known or changes, on the main
    // thread. Held for the rest of the run; a caller that may go away uses
    // attributionChanged instead.
    std::function<void(const AttributionRecord&)> attributionCallback;
};

class Attribution {
  public:
    virtual ~Attribution() = default;

    // Raised with the callback of the start config.
    Signal<const AttributionRecord&> attributionChanged;

    virtual void Start(const StartConfig& config) = 0;
    virtual bool IsStarted() const = 0;
    // What is known now (nothing before the service has answered).
    virtual std::optional<AttributionRecord> CurrentAttribution() const = 0;

    virtual void TrackAdRevenue(const AdRevenue& revenue) = 0;
    // A milestone event by its dashboard token ("abc123").
    virtual void TrackEvent(const std::string& eventToken) = 0;
    // Sent with every later report; may be added before Start.
    virtual void AddGlobalCallbackParameter(const std::string& key, const std::string& value) = 0;

    // The service's id of this install (empty until it has answered), later.
    virtual void GetAdid(std::function<void(const std::string&)> callback) = 0;
    // The device's advertising id as the SDK reads it, later.
    virtual void GetGoogleAdId(std::function<void(const std::string&)> callback) = 0;
};

}  // namespace vendors::attribution
