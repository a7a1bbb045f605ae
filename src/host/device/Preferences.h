#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace host {

// One stored value. A key holds exactly one of these types at a time.
using PreferenceValue = std::variant<int32_t, float, std::string>;

// Small typed key-value store for settings and light progress data. Reading a
// missing key, or a key stored with another type, gives the default, so
// callers never have to guess what an old build wrote there.
//
// The typed calls are written once here on top of a few raw operations that
// each backend provides.
class Preferences {
  public:
    virtual ~Preferences() = default;

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    // The stored number held to [minValue, maxValue]; a value outside (a
    // hand-edited or foreign file) is logged and read as the nearest bound,
    // so counting on from it cannot overflow.
    int32_t GetIntInRange(std::string_view key, int32_t defaultValue, int32_t minValue,
                          int32_t maxValue) const;
    void SetInt(std::string_view key, int32_t value);

    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetFloat(std::string_view key, float value);

    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Flushes anything a backend holds back. Backends that write through on
    // every change treat this as a no-op.
    virtual void Save() = 0;

  protected:
    virtual std::optional<PreferenceValue> Load(std::string_view key) const = 0;
    virtual void Store(std::string_view key, PreferenceValue value) = 0;
    virtual void Erase(std::string_view key) = 0;
    virtual void EraseAll() = 0;
};

// Keeps everything in memory: for tests, and as the fallback when the file
// store cannot be opened.
class MemoryPreferences : public Preferences {
  public:
    void Save() override {}

  protected:
    std::optional<PreferenceValue> Load(std::string_view key) const override;
    void Store(std::string_view key, PreferenceValue value) override;
    void Erase(std::string_view key) override;
    void EraseAll() override;

  private:
    mutable std::mutex mutex_;
    std::map<std::string, PreferenceValue, std::less<>> values_;
};

}  // namespace host
