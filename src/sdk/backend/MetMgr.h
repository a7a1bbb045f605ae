#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/Component.h"
#include "host/core/Subscription.h"
#include "host/core/Task.h"
#include "host/device/AppInfo.h"
#include "sdk/backend/MetClient.h"
#include "sdk/backend/MetData.h"
#include "sdk/backend/MetRecords.h"

namespace host {
class Runtime;
namespace net {
class WebClient;
}
}  // namespace host

namespace vendors::attribution {
class Attribution;
}

namespace Tessora::Platform::Met {

// The game's backend session: logs the device in, learns the service country
// and the audit flag, fetches the global configuration and decides once per
// install between ad-funded (IAA) and purchase (IAP) mode. A persistent
// scene object, made on first access, living as long as the game runs; its
// flows check that it is still alive after every wait.
class MetMgr : public host::Component {
  public:
    static constexpr std::string_view kTypeName = "Tessora.Platform.Met.MetMgr";
    static constexpr std::string_view kNodeName = "MetMgr";
    static constexpr std::string_view kServiceConfirmCountryCode = "ServiceConfirmCountryCode";
    static constexpr std::string_view kLoginAdPlacement = "loginAd";
    static constexpr float kConfDelaySeconds = 0.1f;
    static constexpr float kAdidFallbackSeconds = 0.2f;
    static constexpr float kLoadingAdPollSeconds = 2;

    // What the session reaches outside itself. Empty members take the game's
    // own: the SDK manager's analytics, the installed attribution SDK, the
    // system clock and a web client of the session's own.
    struct Wiring {
        host::net::WebClient* web = nullptr;
        vendors::attribution::Attribution* attribution = nullptr;
        TrackSink track;
        std::function<void(const nlohmann::json&)> setUserProperties;
        std::function<int64_t()> now;  // Unix seconds
        std::optional<host::AppInfo> app;
        // Overrides the parameter file's base address (--backend).
        std::string backendUrl;
        // Replaces the parameter file altogether (tests; tools without it).
        std::optional<MetIdentity> identity;
    };

    MetMgr();
    ~MetMgr() override;
    std::string TypeName() const override { return std::string(kTypeName); }

    // Null when none lives.
    static MetMgr* Instance();
    // The one instance, made on a persistent object of the current runtime
    // on first access.
    static MetMgr& Get();
    static MetMgr* Create(host::Runtime& runtime);
    static MetMgr* Create(host::Runtime& runtime, Wiring wiring);
    void SetWiring(Wiring wiring);

    // --- the session ---
    host::Task<void> Init();
    host::Task<bool> Login();
    host::Task<void> GetGolabConf();
    void RegisterLoginWait();
    host::Task<void> ConfirmModeConf(std::optional<IAA_IAP_Conf> conf);
    host::Task<void> InitIAA(bool needBreak);
    host::Task<void> CheckIAA(bool needBreak);
    host::Task<bool> IsIAA(bool needBreak);
    void ShowLoadingAd();
    // Offered; nothing calls it in this build.
    host::Task<std::optional<DownloadResourceRes>> DownloadResource();

    // --- state ---
    bool confReceived = false;
    std::optional<IAA_IAP_Conf> modeConf;
    bool adidReady = false;
    std::string adid;
    int32_t loginRetryStep = 0;

    MetClient* Client() const { return client_.get(); }
    const MetEndpoints& Endpoints() const { return endpoints_; }
    MetData* Data() const { return data_.get(); }
    int32_t lastErrorCode() const { return client_ ? client_->lastErrorCode : 0; }
    std::string lastErrorMsg() const { return client_ ? client_->lastErrorMsg : std::string(); }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    host::Task<void> RunLoginWait();
    host::Task<void> RunLoadingAd();
    // Identity, endpoints and transport from the settings, the parameter
    // file and the wiring; the saved record.
    void Prepare();
    AutoInfo DeviceNow() const;
    void Track(std::string_view event, const nlohmann::json& properties) const;
    void SetUserProperty(std::string_view key, const nlohmann::json& value) const;
    int64_t Now() const;
    std::string AndroidId() const;

    Wiring wiring_;
    host::AppInfo app_;
    std::unique_ptr<host::net::WebClient> ownWeb_;
    std::unique_ptr<MetClient> client_;
    MetEndpoints endpoints_;
    std::unique_ptr<MetData> data_;
    std::string adjustKey_;
    host::Subscription mediaChange_;
};

}  // namespace Tessora::Platform::Met
