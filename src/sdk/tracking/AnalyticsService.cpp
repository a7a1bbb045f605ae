/*
 * Puts the analytics SDK behind one flag: Init starts the SDK, sends the stored player values and
 * logs in, and only then do the tracking calls pass through. Without an installed SDK the flag
 * stays false, so events and user properties are dropped and both ids read as empty text. Init
 * does not guard against a second call; SdkManager::StartSdks runs it once.
 */
#include "sdk/tracking/AnalyticsService.h"

#include "framework/data/PlayerData.h"
#include "host/core/Log.h"
#include "host/device/AppInfo.h"
#include "sdk/tracking/SdkParameter.h"
#include "sdk/tracking/SdkServices.h"
#include "vendors/analytics/Analytics.h"

namespace Tessora::Sdk {

using Data::PlayerData;

namespace {
AnalyticsService* liveAnalytics = nullptr;
}

AnalyticsService::AnalyticsService(SdkServices& services) : services_(services) {
    liveAnalytics = this;
}

AnalyticsService::~AnalyticsService() {
    // A newer service may have registered itself before this one is destroyed; the check keeps its
    // pointer from being cleared.
    if (liveAnalytics == this)
        liveAnalytics = nullptr;
}

AnalyticsService* AnalyticsService::Instance() {
    return liveAnalytics;
}

Properties AnalyticsService::SuperProperties() {
    // A missing campaign or media source becomes "", so the same six keys are present in each
    // result.
    return {{"adgroup_name", PlayerData::GetAdgroupName()},
            {"campaign_name", PlayerData::GetCampaign().value_or("")},
            {"creative_name", PlayerData::GetCreativeName()},
            {"network_name", PlayerData::GetMediaSource().value_or("")},
            {"is_pay", PlayerData::GetIsPay()},
            {"money_balance", PlayerData::GetMoney()}};
}

void AnalyticsService::Init(host::Node& /*hostObject*/) {
    vendors::analytics::Analytics* sdk = services_.analytics;
    if (!sdk) {
        host::log::Warning("Analytics: no analytics SDK is installed; events are not sent");
        return;
    }
    vendors::analytics::StartConfig config;
    config.appId = SdkParameter::ThinkingAppKey();
    config.serverUrl = SdkParameter::ThinkingUrl();
    config.mode = vendors::analytics::Mode::Normal;
    config.timeZone = "local";
    sdk->Start(config);
    host::log::Info("自动生成的访客ID=={}", sdk->DistinctId());
    host::log::Info("当前deviceId==={}", sdk->DeviceId());
    // Hands over a function and not a finished object, so a balance or payer flag that changes
    // later is read afresh at each call. It captures nothing, so it does not depend on this
    // service's lifetime.
    sdk->SetDynamicSuperProperties([] { return SuperProperties(); });
    sdk->UserSet({{"deviceId", sdk->DeviceId()},
                  {"os", host::OsText()},
                  {"bundle_id", services_.bundleId},
                  {"app_version", services_.appVersion},
                  {"is_pay", PlayerData::GetIsPay()},
                  {"total_paycount", PlayerData::GetTotalPayCount()},
                  {"total_tx_submitted_count", PlayerData::GetTotalTxSubmittedCount()},
                  {"total_tx_submitted_amount", PlayerData::GetTotalTxSubmittedAmount()},
                  {"money_balance", PlayerData::GetMoney()},
                  {"total_tx_succeed_count", PlayerData::GetTotalTxSucceedCount()}});
    // The dates only once something has happened on them.
    Properties dates = Properties::object();
    // The default text means "not yet": a player who has paid but submitted nothing gets an object
    // with first_paytime alone.
    if (const std::string paid = PlayerData::GetFirstPayTime();
        paid != PlayerData::kDefaultDateTimeText)
        dates["first_paytime"] = paid;
    if (const std::string submitted = PlayerData::GetFirstSubmittedTime();
        submitted != PlayerData::kDefaultDateTimeText)
        dates["first_submitted_time"] = submitted;
    // With both dates still at the default the object stays empty and no second update is sent.
    if (!dates.empty())
        sdk->UserSet(dates);
    sdk->EnableAutoTrack();
    sdk->Login(PlayerData::GetClientId());
    // Set last, once the SDK is started and logged in. The methods below test only this flag and
    // then use services_.analytics without a null check, so that pointer must stay set from here
    // on.
    initialized_ = true;
}

void AnalyticsService::Track(std::string_view eventName, const Properties& properties) {
    if (!initialized_)
        return;
    // A null, an array or a plain value is replaced by {}, so the event still goes out, without
    // properties.
    services_.analytics->Track(std::string(eventName),
                               properties.is_object() ? properties : Properties::object());
}

void AnalyticsService::SetUserProperties(const Properties& properties) {
    if (initialized_)
        services_.analytics->UserSet(properties);
}

void AnalyticsService::SetUserPropertiesOnce(const Properties& properties) {
    if (initialized_)
        services_.analytics->UserSetOnce(properties);
}

std::string AnalyticsService::DistinctId() const {
    return initialized_ ? services_.analytics->DistinctId() : std::string();
}

std::string AnalyticsService::DeviceId() const {
    return initialized_ ? services_.analytics->DeviceId() : std::string();
}

}  // namespace Tessora::Sdk
