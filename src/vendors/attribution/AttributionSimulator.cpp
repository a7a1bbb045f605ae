/*
 * Plays the attribution service from a scenario and journals what the game reports. Start
 * schedules two separate answers, the install id and the attribution. Deliver takes an attribution
 * to current_, the journal, the config callback and the signal, and Reattribute feeds it another
 * one later. Answers go through queue_ and not straight out of the asking call. Global callback
 * parameters are copied into a journal line as it is written, so adding one affects later lines
 * alone.
 */
#include "vendors/attribution/AttributionSimulator.h"

#include "host/core/Log.h"

namespace vendors::attribution {

AttributionSimulator::AttributionSimulator(host::Runtime& runtime,
                                           std::shared_ptr<analytics::EventJournal> journal,
                                           sim::AttributionScenario scenario, std::string adid,
                                           std::function<std::string()> advertisingId)
    : queue_(runtime),
      journal_(std::move(journal)),
      scenario_(std::move(scenario)),
      adid_(std::move(adid)),
      advertisingId_(std::move(advertisingId)) {}

void AttributionSimulator::Start(const StartConfig& config) {
    // A second Start would schedule both answers again and move startedAt_, which GetAdid measures
    // from.
    if (started_) {
        host::log::Warning("Attribution: Start called again (app token '{}'); the first stays",
                           config.appToken);
        return;
    }
    if (config.appToken.empty())
        host::log::Warning(
            "Attribution: started without an app token; the simulation answers "
            "anyway, the real service would not");
    config_ = config;
    started_ = true;
    startedAt_ = queue_.Now();
    queue_.After(kInstallTrackedSeconds, [this] {
        // The list is moved out first, so a callback that calls GetAdid again cannot change the
        // vector being walked.
        auto waiting = std::move(waitingForAdid_);
        waitingForAdid_.clear();
        for (auto& callback : waiting)
            callback(adid_);
    });
    // With a negative delay Start schedules no attribution; the install id is still reported, and
    // Reattribute can still deliver a record.
    if (scenario_.delaySeconds >= 0) {
        const AttributionRecord record = RecordOf(scenario_);
        queue_.After(scenario_.delaySeconds, [this, record] { Deliver(record); });
    }
}

AttributionRecord AttributionSimulator::RecordOf(const sim::AttributionScenario& s) const {
    AttributionRecord record;
    record.network = s.network;
    record.campaign = s.campaign;
    record.adgroup = s.adgroup;
    record.creative = s.creative;
    record.clickLabel = s.clickLabel;
    record.trackerToken = s.trackerToken;
    // Without a tracker name the network stands in for it, so network "Organic" gives tracker name
    // "Organic".
    record.trackerName = s.trackerName.empty() ? s.network : s.trackerName;
    record.adid = adid_;
    record.costAmount = s.costAmount;
    record.costCurrency = s.costCurrency;
    record.costType = s.costType;
    record.fbInstallReferrer = s.fbInstallReferrer;
    return record;
}

// Does not depend on Start and leaves scenario_ as it was. Before Start no config callback is set,
// so the signal alone tells the game.
void AttributionSimulator::Reattribute(const sim::AttributionScenario& scenario) {
    const AttributionRecord record = RecordOf(scenario);
    queue_.Soon([this, record] { Deliver(record); });
}

void AttributionSimulator::Deliver(const AttributionRecord& record) {
    // Set before the handlers run, so one that calls CurrentAttribution sees the new record.
    current_ = record;
    nlohmann::json properties = {
        {"network", record.network},
        {"campaign", record.campaign},
        {"adgroup", record.adgroup},
        {"creative", record.creative},
        {"click_label", record.clickLabel},
        {"tracker_token", record.trackerToken},
        {"tracker_name", record.trackerName},
        {"adid", record.adid},
        {"cost_currency", record.costCurrency},
        {"cost_type", record.costType},
        {"fb_install_referrer", record.fbInstallReferrer},
        {"callback_params", ParamsJson()},
    };
    // An unknown cost is written as null, which keeps it apart from a cost of 0.
    properties["cost_amount"] =
        record.costAmount ? nlohmann::json(*record.costAmount) : nlohmann::json(nullptr);
    journal_->Record("attribution", record.network, properties, nlohmann::json::object());
    host::log::Info("Attribution: network '{}'", record.network);
    if (config_.attributionCallback)
        config_.attributionCallback(record);
    attributionChanged.Raise(record);
}

nlohmann::json AttributionSimulator::ParamsJson() const {
    nlohmann::json params = nlohmann::json::object();
    for (const auto& [key, value] : params_)
        params[key] = value;
    return params;
}

void AttributionSimulator::TrackAdRevenue(const AdRevenue& revenue) {
    if (!started_)
        host::log::Warning("Attribution: ad revenue from '{}' before Start; kept anyway",
                           revenue.source);
    journal_->Record("ad_revenue", revenue.source,
                     {{"source", revenue.source},
                      {"revenue", revenue.revenue},
                      {"currency", revenue.currency},
                      {"network", revenue.network},
                      {"ad_unit", revenue.adUnit},
                      {"placement", revenue.placement},
                      {"callback_params", ParamsJson()}},
                     nlohmann::json::object());
}

void AttributionSimulator::TrackEvent(const std::string& eventToken) {
    if (eventToken.empty()) {
        host::log::Warning("Attribution: an event without a token is dropped");
        return;
    }
    journal_->Record("adjust_event", eventToken, {{"callback_params", ParamsJson()}},
                     nlohmann::json::object());
}

void AttributionSimulator::AddGlobalCallbackParameter(const std::string& key,
                                                      const std::string& value) {
    if (key.empty()) {
        host::log::Warning("Attribution: a callback parameter without a key is dropped");
        return;
    }
    // A repeated key replaces the earlier value.
    params_[key] = value;
}

void AttributionSimulator::GetAdid(std::function<void(const std::string&)> callback) {
    if (!callback)
        return;
    // With Start at 10.0 s, a call at 10.2 waits in the list until the install counts as tracked
    // at 10.5, while one at 10.7 is answered through Soon. A call made before Start waits until
    // Start has been called and that time has passed.
    if (started_ && queue_.Now() - startedAt_ >= kInstallTrackedSeconds) {
        queue_.Soon([this, callback = std::move(callback)] { callback(adid_); });
        return;
    }
    // Answered once the install has been tracked (after Start).
    waitingForAdid_.push_back(std::move(callback));
}

void AttributionSimulator::GetGoogleAdId(std::function<void(const std::string&)> callback) {
    if (!callback)
        return;
    // advertisingId_ is called when the delay ends, so the answer is the id of that moment;
    // without a source the callback gets an empty string.
    queue_.After(0.1, [this, callback = std::move(callback)] {
        callback(advertisingId_ ? advertisingId_() : std::string());
    });
}

}  // namespace vendors::attribution
