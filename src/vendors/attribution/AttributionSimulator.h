#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "vendors/analytics/EventJournal.h"
#include "vendors/attribution/Attribution.h"
#include "vendors/sim/AdScenario.h"
#include "vendors/sim/CallbackQueue.h"

namespace vendors::attribution {

// The attribution SDK on the desktop: after the scenario's delay it answers
// with the scenario's network (organic by default); ad revenue and events go
// to the event journal. The install's id is stored per data dir.
class AttributionSimulator : public Attribution {
  public:
    // The install id is reported once the install is "tracked", this long
    // after Start.
    static constexpr double kInstallTrackedSeconds = 0.5;

    AttributionSimulator(host::Runtime& runtime, std::shared_ptr<analytics::EventJournal> journal,
                         sim::AttributionScenario scenario, std::string adid,
                         std::function<std::string()> advertisingId);

    void Start(const StartConfig& config) override;
    bool IsStarted() const override { return started_; }
    std::optional<AttributionRecord> CurrentAttribution() const override { return current_; }
    void TrackAdRevenue(const AdRevenue& revenue) override;
    void TrackEvent(const std::string& eventToken) override;
    void AddGlobalCallbackParameter(const std::string& key, const std::string& value) override;
    void GetAdid(std::function<void(const std::string&)> callback) override;
    void GetGoogleAdId(std::function<void(const std::string&)> callback) override;

    // Test controls: a new answer from the service, now (delivered next frame).
    void Reattribute(const sim::AttributionScenario& scenario);
    const StartConfig& Config() const { return config_; }
    const std::map<std::string, std::string>& CallbackParameters() const { return params_; }

  private:
    AttributionRecord RecordOf(const sim::AttributionScenario& scenario) const;
    void Deliver(const AttributionRecord& record);
    nlohmann::json ParamsJson() const;

    sim::CallbackQueue queue_;
    std::shared_ptr<analytics::EventJournal> journal_;
    sim::AttributionScenario scenario_;
    std::string adid_;
    std::function<std::string()> advertisingId_;
    StartConfig config_;
    bool started_ = false;
    double startedAt_ = 0;
    std::optional<AttributionRecord> current_;
    std::map<std::string, std::string> params_;
    std::vector<std::function<void(const std::string&)>> waitingForAdid_;
};

}  // namespace vendors::attribution
