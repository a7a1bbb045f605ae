#pragma once

#include <memory>
#include <string>

#include "vendors/analytics/Analytics.h"
#include "vendors/analytics/EventJournal.h"

namespace vendors::analytics {

// The analytics SDK on the desktop: every event and user property becomes a
// line of the event journal (with the super properties of that moment), sent
// on to the configured server in batches. Calls before Start are kept too.
class AnalyticsSimulator : public Analytics {
  public:
    // `distinctId` and `deviceId` are the install's stored ids.
    AnalyticsSimulator(std::shared_ptr<EventJournal> journal, std::string distinctId,
                       std::string deviceId);

    void Start(const StartConfig& config) override;
    bool IsStarted() const override { return started_; }
    void Track(const std::string& eventName, const nlohmann::json& properties) override;
    using Analytics::Track;
    void UserSet(const nlohmann::json& properties) override;
    void UserSetOnce(const nlohmann::json& properties) override;
    void SetSuperProperties(const nlohmann::json& properties) override;
    void SetDynamicSuperProperties(SuperPropertyProvider provider) override;
    std::string DistinctId() const override { return distinctId_; }
    std::string DeviceId() const override { return deviceId_; }
    void Login(const std::string& accountId) override;
    void EnableAutoTrack() override;
    void Flush() override { journal_->Flush(); }

    const StartConfig& Config() const { return config_; }
    const std::string& AccountId() const { return accountId_; }
    EventJournal& Journal() { return *journal_; }

  private:
    nlohmann::json SuperNow() const;
    nlohmann::json Checked(const nlohmann::json& properties, const char* call,
                           const std::string& name) const;

    std::shared_ptr<EventJournal> journal_;
    std::string distinctId_, deviceId_, accountId_;
    StartConfig config_;
    bool started_ = false;
    bool autoTrack_ = false;
    nlohmann::json super_ = nlohmann::json::object();
    SuperPropertyProvider dynamic_;
};

}  // namespace vendors::analytics
