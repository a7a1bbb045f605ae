#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace host {

// Language and region as the game's localisation and analytics want them.
struct LocaleInfo {
    std::string language;  // English name, e.g. "English"; "Unknown" if not recognised
    std::string region;    // upper-case two-letter country, e.g. "US"; empty if none
};

// What the game reports about itself and the machine it runs on.
struct AppInfo {
    static constexpr std::string_view kProductName = "Parklane";
    static constexpr std::string_view kPackageId = "com.parklane.game";

    std::string version;
    std::string productName{kProductName};
    std::string packageId{kPackageId};
    std::string deviceModel;  // DMI product name, or "Desktop"
    std::string osText;       // e.g. "Linux 6.1.0-18-amd64 x86_64"
    std::string language;
    std::string region;
    std::string deviceId;  // 32 lower-case hex digits, stable across runs

    // Reads the machine once; the device id lives in Paths::PersistentDataDir().
    static AppInfo Collect(std::string_view version);
};

// Parses a POSIX locale name: language[_TERRITORY][.codeset][@modifier], also
// accepting "-" as the separator. "C", "POSIX" and empty give "Unknown".
LocaleInfo ParseLocale(std::string_view locale);

// English name for an ISO 639 code ("pt" -> "Portuguese"), "Unknown" otherwise.
// Chinese is split by script using the region, as translations are.
std::string LanguageName(std::string_view languageCode, std::string_view region = {});

// The locale that decides message language: LC_ALL, then LC_MESSAGES, then
// LANG, the first that is set and not empty.
std::string SystemLocale();

// The DMI product name in the given file, trimmed, or "Desktop" when the file
// is missing, empty or holds a firmware placeholder.
std::string ReadDeviceModel(
    const std::filesystem::path& productNameFile = "/sys/devices/virtual/dmi/id/product_name");

// "sysname release machine" from uname().
std::string OsText();

// Reads "device_id" in the folder, or creates it with a fresh random 128-bit id
// when it is missing or does not hold one. If the file cannot be written the new
// id is still returned, so it is at least stable for this run.
std::string LoadOrCreateDeviceId(const std::filesystem::path& dataDir);

// True for exactly 32 lower-case hex digits.
bool IsValidDeviceId(std::string_view id);

}  // namespace host
