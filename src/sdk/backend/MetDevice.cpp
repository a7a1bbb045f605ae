/*
 * Builds the AutoInfo record out of plain DeviceFacts, so the formatting depends on its arguments
 * and not on the system. MakeAutoInfo copies the facts across and calls the date, zone and
 * upper-case helpers for the fields that need a set form. LocalZoneOffsetSeconds is the one
 * function here that asks the system for its time zone.
 */
#include "sdk/backend/MetDevice.h"

#include <cctype>
#include <ctime>

#include <fmt/format.h>

namespace Tessora::Platform::Met {

namespace {

constexpr size_t kAndroidIdLength = 31;

std::string Upper(std::string text) {
    // std::toupper is undefined for a negative char, which a non-ASCII byte can be, hence the cast
    // to unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::string AndroidIdOf(std::string_view deviceId) {
    return std::string(deviceId.substr(0, kAndroidIdLength));
}

std::string ShortDateText(int64_t unixSeconds, long zoneOffsetSeconds) {
    // The offset is added first and the sum is then read as UTC, which yields the local date.
    // 1700000000 with 28800 gives "11/15/2023", while with offset 0 it is still "11/14/2023".
    const std::time_t local = static_cast<std::time_t>(unixSeconds + zoneOffsetSeconds);
    std::tm parts{};
    gmtime_r(&local, &parts);
    return fmt::format("{}/{}/{}", parts.tm_mon + 1, parts.tm_mday, parts.tm_year + 1900);
}

std::string ZoneOffsetText(long zoneOffsetSeconds) {
    // Whole hours take the integer path: 28800 gives "8". Other offsets are divided as doubles:
    // -12600 gives "-3.5".
    if (zoneOffsetSeconds % 3600 == 0)
        return std::to_string(zoneOffsetSeconds / 3600);
    // Quarter and half hours are exact in binary; shortest form as text.
    return fmt::format("{}", static_cast<double>(zoneOffsetSeconds) / 3600.0);
}

long LocalZoneOffsetSeconds(int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_gmtoff;
}

AutoInfo MakeAutoInfo(const DeviceFacts& f) {
    AutoInfo info;
    info.app_id = std::to_string(f.appId);
    info.version = f.appVersion;
    info.bundle = f.bundle;
    info.uid = f.stableClientId;
    info.device_id = f.deviceId;
    // "Linux 6.1.0-18-amd64 x86_64": the system, then its release.
    const size_t space = f.osText.find(' ');
    info.os = f.osText.substr(0, space);
    // In the example the spaces are at 5 and 20, so 14 characters from position 6 become osv.
    // Without a second space the rest of the text is taken; without a first one os gets the whole
    // text and osv stays empty.
    if (space != std::string::npos) {
        const size_t end = f.osText.find(' ', space + 1);
        info.osv = f.osText.substr(space + 1, end == std::string::npos ? end : end - space - 1);
    }
    info.model = f.model;
    info.contype = f.connection;
    info.gps_id = f.adjustDeviceId;
    info.device_time = ShortDateText(f.nowUnixSeconds, f.zoneOffsetSeconds);
    info.time_zone = ZoneOffsetText(f.zoneOffsetSeconds);
    info.locale = f.language;
    info.mcc = f.carrier;
    info.adjust_id = f.adjustAppKey;
    info.network_name = f.attributionNetwork;
    // The VPN probe of this build always answers no: "" (a yes would be "True").
    info.vpn = "";
    info.country_code = Upper(f.region);
    return info;
}

}  // namespace Tessora::Platform::Met
