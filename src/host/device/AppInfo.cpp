/*
 * Gathers what the program reports about itself and its machine: version, hardware model, OS text,
 * language, region and a device id kept on disk. AppInfo::Collect calls the other functions in
 * turn; the locale goes from the environment through SystemLocale to ParseLocale, which finds the
 * region first because LanguageName needs it for Chinese. Unusable input falls back to a default
 * such as "Unknown", "Desktop" or "Linux". LoadOrCreateDeviceId is the part that writes to disk,
 * through the datafile functions.
 */
#include "host/device/AppInfo.h"

#include <openssl/err.h>
#include <openssl/rand.h>
#include <sys/utsname.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>
#include <vector>

#include "host/core/Log.h"
#include "host/device/DataFile.h"
#include "host/device/Paths.h"

namespace host {
namespace {

constexpr std::string_view kUnknownLanguage = "Unknown";
constexpr std::string_view kDefaultModel = "Desktop";
constexpr std::string_view kDeviceIdFile = "device_id";
// Fixes the size of the random array, the 32 hex digits IsValidDeviceId expects and the read limit
// together. With another value, ids already stored would fail validation and be replaced.
constexpr size_t kDeviceIdBytes = 16;

// Both views point at string literals, so the table owns nothing. Codes must be lower-case,
// because LanguageName compares them with lowered input.
struct LanguageEntry {
    std::string_view code;
    std::string_view name;
};

// ISO 639-1 codes plus the few 639-2/legacy codes glibc and browsers still
// send (fil, iw, in).
constexpr LanguageEntry kLanguages[] = {
    {"af", "Afrikaans"},  {"ar", "Arabic"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"bn", "Bengali"},    {"bs", "Bosnian"},    {"ca", "Catalan"},    {"cs", "Czech"},
    {"da", "Danish"},     {"de", "German"},     {"el", "Greek"},      {"en", "English"},
    {"es", "Spanish"},    {"et", "Estonian"},   {"eu", "Basque"},     {"fa", "Persian"},
    {"fi", "Finnish"},    {"fil", "Filipino"},  {"fo", "Faroese"},    {"fr", "French"},
    {"he", "Hebrew"},     {"hi", "Hindi"},      {"hr", "Croatian"},   {"hu", "Hungarian"},
    {"id", "Indonesian"}, {"in", "Indonesian"}, {"is", "Icelandic"},  {"it", "Italian"},
    {"iw", "Hebrew"},     {"ja", "Japanese"},   {"kk", "Kazakh"},     {"ko", "Korean"},
    {"lt", "Lithuanian"}, {"lv", "Latvian"},    {"ms", "Malay"},      {"nb", "Norwegian"},
    {"nl", "Dutch"},      {"nn", "Norwegian"},  {"no", "Norwegian"},  {"pl", "Polish"},
    {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},    {"sk", "Slovak"},
    {"sl", "Slovenian"},  {"sr", "Serbian"},    {"sv", "Swedish"},    {"sw", "Swahili"},
    {"ta", "Tamil"},      {"th", "Thai"},       {"tl", "Filipino"},   {"tr", "Turkish"},
    {"uk", "Ukrainian"},  {"ur", "Urdu"},       {"uz", "Uzbek"},      {"vi", "Vietnamese"},
    {"zh", "Chinese"},
};

// Firmware that never had a real name filled in.
constexpr std::string_view kModelPlaceholders[] = {
    "to be filled by o.e.m.", "system product name", "default string", "not applicable", "none",
};

// ASCII only and independent of the C locale. The cast is needed because char arithmetic yields
// int.
char ToLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char ToUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string Lowered(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), ToLower);
    return result;
}

// The result is a view into the argument, so the caller's text must outlive it. For " ab\n", first
// is 1 and last is 2, giving two characters from index 1.
std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(kSpace);
    // Blank or empty text has to leave here: substr throws when its start is npos.
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(kSpace);
    return text.substr(first, last - first + 1);
}

// The high four bits come first, so 0xA7 becomes "a7". The digits must stay lower-case, or
// IsValidDeviceId would reject the stored id on the next run and a new one would replace it.
std::string ToHex(const std::array<uint8_t, kDeviceIdBytes>& bytes) {
    constexpr std::string_view kHex = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (uint8_t byte : bytes) {
        hex.push_back(kHex[byte >> 4]);
        hex.push_back(kHex[byte & 0x0F]);
    }
    return hex;
}

std::string NewDeviceId() {
    std::array<uint8_t, kDeviceIdBytes> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        // Only if the system has no entropy source OpenSSL accepts; the id
        // need not be secret, just unlikely to collide.
        ERR_clear_error();
        // Each call yields an unsigned int, of which the cast keeps the low eight bits.
        std::random_device device;
        for (auto& byte : bytes) {
            byte = static_cast<uint8_t>(device());
        }
    }
    return ToHex(bytes);
}

}  // namespace

// The code matches in either letter case, the region only in upper case, as ParseLocale delivers
// it. "zh" with another region or none leaves the first block and finds plain "Chinese" in the
// table.
std::string LanguageName(std::string_view languageCode, std::string_view region) {
    const std::string code = Lowered(languageCode);
    if (code == "zh") {
        if (region == "TW" || region == "HK" || region == "MO") {
            return "ChineseTraditional";
        }
        if (region == "CN" || region == "SG") {
            return "ChineseSimplified";
        }
    }
    for (const auto& entry : kLanguages) {
        if (entry.code == code) {
            return std::string(entry.name);
        }
    }
    return std::string(kUnknownLanguage);
}

// "zh_Hant_TW.UTF-8" is cut to "zh_Hant_TW" and split into "zh", "Hant" and "TW". "Hant" is too
// long for a country, so "TW" becomes the region and the language is "ChineseTraditional".
LocaleInfo ParseLocale(std::string_view locale) {
    // The codeset and modifier say nothing about language or country.
    locale = locale.substr(0, locale.find_first_of(".@"));

    std::vector<std::string_view> parts;
    // The parts are views into the caller's text. A trailing separator adds no part: "en_" leaves
    // an empty rest after "en", which ends the loop.
    while (!locale.empty()) {
        const size_t separator = locale.find_first_of("_-");
        parts.push_back(locale.substr(0, separator));
        if (separator == std::string_view::npos) {
            break;
        }
        locale.remove_prefix(separator + 1);
    }

    LocaleInfo info{std::string(kUnknownLanguage), {}};
    // Reached for an empty name or one like ".UTF-8"; parts[0] below relies on this return.
    if (parts.empty()) {
        return info;
    }
    // After the language a script ("Hant") may come before the country, so the
    // first two-letter part is taken as the country.
    for (size_t i = 1; i < parts.size(); ++i) {
        if (parts[i].size() == 2 && IsAsciiLetter(parts[i][0]) && IsAsciiLetter(parts[i][1])) {
            info.region = {ToUpper(parts[i][0]), ToUpper(parts[i][1])};
            break;
        }
    }
    info.language = LanguageName(parts[0], info.region);
    return info;
}

std::string SystemLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // getenv gives null for an unset variable, and a std::string must not be built from null,
        // so the pointer is tested before its first character.
        if (value && *value != '\0') {
            return value;
        }
    }
    return {};
}

// Only the first line counts. The placeholder list is lower-case, so the comparison uses a lowered
// copy, while the returned name keeps its own capitals: "Default String" gives "Desktop", but
// "ThinkPad" stays as written.
std::string ReadDeviceModel(const std::filesystem::path& productNameFile) {
    std::ifstream file(productNameFile);
    std::string line;
    if (!file || !std::getline(file, line)) {
        return std::string(kDefaultModel);
    }
    const std::string_view model = Trimmed(line);
    const std::string lowered = Lowered(model);
    if (model.empty() || std::find(std::begin(kModelPlaceholders), std::end(kModelPlaceholders),
                                   lowered) != std::end(kModelPlaceholders)) {
        return std::string(kDefaultModel);
    }
    return std::string(model);
}

std::string OsText() {
    utsname name{};
    if (uname(&name) != 0) {
        return "Linux";
    }
    return fmt::format("{} {} {}", name.sysname, name.release, name.machine);
}

bool IsValidDeviceId(std::string_view id) {
    return id.size() == kDeviceIdBytes * 2 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Each outcome except a valid stored id falls through the switch to the creation code below. A
// folder at the path ends there too: the rename over it fails, and the new id then holds for this
// run only.
std::string LoadOrCreateDeviceId(const std::filesystem::path& dataDir) {
    const auto path = dataDir / kDeviceIdFile;
    datafile::SweepStaleTemporaries(path);
    // Read a little more than an id so a longer file is not mistaken for one.
    const auto read = datafile::Read(path, kDeviceIdBytes * 2 + 8);
    switch (read.status) {
        case datafile::ReadStatus::Ok:
            // The trim drops the newline that the write below adds after the id.
            if (const auto id = Trimmed(read.text); IsValidDeviceId(id)) {
                return std::string(id);
            }
            log::Warning("Device id file {} holds no valid id; making a new one", path.string());
            break;
        case datafile::ReadStatus::Missing:
            break;
        case datafile::ReadStatus::NotRegular:
        case datafile::ReadStatus::Failed:
            log::Error(
                "Device id file {} cannot be read ({}); making a new one and writing it "
                "in its place",
                path.string(), read.error);
            break;
    }
    std::string id = NewDeviceId();
    std::error_code error;
    // The error is not examined here: if the folder is still missing, WriteAtomically cannot
    // create its temporary file and throws, and the handler below logs that.
    std::filesystem::create_directories(dataDir, error);
    try {
        // Written to a side file and renamed over, so a crash mid-write can
        // never leave half an id that would then be replaced by another.
        datafile::WriteAtomically(path, id + "\n", 0600);
    } catch (const std::system_error& e) {
        log::Error("Could not store the device id: {}; it holds for this run only", e.what());
    }
    return id;
}

// The product name and package id keep their member defaults. This call reads files and may create
// the device id, so it does disk work on the calling thread.
AppInfo AppInfo::Collect(std::string_view version) {
    AppInfo info;
    info.version = std::string(version);
    info.deviceModel = ReadDeviceModel();
    info.osText = OsText();
    LocaleInfo locale = ParseLocale(SystemLocale());
    info.language = std::move(locale.language);
    info.region = std::move(locale.region);
    info.deviceId = LoadOrCreateDeviceId(Paths::PersistentDataDir());
    return info;
}

}  // namespace host
