/*
 * Starts the attribution SDK and asks it once per frame who brought the install. The first answer
 * with a network is written to PlayerData and the preferences through OnAttribution; an organic
 * answer keeps the poll running, and a paid one marks the player and ends it. Events and ad
 * revenue go to the SDK only after Start, and the static senders reach it through the live
 * instance. Start expects AnalyticsService to be initialized already, because it passes on the
 * visitor id.
 */
#include "sdk/tracking/AttributionService.h"

#include <algorithm>
#include <cctype>

#include "framework/core/EventNames.h"
#include "framework/core/Nectra.h"
#include "framework/data/PlayerData.h"
#include "host/core/Component.h"
#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/device/Preferences.h"
#include "sdk/tracking/AnalyticsEventNames.h"
#include "sdk/tracking/AnalyticsService.h"
#include "sdk/tracking/SdkManager.h"
#include "sdk/tracking/SdkServices.h"
#include "vendors/attribution/Attribution.h"

namespace Tessora::Sdk {

using Data::PlayerData;

namespace {

AttributionService* liveAttribution = nullptr;
constexpr std::string_view kAdjustAdidKey = "_adjustAdid";

// Works byte by byte. The unsigned char parameter matters: std::tolower is undefined for negative
// values, which a plain char can hold for non-ASCII text.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The fields are matched by position, so this order must follow the declaration of
// AttributionInfo. Most of them are strings, and two swapped ones would compile without a warning.
AttributionInfo FromRecord(const vendors::attribution::AttributionRecord& r) {
    return {r.adid,       r.network,      r.campaign,   r.adgroup,
            r.creative,   r.trackerToken, r.clickLabel, r.fbInstallReferrer,
            r.costAmount, r.costCurrency, r.costType};
}

// Runs the attribution poll once per frame on the SdkManager's object.
class AttributionPoll : public host::Component {
  public:
    static constexpr std::string_view kTypeName = "Tessora.Sdk.AttributionPoll";
    std::string TypeName() const override { return std::string(kTypeName); }
    // Not owned. The service's destructor sets it to null, after which Update does nothing.
    AttributionService* service = nullptr;

  protected:
    void Update() override {
        // PollOnce returns false when there is nothing left to wait for, and the component then
        // removes itself, which also turns IsPolling false.
        if (service && !service->PollOnce())
            Destroy();
    }
};

}  // namespace

AttributionService::AttributionService(SdkServices& services) : services_(services) {
    liveAttribution = this;
}

AttributionService::~AttributionService() {
    if (liveAttribution == this)
        liveAttribution = nullptr;
    // The poll lives on another object's node and may already be gone, so it is reached through
    // the weak reference. Clearing its service pointer before Destroy keeps a further Update from
    // calling into this destroyed service.
    if (host::Component* poll = poll_.Get()) {
        static_cast<AttributionPoll*>(poll)->service = nullptr;
        poll->Destroy();
    }
}

AttributionService* AttributionService::Instance() {
    return liveAttribution;
}

// The words match anywhere in the text: "Organic" and "Untrusted Devices" give Organic, and so
// does "contest_ads", since "CONTEST_ADS" holds "TEST". An empty text holds none of them and gives
// Paid, which is why PollOnce sorts out empty networks first.
TrafficKind AttributionService::ClassifyNetwork(std::string_view network) {
    std::string upper(network);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const char* word : {"ORGANIC", "TEST", "UNTRUSTED"})
        if (upper.find(word) != std::string::npos)
            return TrafficKind::Organic;
    return TrafficKind::Paid;
}

// A missing cost amount is sent as 0.0, so the receiver cannot tell it from a real cost of zero.
// The adid is not among the properties.
nlohmann::json AttributionService::ChannelProperties(const AttributionInfo& info) {
    return {{"channel", info.network},
            {"c_token", info.trackerToken},
            {"c_adgroup", info.adgroup},
            {"c_campain", info.campaign},
            {"c_fbInstallReferrer", info.fbInstallReferrer},
            {"c_clickLabel", info.clickLabel},
            {"c_creative", info.creative},
            {"c_costAmount", info.costAmount.value_or(0.0)},
            {"c_costCurrency", info.costCurrency},
            {"c_costType", info.costType}};
}

void AttributionService::Start(std::string_view appToken, host::Node& pollHost) {
    if (started_)
        return;
    // Set before the SDK check, so a start without an SDK is final as well: the warning appears
    // once and later calls return at once.
    started_ = true;
    vendors::attribution::Attribution* sdk = services_.attribution;
    if (!sdk) {
        host::log::Warning(
            "Attribution: no attribution SDK is installed; the install stays "
            "unattributed");
        return;
    }
    const AnalyticsService* analytics = AnalyticsService::Instance();
    // The id is "" when no analytics service lives or its Init did not complete.
    // SdkManager::StartSdks therefore initializes analytics before it calls this.
    sdk->AddGlobalCallbackParameter("ta_distinct_id", analytics ? analytics->DistinctId() : "");
    sdk->AddGlobalCallbackParameter("ta_account_id", PlayerData::GetClientId());
    // The install id saved by an earlier run is only logged here; nothing below depends on it.
    if (host::Preferences* prefs = PlayerData::Preferences())
        if (const std::string cached = prefs->GetString(kAdjustAdidKey); !cached.empty())
            host::log::Info("Attribution: cached install id {}", cached);
    vendors::attribution::StartConfig config;
    config.appToken = std::string(appToken);
    config.environment = vendors::attribution::Environment::Production;
    config.urlStrategy = "india";
    sdk->Start(config);
    auto* poll = pollHost.AddComponent<AttributionPoll>();
    poll->service = this;
    poll_ = poll;
}

bool AttributionService::PollOnce() {
    if (!services_.attribution)
        return false;
    const auto current = services_.attribution->CurrentAttribution();
    // No answer yet, or one without a network: ask again next frame.
    if (!current || current->network.empty())
        return true;
    // Safe to reach on every pass, because OnAttribution stores only the first time.
    OnAttribution();
    // An organic answer is not taken as final. If the SDK later names a paid network, a following
    // pass gets beyond this line.
    if (ClassifyNetwork(current->network) == TrafficKind::Organic)
        return true;
    PlayerData::SetNatural(false);
    PlayerData::SetRewardOpen(true);
    SdkManager::Report(AnalyticsEventNames::AdjustChannel, ChannelProperties(FromRecord(*current)));
    return false;
}

void AttributionService::OnAttribution() {
    if (attributionStored_ || !services_.attribution)
        return;
    const auto current = services_.attribution->CurrentAttribution();
    if (!current)
        return;
    // Set before anything is written, so a failure in the block below is logged once and not
    // repeated on each frame.
    attributionStored_ = true;
    if (host::Preferences* prefs = PlayerData::Preferences()) {
        prefs->SetString(kAdjustAdidKey, current->adid);
        prefs->Save();
    }
    try {
        PlayerData::SetAdgroupName(current->adgroup);
        PlayerData::SetCampaign(current->campaign);
        PlayerData::SetCreativeName(current->creative);
        const std::string network = Lower(current->network);
        // Compares the whole lower-case text, unlike ClassifyNetwork, which looks for a part.
        // "Organic" lands here, while "Google Organic Search" is stored as "google organic search"
        // by the next branch.
        if (network == "organic") {
            PlayerData::SetMediaSource("organic");
        } else if (!network.empty()) {
            // Both sides are lower case, so with "applovin" stored a reported "AppLovin" is no
            // change, and no media-change event is published.
            if (PlayerData::GetMediaSource().value_or("") != network) {
                PlayerData::SetMediaSource(network);
                Nectra::Publish(EventNames::EventOnMediaChange);
            }
        } else {
            // The four-letter text "null", not an absent value. PollOnce filters out empty
            // networks, so this is reached only by a direct call.
            PlayerData::SetMediaSource("null");
        }
        // Reads back the value just stored. Being lower case, it matches any spelling, such as
        // "AppLovin_Max".
        if (PlayerData::GetMediaSource().value_or("").find("applovin") != std::string::npos) {
            PlayerData::SetNewTxUi(true);
            SdkManager::Report(AnalyticsEventNames::IAP_to_IAA,
                               {{"iaa_num", "channel"}, {"iaa_time", NowText()}});
        }
        SdkManager::Report(AnalyticsEventNames::AdjustChannel,
                           ChannelProperties(FromRecord(*current)));
    } catch (const std::exception& e) {
        // Storing the attribution must never stop the game.
        host::log::Warning("Attribution: storing network '{}' failed: {}; left as it is",
                           current->network, e.what());
    }
}

void AttributionService::TrackEvent(std::string_view token) {
    if (started_ && services_.attribution)
        services_.attribution->TrackEvent(std::string(token));
}

// Copies the record field by field into the SDK's own type; networkLabel becomes its network.
// Revenue reported before Start is dropped, not kept for later.
void AttributionService::TrackAdRevenue(const AdRevenueRecord& record) {
    if (!started_ || !services_.attribution)
        return;
    vendors::attribution::AdRevenue revenue;
    revenue.source = record.source;
    revenue.revenue = record.revenue;
    revenue.currency = record.currency;
    revenue.network = record.networkLabel;
    revenue.adUnit = record.adUnit;
    revenue.placement = record.placement;
    services_.attribution->TrackAdRevenue(revenue);
}

void AttributionService::SendEvent(std::string_view token) {
    // Without a live service the event is silently dropped, so callers need no check of their own.
    if (liveAttribution)
        liveAttribution->TrackEvent(token);
}

void AttributionService::SendAdRevenue(const AdRevenueRecord& record) {
    if (liveAttribution)
        liveAttribution->TrackAdRevenue(record);
}

}  // namespace Tessora::Sdk
