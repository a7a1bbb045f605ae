#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

// The analytics SDK (ThinkingData) as the game calls it: events and user
// properties, each sent with the super properties and a time.
namespace vendors::analytics {

enum class Mode { Normal, Debug, DebugOnly };

struct StartConfig {
    std::string appId;
    std::string serverUrl;  // "https://..."; empty: nothing is sent, events are only kept
    Mode mode = Mode::Normal;
    std::string timeZone = "local";  // "local", "UTC" or an offset such as "+05:30"
};

// Properties computed at every event (read when the event is made).
using SuperPropertyProvider = std::function<nlohmann::json()>;

class Analytics {
  public:
    virtual ~Analytics() = default;

    virtual void Start(const StartConfig& config) = 0;
    virtual bool IsStarted() const = 0;

    // `properties` is a JSON object (string -> value); anything else is
    // logged and sent as an empty object.
    virtual void Track(const std::string& eventName, const nlohmann::json& properties) = 0;
    void Track(const std::string& eventName) { Track(eventName, nlohmann::json::object()); }
    virtual void UserSet(const nlohmann::json& properties) = 0;
    virtual void UserSetOnce(const nlohmann::json& properties) = 0;

    // Fixed super properties, merged under the dynamic ones.
    virtual void SetSuperProperties(const nlohmann::json& properties) = 0;
    virtual void SetDynamicSuperProperties(SuperPropertyProvider provider) = 0;

    // The SDK's visitor id (made once per install) and the device id.
    virtual std::string DistinctId() const = 0;
    virtual std::string DeviceId() const = 0;
    // Ties later events to an account id.
    virtual void Login(const std::string& accountId) = 0;
    // App start / end / install events made by the SDK itself.
    virtual void EnableAutoTrack() = 0;
    // Sends what is waiting now instead of at the next batch.
    virtual void Flush() = 0;
};

}  // namespace vendors::analytics
