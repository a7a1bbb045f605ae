#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace host {
class Node;
}

namespace Tessora::Sdk {

// Event and user properties: a JSON object of name → value (texts, numbers,
// flags; date-times as their text).
using Properties = nlohmann::json;

struct SdkServices;

// The analytics wrapper over the analytics SDK: events with their
// properties, user properties, and the properties every event carries
// (attribution fields, the payer flag and the money balance). Created by
// SdkManager::StartSdks; reachable through Instance() while it lives.
class AnalyticsService {
  public:
    explicit AnalyticsService(SdkServices& services);
    ~AnalyticsService();
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    // Null before StartSdks made one.
    static AnalyticsService* Instance();

    // Starts the SDK on `hostObject` with the parameter file's app key and
    // server, sets the user properties from the stored values and logs in
    // with the client id.
    void Init(host::Node& hostObject);
    bool IsInitialized() const { return initialized_; }

    void Track(std::string_view eventName, const Properties& properties = Properties::object());
    void SetUserProperties(const Properties& properties);
    void SetUserPropertiesOnce(const Properties& properties);
    // Purchases are not reported by this build.
    void ReportPurchase(std::string_view /*productId*/, double /*amount*/,
                        std::string_view /*currency*/) {}

    // The SDK's visitor id and device id ("" before Init).
    std::string DistinctId() const;
    std::string DeviceId() const;

    // The properties every event carries, read from the stored values now.
    static Properties SuperProperties();

  private:
    SdkServices& services_;
    bool initialized_ = false;
};

}  // namespace Tessora::Sdk
