/*
 * Owns the analytics and attribution services and is the way in for events and user properties.
 * Calls made before StartSdks are held in a bounded list and replayed in their order once
 * analytics exists; later ones go straight through. Create must hand over the services before
 * StartSdks runs, since a start without them is final and discards what was held.
 */
#include "sdk/tracking/SdkManager.h"

#include <utility>

#include "framework/core/Nectra.h"
#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "sdk/tracking/AttributionService.h"
#include "sdk/tracking/SdkParameter.h"
#include "sdk/tracking/SdkServices.h"
#include "sdk/tracking/SdkSettings.h"

namespace Tessora::Sdk {

namespace {
SdkManager* liveManager = nullptr;
}

SdkManager::SdkManager() {
    liveManager = this;
}

SdkManager::~SdkManager() {
    if (liveManager == this)
        liveManager = nullptr;
}

SdkManager* SdkManager::Instance() {
    return liveManager;
}

SdkManager* SdkManager::Create(host::Runtime& runtime, SdkServices& services) {
    host::Node* node = runtime.CreateNode(std::string(kNodeName));
    node->SetPersistent(true);
    auto* manager = node->AddComponent<SdkManager>();
    // Set only after AddComponent has built the manager, so its constructor cannot use the
    // services.
    manager->SetServices(services);
    if (Nectra::GetSettingsOf<SdkSettings>().isShowLog)
        manager->SetShowLog(true);
    return manager;
}

void SdkManager::Awake() {
    liveManager = this;
}

void SdkManager::OnDestroy() {
    // The services poll and report through this object; they go with it.
    attribution_.reset();
    // Goes after attribution, the reverse of the order of creation. A Track call arriving later
    // finds no service, and KeepEarly ignores it because sdksStarted_ is still true.
    analytics_.reset();
}

void SdkManager::SetShowLog(bool on) {
    IsShowLog = on;
    // Debug runs write every line; otherwise the level the run chose stays.
    if (on)
        host::log::SetLevel("info");
}

void SdkManager::StartSdks() {
    if (sdksStarted_)
        return;
    // Set before the services check, so a second call cannot make up for a start without services.
    sdksStarted_ = true;
    if (!services_) {
        host::log::Warning(
            "SdkManager: started without SDK services; analytics and attribution "
            "stay off");
        early_.clear();
        return;
    }
    // Taps are single-finger; the desktop host has no multi-touch to turn off.
    analytics_ = std::make_unique<AnalyticsService>(*services_);
    // Has to come before attribution starts, which reads the visitor id from the analytics
    // service.
    analytics_->Init(Node());
    attribution_ = std::make_unique<AttributionService>(*services_);
    attribution_->Start(SdkParameter::AdjustKey(), Node());
    // Analytics exists by now, so these go out directly, ahead of the held calls below.
    SetUserPropertiesOnce({{"account_create_time", NowText()},
                           {"ABtest_UI", "No_testing"},
                           {"ABtest_Strategy", "No_testing"}});
    if (earlyDropped_ > 0) {
        host::log::Warning(
            "SdkManager: {} analytics calls came before the start beyond the "
            "first {}; they are not sent",
            earlyDropped_, kMaxEarly);
    }
    // The list is moved out and left empty before the loop, so nothing called from it can change
    // what is being walked over.
    for (Early& call : std::exchange(early_, {})) {
        switch (call.kind) {
            case Early::Kind::Event:
                analytics_->Track(call.name, call.properties);
                break;
            case Early::Kind::Properties:
                analytics_->SetUserProperties(call.properties);
                break;
            case Early::Kind::PropertiesOnce:
                analytics_->SetUserPropertiesOnce(call.properties);
                break;
        }
    }
}

void SdkManager::KeepEarly(Early::Kind kind, std::string_view name, const Properties& properties) {
    // Once started without services nothing will send them.
    if (sdksStarted_)
        return;
    // The oldest calls are kept: of 300 early calls the first 256 stay and earlyDropped_ ends at
    // 44.
    if (early_.size() >= kMaxEarly) {
        ++earlyDropped_;
        return;
    }
    early_.push_back({kind, std::string(name), properties});
}

void SdkManager::StartAds() {
    // Recorded even when no starter is registered, so the ads layer can see that the start was
    // already asked for.
    adsStarted = true;
    if (adsStarter_)
        adsStarter_();
    else
        host::log::Warning(
            "SdkManager: StartAds before the ad controller exists; it creates its "
            "adapters when it starts");
}

void SdkManager::Track(std::string_view eventName, const Properties& properties) {
    if (analytics_)
        analytics_->Track(eventName, properties);
    else
        KeepEarly(Early::Kind::Event, eventName, properties);
}

void SdkManager::SetUserProperties(const Properties& properties) {
    if (analytics_)
        analytics_->SetUserProperties(properties);
    else
        KeepEarly(Early::Kind::Properties, {}, properties);
}

void SdkManager::SetUserProperty(std::string_view key, const nlohmann::json& value) {
    // The inner pair becomes one member of a JSON object: key "pre_login" with true gives
    // {"pre_login": true}.
    SetUserProperties({{std::string(key), value}});
}

void SdkManager::SetUserPropertiesOnce(const Properties& properties) {
    if (analytics_)
        analytics_->SetUserPropertiesOnce(properties);
    else
        KeepEarly(Early::Kind::PropertiesOnce, {}, properties);
}

void SdkManager::Report(std::string_view eventName, const Properties& properties) {
    // Without a manager the event is lost; the early list belongs to an instance and cannot hold
    // it.
    if (liveManager)
        liveManager->Track(eventName, properties);
}

void SdkManager::ReportUserProperties(const Properties& properties) {
    if (liveManager)
        liveManager->SetUserProperties(properties);
}

}  // namespace Tessora::Sdk
