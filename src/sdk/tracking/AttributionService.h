#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "host/core/Object.h"

namespace host {
class Component;
class Node;
}  // namespace host

namespace Tessora::Sdk {

struct SdkServices;

// One install attribution as the attribution SDK reports it.
struct AttributionInfo {
    std::string adid;
    std::string network;
    std::string campaign;
    std::string adgroup;
    std::string creative;
    std::string trackerToken;
    std::string clickLabel;
    std::string fbInstallReferrer;
    std::optional<double> costAmount;
    std::string costCurrency;
    std::string costType;
};

// One ad impression's revenue as the attribution SDK takes it.
struct AdRevenueRecord {
    std::string source;  // "applovin_max_sdk", "publisher_sdk"
    double revenue = 0;
    std::string currency = "USD";
    std::string networkLabel;
    std::string adUnit;
    std::string placement;
};

// What the attribution network says about an install's traffic.
enum class TrafficKind { Organic, Paid };

// Attribution through the attribution SDK: starts it once, stores the
// install's network, campaign, ad group and creative, and marks paid-traffic
// users. One instance, made by SdkManager.
class AttributionService {
  public:
    explicit AttributionService(SdkServices& services);
    ~AttributionService();
    AttributionService(const AttributionService&) = delete;
    AttributionService& operator=(const AttributionService&) = delete;

    static AttributionService* Instance();

    // Runs once: global callback parameters, start with `appToken`, and the
    // per-frame attribution poll on `pollHost` (the SdkManager's object).
    void Start(std::string_view appToken, host::Node& pollHost);
    bool IsStarted() const { return started_; }
    // Stores the current attribution (runs once per service).
    void OnAttribution();
    // True while the per-frame poll runs (it ends when a paid network is seen).
    // An attribution event by its token; nothing before Start.
    void TrackEvent(std::string_view token);
    void TrackAdRevenue(const AdRevenueRecord& record);
    // The same, through the instance when there is one (callers in the ad
    // layer run in tests without attribution too).
    static void SendEvent(std::string_view token);
    static void SendAdRevenue(const AdRevenueRecord& record);

    bool IsPolling() const { return poll_.IsLive(); }
    // One pass of the poll, as the frame runs it; true when it is to go on.
    bool PollOnce();

    // A network text that counts as paid traffic: its upper-case form holds
    // none of "ORGANIC", "TEST", "UNTRUSTED".
    static TrafficKind ClassifyNetwork(std::string_view network);
    // The "AdjustChannel" event properties of an attribution.
    static nlohmann::json ChannelProperties(const AttributionInfo& info);

  private:
    SdkServices& services_;
    bool started_ = false;
    bool attributionStored_ = false;
    host::Weak<host::Component> poll_;
};

}  // namespace Tessora::Sdk
