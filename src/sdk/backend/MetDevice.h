#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/backend/MetRecords.h"

// The device description the backend wants with every request, from the
// facts the host and the SDKs know.
namespace Tessora::Platform::Met {

struct DeviceFacts {
    int32_t appId = 0;
    std::string appVersion;
    std::string bundle;
    std::string stableClientId;  // "_gcid_cc"
    std::string deviceId;        // whole
    std::string osText;          // "Linux 6.1.0-18-amd64 x86_64"
    std::string model;
    std::string connection;  // network type; empty when unknown
    std::string adjustDeviceId;
    int64_t nowUnixSeconds = 0;
    long zoneOffsetSeconds = 0;  // local time minus UTC
    std::string language;        // "English"
    std::string carrier;
    std::string adjustAppKey;  // "ADJUST_KEY"
    std::string attributionNetwork;
    std::string region;
};

AutoInfo MakeAutoInfo(const DeviceFacts& facts);

// "M/d/yyyy" of the local date (the platform's invariant short date).
std::string ShortDateText(int64_t unixSeconds, long zoneOffsetSeconds);
// Hours east of UTC as decimal text: "8", "-3", "5.5", "5.75".
std::string ZoneOffsetText(long zoneOffsetSeconds);
// The local zone's offset now.
long LocalZoneOffsetSeconds(int64_t unixSeconds);

// The first character sequence the Android id of the backend takes from a
// device id: at most 31 characters.
std::string AndroidIdOf(std::string_view deviceId);

}  // namespace Tessora::Platform::Met
