#pragma once

#include "sdk/backend/MetRecords.h"

namespace met_test {

// One device described as the login describes it; the byte-level checks
// worked out their expected values from exactly these fields.
inline Tessora::Platform::Met::AutoInfo SampleDevice() {
    Tessora::Platform::Met::AutoInfo info;
    info.app_id = "620";
    info.version = "1.0.3";
    info.bundle = "com.parklane.game";
    info.uid = "9774d56d682e549c";
    info.device_id = "9774d56d682e549c";
    info.os = "Linux";
    info.osv = "6.1";
    info.model = "Desktop";
    info.contype = "WIFI";
    info.gps_id = "adj-1";
    info.device_time = "12/30/2026";
    info.time_zone = "8";
    info.locale = "English";
    info.adjust_id = "abc123";
    info.network_name = "Organic";
    info.country_code = "BR";
    return info;
}

}  // namespace met_test
