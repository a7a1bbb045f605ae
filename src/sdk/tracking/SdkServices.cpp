#include "sdk/tracking/SdkServices.h"

#include <chrono>
#include <ctime>

#include "host/device/AppInfo.h"
#include "vendors/Sdks.h"

namespace Tessora::Sdk {

SdkServices SdkServices::FromInstalled() {
    using vendors::Sdks;
    SdkServices services;
    services.analytics = Sdks::HasAnalytics() ? &Sdks::Analytics() : nullptr;
    services.attribution = Sdks::HasAttribution() ? &Sdks::Attribution() : nullptr;
    services.mediation = Sdks::HasMediation() ? &Sdks::Mediation() : nullptr;
    services.kwai = Sdks::HasKwai() ? &Sdks::Kwai() : nullptr;
    services.advertisingId = Sdks::HasAdvertisingId() ? &Sdks::AdvertisingId() : nullptr;
    services.bundleId = std::string(host::AppInfo::kPackageId);
    return services;
}

std::string DateTimeText(long long secondsSinceEpoch) {
    const std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &local);
    return text;
}

std::string NowText() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return DateTimeText(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

}  // namespace Tessora::Sdk
