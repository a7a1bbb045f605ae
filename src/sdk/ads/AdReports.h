#pragma once

#include <string_view>

#include "sdk/ads/AdTypes.h"
#include "sdk/tracking/AnalyticsService.h"

// The track events and revenue records both adapters send.
namespace Tessora::Ads {

// "MaxTrack" / "KwaiTrack" with the given parameters.
void TrackStep(std::string_view eventName, const Sdk::Properties& properties);
// The attribution SDK's ad-revenue record ({source, revenue, "USD", label,
// unit, placement}).
void SendAdjustRevenue(std::string_view source, double revenue, std::string_view networkLabel,
                       std::string_view adUnit, std::string_view placement);
// A revenue report to the controller (nothing when none lives).
void ReportToController(std::string adId, std::string adUnitId, std::string networkLabel,
                        std::string adFormat, std::string placement, std::string networkName,
                        std::string from, double revenue);

}  // namespace Tessora::Ads
