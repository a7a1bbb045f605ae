/*
 * Builds the typed calls on four raw operations, Load, Store, Erase and EraseAll, which a backend
 * supplies. The getters pass whatever Load returns through one type-checking helper, and the
 * setters hand Store a value of the matching type. The in-memory backend runs each operation on a
 * map under its own mutex lock, so a read followed by a write is two separate steps to other
 * threads.
 */
#include "host/device/Preferences.h"

#include <algorithm>

#include "host/core/Log.h"

namespace host {
namespace {

// T comes from the default and must match the stored type exactly; nothing is converted, so an int
// 3 read through GetFloat gives the default.
template <class T>
T ValueOr(const std::optional<PreferenceValue>& stored, T defaultValue) {
    if (stored) {
        if (const T* value = std::get_if<T>(&*stored)) {
            return *value;
        }
    }
    return defaultValue;
}

}  // namespace

int32_t Preferences::GetInt(std::string_view key, int32_t defaultValue) const {
    return ValueOr(Load(key), defaultValue);
}

int32_t Preferences::GetIntInRange(std::string_view key, int32_t defaultValue, int32_t minValue,
                                   int32_t maxValue) const {
    const int32_t stored = GetInt(key, defaultValue);
    // The default is clamped too: a missing key with default 0 and range 1..5 reads 1. minValue
    // must not exceed maxValue, or std::clamp is undefined.
    const int32_t held = std::clamp(stored, minValue, maxValue);
    if (held != stored) {
        log::Warning("Preferences: stored {} = {} is outside {}..{}; reading {}", key, stored,
                     minValue, maxValue, held);
    }
    return held;
}

void Preferences::SetInt(std::string_view key, int32_t value) {
    Store(key, value);
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    return ValueOr(Load(key), defaultValue);
}

void Preferences::SetFloat(std::string_view key, float value) {
    Store(key, value);
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    return ValueOr(Load(key), std::string(defaultValue));
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    Store(key, std::string(value));
}

bool Preferences::HasKey(std::string_view key) const {
    // True for a value of any type, so GetInt may still return its default.
    return Load(key).has_value();
}

void Preferences::DeleteKey(std::string_view key) {
    Erase(key);
}

void Preferences::DeleteAll() {
    EraseAll();
}

std::optional<PreferenceValue> MemoryPreferences::Load(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) {
        return std::nullopt;
    }
    // Copied out while the lock is held, so later changes to the map cannot affect the caller's
    // value.
    return it->second;
}

void MemoryPreferences::Store(std::string_view key, PreferenceValue value) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end()) {
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
}

void MemoryPreferences::Erase(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
    }
}

void MemoryPreferences::EraseAll() {
    std::lock_guard lock(mutex_);
    values_.clear();
}

}  // namespace host
