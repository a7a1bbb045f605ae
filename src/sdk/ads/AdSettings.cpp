/*
 * Reads the ad settings from JSON and makes sure that the show time-out ends up positive.
 */
#include "sdk/ads/AdSettings.h"

#include "host/core/Log.h"

namespace Tessora::Ads {

void AdSettings::Read(const nlohmann::json& json) {
    ReadField(json, "debug", debug);
    ReadField(json, "showTimeoutSeconds", showTimeoutSeconds);
    // Written as a negation so that NaN, which fails every comparison, is replaced too. The
    // warning comes first, to log the rejected value.
    if (!(showTimeoutSeconds > 0)) {
        host::log::Warning(
            "AdSettings: showTimeoutSeconds {} is not a positive time; 120 s is used",
            showTimeoutSeconds);
        showTimeoutSeconds = 120;
    }
}

}  // namespace Tessora::Ads
