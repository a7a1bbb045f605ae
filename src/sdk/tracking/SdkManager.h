#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Component.h"
#include "sdk/tracking/AnalyticsService.h"

namespace host {
class Runtime;
}

namespace Tessora::Sdk {

class AttributionService;

// Ties the outside SDKs together for the life of the game: starts analytics
// and attribution, and forwards events and user properties to analytics. One
// instance on a persistent object; Instance() is set when it is created.
class SdkManager : public host::Component {
  public:
    static constexpr std::string_view kTypeName = "Tessora.Sdk.SdkManager";
    static constexpr std::string_view kNodeName = "SdkManager";

    SdkManager();
    ~SdkManager() override;
    std::string TypeName() const override { return std::string(kTypeName); }

    // Null when no SdkManager lives.
    static SdkManager* Instance();
    // A persistent object carrying an SdkManager over `services` (which must
    // outlive it), with IsShowLog from the SDK settings.
    static SdkManager* Create(host::Runtime& runtime, SdkServices& services);

    // Debug switch: when on, every log line is written and every rewarded
    // request succeeds. Off unless the settings or the command line say so.
    bool IsShowLog = false;
    // Not read by this build.
    bool FirebaseInitOver = false;
    // Set by StartAds.
    bool adsStarted = false;

    void SetServices(SdkServices& services) { services_ = &services; }
    SdkServices* Services() const { return services_; }

    // Analytics, then attribution with the "ADJUST_KEY", then the set-once
    // user properties of a new account. Runs once.
    void StartSdks();
    bool SdksStarted() const { return sdksStarted_; }
    // Sets adsStarted and has the ad controller create its adapters.
    void StartAds();
    // The ads layer registers how StartAds reaches it.
    void SetAdsStarter(std::function<void()> starter) { adsStarter_ = std::move(starter); }
    // No SDK here reports readiness: callers take their non-SDK path.
    bool IsSdkReady() const { return false; }
    // The cash-out reward mode, which would load the cash-out module and show
    // currency symbols. Fixed off in this build.
    static bool IsRewardMode() { return false; }

    void Track(std::string_view eventName, const Properties& properties = Properties::object());
    void SetUserProperties(const Properties& properties);
    void SetUserProperty(std::string_view key, const nlohmann::json& value);
    void SetUserPropertiesOnce(const Properties& properties);
    // Track and SetUserProperties through the instance, when one lives (the
    // ad and backend layers run without one in some tests and tools).
    static void Report(std::string_view eventName,
                       const Properties& properties = Properties::object());
    static void ReportUserProperties(const Properties& properties);

    // Hooks for other analytics back ends; they do nothing in this build.
    void OnEventHook(std::string_view /*eventName*/,
                     const std::map<std::string, std::string>& /*values*/) {}
    void OnEventHook(std::string_view /*text*/) {}

    // Switches the debug logging on or off (IsShowLog and the log level).
    void SetShowLog(bool on);

    AnalyticsService* Analytics() const { return analytics_.get(); }
    AttributionService* Attribution() const { return attribution_.get(); }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    SdkServices* services_ = nullptr;
    std::unique_ptr<AnalyticsService> analytics_;
    std::unique_ptr<AttributionService> attribution_;
    std::function<void()> adsStarter_;
    bool sdksStarted_ = false;
    // What was tracked before StartSdks made the analytics service (an ad
    // network can finish starting first); sent once it exists.
    struct Early {
        enum class Kind { Event, Properties, PropertiesOnce } kind;
        std::string name;
        Properties properties;
    };
    static constexpr size_t kMaxEarly = 256;
    std::vector<Early> early_;
    size_t earlyDropped_ = 0;
    void KeepEarly(Early::Kind kind, std::string_view name, const Properties& properties);
};

}  // namespace Tessora::Sdk
