#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace host {
class Preferences;
}

namespace Tessora::Data {

// Player values over the host's stored preferences, each under a fixed key
// with a type and a default. A flag is stored as an integer and is true only
// when the stored value is 1; a missing key reads as its default.
class PlayerData {
  public:
    // What the date-time fields hold before anything sets them.
    static constexpr std::string_view kDefaultDateTimeText = "01/01/0001 00:00:00";
    static constexpr std::string_view kUserCreateDate = "zel_user_create_date";
    static constexpr std::string_view kClientId = "vengame_cid";
    static constexpr std::string_view kStableClientId = "_gcid_cc";
    static constexpr std::string_view kCachedAdId = "_gaid_cc_id";
    static constexpr std::string_view kMoneySound = "Game_money";
    static constexpr float kMoneySoundVolume = 0.3f;

    // The store behind every key; nothing is read or written without one.
    static void SetPreferences(host::Preferences* preferences);
    static host::Preferences* Preferences();
    // Plays a named sound at a volume; set by the audio layer.
    static void SetSoundPlayer(std::function<void(std::string_view, float)> player);
    // The platform's device unique identifier (defaults to the host's id).
    static void SetDeviceIdSource(std::function<std::string()> source);

#include "framework/data/PlayerDataKeys.inc"

    // 64-bit first-launch time kept as decimal text; only the first set sticks.
    static int64_t GetUserCreateDate();
    static void SetUserCreateDate(int64_t value);

    static std::string GetVengameCid();
    static void SetVengameCid(std::string_view value);
    // The stored client id, made from the device id on first use.
    static std::string GetClientId();

    // Plays the money sound, moves the balance, and publishes the update now
    // or after `delay` seconds on the "default" timers.
    static void AddMoney(int32_t amount, bool delayed = false, float delay = 0);

  private:
    static std::optional<std::string> GetOptionalText(std::string_view key);
    static std::string GetText(std::string_view key, std::string_view defaultValue);
    static void SetText(std::string_view key, std::string_view value);
    static int32_t GetInt(std::string_view key, int32_t defaultValue);
    static void SetInt(std::string_view key, int32_t value);
    static bool GetFlag(std::string_view key, bool defaultValue);
    static void SetFlag(std::string_view key, bool value);
    static bool HasKey(std::string_view key);
};

// The device-id utility: the stored stable id, else the candidate (or a new
// random GUID when it is empty), stored under "_gcid_cc" and flushed.
std::string StableClientId(host::Preferences& preferences, std::string candidate);

}  // namespace Tessora::Data

namespace Tessora {
using Data::PlayerData;
}
