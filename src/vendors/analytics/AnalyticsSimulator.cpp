/*
 * Turns analytics calls into journal records. Track checks the caller's properties, adds the super
 * properties of that moment and hands both to the shared journal; the user property calls take the
 * same route without super properties. Start stores the config and gives the journal its server.
 * Recording does not wait for Start, so lines made earlier can be queued already and go out
 * afterwards.
 */
#include "vendors/analytics/AnalyticsSimulator.h"

#include "host/core/Log.h"

namespace vendors::analytics {

AnalyticsSimulator::AnalyticsSimulator(std::shared_ptr<EventJournal> journal,
                                       std::string distinctId, std::string deviceId)
    : journal_(std::move(journal)),
      distinctId_(std::move(distinctId)),
      deviceId_(std::move(deviceId)) {
    // The journal stamps this id on its lines, so records that other trackers write to the same
    // journal carry it too.
    journal_->SetDistinctId(distinctId_);
}

void AnalyticsSimulator::Start(const StartConfig& config) {
    if (started_) {
        host::log::Warning("Analytics: Start called again (app id '{}'); the first start stays",
                           config.appId);
        return;
    }
    config_ = config;
    started_ = true;
    journal_->SetServer(config.serverUrl);
    host::log::Info("Analytics started (app id '{}', server '{}')", config.appId,
                    config.serverUrl.empty() ? "none, kept on disk only" : config.serverUrl);
}

nlohmann::json AnalyticsSimulator::SuperNow() const {
    // Works on a copy, so dynamic values do not stick in super_. On a shared key the dynamic value
    // wins: fixed {a:1, b:2} with dynamic {b:3} gives {a:1, b:3}.
    nlohmann::json super = super_;
    if (dynamic_) {
        try {
            const nlohmann::json more = dynamic_();
            if (more.is_object())
                super.update(more);
            else
                host::log::Warning(
                    "Analytics: the dynamic super properties are not an object "
                    "({}); left out of this event",
                    more.type_name());
        } catch (const std::exception& e) {
            host::log::Warning(
                "Analytics: the dynamic super-property provider threw: {}; left "
                "out of this event",
                e.what());
        }
    }
    return super;
}

nlohmann::json AnalyticsSimulator::Checked(const nlohmann::json& properties, const char* call,
                                           const std::string& name) const {
    if (properties.is_object())
        return properties;
    // Null counts as no properties and passes without a warning.
    if (!properties.is_null())
        host::log::Warning(
            "Analytics {} '{}': properties must be an object, not {}; sent "
            "without them",
            call, name, properties.type_name());
    return nlohmann::json::object();
}

void AnalyticsSimulator::Track(const std::string& eventName, const nlohmann::json& properties) {
    if (eventName.empty()) {
        host::log::Warning("Analytics: an event without a name is dropped");
        return;
    }
    journal_->Record("track", eventName, Checked(properties, "track", eventName), SuperNow());
}

void AnalyticsSimulator::UserSet(const nlohmann::json& properties) {
    journal_->Record("user_set", "", Checked(properties, "user_set", ""), nlohmann::json::object());
}

void AnalyticsSimulator::UserSetOnce(const nlohmann::json& properties) {
    journal_->Record("user_set_once", "", Checked(properties, "user_set_once", ""),
                     nlohmann::json::object());
}

// Merges by key, so names set by earlier calls stay unless given again. A value that is not an
// object is ignored; update would throw on it.
void AnalyticsSimulator::SetSuperProperties(const nlohmann::json& properties) {
    if (properties.is_object())
        super_.update(properties);
}

void AnalyticsSimulator::SetDynamicSuperProperties(SuperPropertyProvider provider) {
    dynamic_ = std::move(provider);
}

// The account travels as a super property, so it reaches later Track lines but not user property
// lines; distinct_id stays as it was.
void AnalyticsSimulator::Login(const std::string& accountId) {
    accountId_ = accountId;
    super_["account_id"] = accountId;
}

// The flag keeps a repeated call from recording a second app_start.
void AnalyticsSimulator::EnableAutoTrack() {
    if (autoTrack_)
        return;
    autoTrack_ = true;
    Track("app_start", nlohmann::json::object());
}

}  // namespace vendors::analytics
