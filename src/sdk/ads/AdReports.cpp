/*
 * Passes ad events and revenue on to the tracking services and the controller, with no state of
 * its own. A paid impression takes two routes from the adapter: a record for the attribution SDK
 * and a call into the live AdController.
 */
#include "sdk/ads/AdReports.h"

#include "sdk/ads/AdController.h"
#include "sdk/tracking/AttributionService.h"
#include "sdk/tracking/SdkManager.h"

namespace Tessora::Ads {

void TrackStep(std::string_view eventName, const Sdk::Properties& properties) {
    Sdk::SdkManager::Report(eventName, properties);
}

void SendAdjustRevenue(std::string_view source, double revenue, std::string_view networkLabel,
                       std::string_view adUnit, std::string_view placement) {
    // The five fields set below come from the caller; the currency is not among them, so callers
    // must pass revenue in US dollars.
    Sdk::AdRevenueRecord record;
    record.source = std::string(source);
    record.revenue = revenue;
    record.networkLabel = std::string(networkLabel);
    record.adUnit = std::string(adUnit);
    record.placement = std::string(placement);
    Sdk::AttributionService::SendAdRevenue(record);
}

void ReportToController(std::string adId, std::string adUnitId, std::string networkLabel,
                        std::string adFormat, std::string placement, std::string networkName,
                        std::string from, double revenue) {
    // The instance is looked up anew for each report, so one that arrives while no controller
    // lives is dropped.
    if (AdController* controller = AdController::Instance())
        controller->OnAdRevenue(std::move(adId), std::move(adUnitId), std::move(networkLabel),
                                std::move(adFormat), std::move(placement), std::move(networkName),
                                std::move(from), revenue);
}

}  // namespace Tessora::Ads
