/*
 * Reads and writes typed player values through one process-wide preferences store, and builds the
 * client id and money updates on top. SetPreferences has to come first: until then GetText and
 * GetInt return the given default, writes are dropped, and each attempt logs an error. The sound
 * player and device id source are optional hooks in the same shared state. GetClientId settles on
 * an id once and stores it under two keys, so that later calls find it again.
 */
#include "framework/data/PlayerData.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <random>

#include "framework/core/EventNames.h"
#include "framework/core/Nectra.h"
#include "host/core/Log.h"
#include "host/device/AppInfo.h"
#include "host/device/Paths.h"
#include "host/device/Preferences.h"

namespace Tessora::Data {

namespace {

struct FacadeState {
    host::Preferences* preferences = nullptr;
    std::function<void(std::string_view, float)> soundPlayer;
    std::function<std::string()> deviceIdSource;
};

// Built on the first call, so the setters work even while other static objects are being
// initialized.
FacadeState& State() {
    static FacadeState state;
    return state;
}

host::Preferences* Store() {
    host::Preferences* p = State().preferences;
    if (!p)
        host::log::Error("PlayerData has no preferences store");
    return p;
}

std::string NewGuid() {
    std::random_device device;
    std::uniform_int_distribution<unsigned> byte(0, 255);
    unsigned char b[16];
    for (auto& x : b)
        x = static_cast<unsigned char>(byte(device));
    // Fixed bits replace some of the random ones: in byte 6, 0xAB becomes 0x4B; in byte 8, 0xFF
    // becomes 0xBF.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    // Room for 32 hex digits, 4 hyphens and the closing null.
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return text;
}

// Two numbers of opposite sign can't overflow, so on overflow the sign of amount tells which end
// was passed: 2147483600 + 100 gives 2147483647.
int32_t SaturatingAdd(int32_t value, int32_t amount) {
    int32_t sum = 0;
    if (__builtin_add_overflow(value, amount, &sum))
        return amount > 0 ? std::numeric_limits<int32_t>::max()
                          : std::numeric_limits<int32_t>::min();
    return sum;
}

}  // namespace

void PlayerData::SetPreferences(host::Preferences* preferences) {
    State().preferences = preferences;
}
host::Preferences* PlayerData::Preferences() {
    return State().preferences;
}
void PlayerData::SetSoundPlayer(std::function<void(std::string_view, float)> player) {
    State().soundPlayer = std::move(player);
}
void PlayerData::SetDeviceIdSource(std::function<std::string()> source) {
    State().deviceIdSource = std::move(source);
}

// Tells a missing key from a stored empty string, which GetText with an empty default can't.
std::optional<std::string> PlayerData::GetOptionalText(std::string_view key) {
    auto* p = Store();
    if (!p || !p->HasKey(key))
        return std::nullopt;
    return p->GetString(key);
}
std::string PlayerData::GetText(std::string_view key, std::string_view defaultValue) {
    auto* p = Store();
    return p ? p->GetString(key, defaultValue) : std::string(defaultValue);
}
void PlayerData::SetText(std::string_view key, std::string_view value) {
    if (auto* p = Store())
        p->SetString(key, value);
}
int32_t PlayerData::GetInt(std::string_view key, int32_t defaultValue) {
    auto* p = Store();
    return p ? p->GetInt(key, defaultValue) : defaultValue;
}
void PlayerData::SetInt(std::string_view key, int32_t value) {
    if (auto* p = Store())
        p->SetInt(key, value);
}
bool PlayerData::GetFlag(std::string_view key, bool defaultValue) {
    return GetInt(key, defaultValue ? 1 : 0) == 1;
}
void PlayerData::SetFlag(std::string_view key, bool value) {
    SetInt(key, value ? 1 : 0);
}
bool PlayerData::HasKey(std::string_view key) {
    auto* p = Store();
    return p && p->HasKey(key);
}

#include "framework/data/PlayerDataAccessors.inc"

int64_t PlayerData::GetUserCreateDate() {
    const std::string text = GetText(kUserCreateDate, "");
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be one number in range: "12x" stops early and gives 0, as do empty and
    // overflowing texts.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return 0;
    return value;
}

void PlayerData::SetUserCreateDate(int64_t value) {
    // The key's presence decides, not its content, so text that reads back as 0 is kept too.
    if (HasKey(kUserCreateDate))
        return;  // the first launch time never moves
    SetText(kUserCreateDate, std::to_string(value));
}

std::string PlayerData::GetVengameCid() {
    return GetText(kClientId, "");
}
void PlayerData::SetVengameCid(std::string_view value) {
    SetText(kClientId, value);
}

std::string StableClientId(host::Preferences& preferences, std::string candidate) {
    if (preferences.HasKey(PlayerData::kStableClientId)) {
        std::string stored = preferences.GetString(PlayerData::kStableClientId);
        // An empty stored id counts as none and is replaced below.
        if (!stored.empty())
            return stored;
    }
    if (candidate.empty())
        candidate = NewGuid();
    preferences.SetString(PlayerData::kStableClientId, candidate);
    preferences.Save();
    return candidate;
}

std::string PlayerData::GetClientId() {
    if (GetVengameCid().empty()) {
        auto* p = Store();
        if (!p)
            return {};
        const auto& source = State().deviceIdSource;
        std::string device =
            source ? source() : host::LoadOrCreateDeviceId(host::Paths::PersistentDataDir());
        // A 36-character id is cut to 31, while one of 31 stays whole. The GUID that
        // StableClientId makes for an empty id is not cut.
        if (device.size() >= 32)
            device.resize(31);
        // The device id is only a candidate here: an id already under the stable key takes its
        // place.
        SetVengameCid(StableClientId(*p, std::move(device)));
    }
    return GetVengameCid();
}

// The new balance is stored before any event goes out, so a listener reads the updated value even
// without a delay. A negative amount lowers the balance but leaves the running total alone.
void PlayerData::AddMoney(int32_t amount, bool delayed, float delay) {
    if (const auto& play = State().soundPlayer)
        play(kMoneySound, kMoneySoundVolume);
    // Held at the ends of the range: a balance or total read back at its
    // limit (a long game, or an edited file) must not wrap around.
    SetMoney(SaturatingAdd(GetMoney(), amount));
    if (amount > 0)
        SetTotalGetMoney(SaturatingAdd(GetTotalGetMoney(), amount));
    if (!delayed) {
        Nectra::Publish(EventNames::EventMoneyUpdate);
        return;
    }
    // The lambda captures nothing, so it can run long after this call has returned. The second
    // event is published only on this path.
    Nectra::AddDelayed(delay, [] {
        Nectra::Publish(EventNames::EventMoneyUpdate);
        Nectra::Publish(EventNames::EventShowKSTX);
    });
}

}  // namespace Tessora::Data
