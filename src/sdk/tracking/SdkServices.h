#pragma once

#include <string>

namespace vendors {
namespace analytics {
class Analytics;
}
namespace attribution {
class Attribution;
}
namespace mediation {
class Mediation;
}
namespace kwai {
class KwaiPlatformAd;
}
namespace adid {
class AdvertisingIdClient;
}
}  // namespace vendors

namespace Tessora::Sdk {

// The outside SDKs the SDK layer talks to, and the app facts it reports.
// A missing SDK is left out: its calls are skipped with one log line.
struct SdkServices {
    vendors::analytics::Analytics* analytics = nullptr;
    vendors::attribution::Attribution* attribution = nullptr;
    vendors::mediation::Mediation* mediation = nullptr;
    vendors::kwai::KwaiPlatformAd* kwai = nullptr;
    vendors::adid::AdvertisingIdClient* advertisingId = nullptr;
    std::string appVersion;
    std::string bundleId;

    // The SDKs installed in vendors::Sdks now (those not installed stay null).
    static SdkServices FromInstalled();
};

// The text of a date-time as the stored values and analytics carry it
// ("MM/dd/yyyy HH:mm:ss", local time).
std::string DateTimeText(long long secondsSinceEpoch);
std::string NowText();

}  // namespace Tessora::Sdk
