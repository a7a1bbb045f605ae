#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "host/core/Task.h"

namespace Tessora::Data {

// Base of save-data records: one file per type, the record's fields as a
// JSON object, sealed with the save cipher unless the settings say not.
class DataBase {
  public:
    DataBase() = default;
    virtual ~DataBase() = default;
    DataBase(const DataBase&) = default;
    DataBase& operator=(const DataBase&) = default;

    // Default: the type name without its namespace.
    virtual std::string FileName() const;
    // After every Load.
    virtual void OnLoaded() {}

    // The record's fields, one member per field.
    virtual nlohmann::json ToJson() const = 0;
    // Overwrites the fields whose members are present; throws on a member
    // of the wrong type (the load then keeps what it had).
    virtual void FromJson(const nlohmann::json& json) = 0;

    // Also removes temporary files that killed saves of this record left.
    void Load();
    // Writes a temporary file, flushes it and renames it over the old one,
    // so a crash mid-save leaves the previous file intact. Throws on failure,
    // including a text that cannot be sealed (the old file is then untouched).
    void Save() const;
    // The same write on a worker; faults when the write fails. Whatever it
    // needs is taken before the first suspension.
    host::Task<void> SaveAsync() const;

    std::filesystem::path GetFilePath() const;
    std::filesystem::path GetFolderPath() const;

    // The text that Save writes (sealed when the settings say so); throws
    // when the settings' key cannot seal it.
    std::string SerializedText() const;

  protected:
    // A whole-number member (or each element of a list of them) must hold a
    // whole number in its type's range (a float with no fraction counts);
    // anything else throws. get_to alone would
    // convert 1e30 or 5e9 without a word, and a float out of range is
    // undefined.
    template <class V>
    static void ReadMember(const nlohmann::json& json, const char* key, V& out) {
        auto it = json.find(key);
        if (it == json.end())
            return;
        if constexpr (std::is_integral_v<V> && !std::is_same_v<V, bool>) {
            out = WholeNumber<V>(*it, key);
        } else if constexpr (IsWholeNumberList<V>::value) {
            if (!it->is_array())
                throw std::runtime_error(std::string("member ") + key + " is not a list");
            V list;
            for (const auto& e : *it)
                list.push_back(WholeNumber<typename V::value_type>(e, key));
            out = std::move(list);
        } else {
            it->get_to(out);
        }
    }

  private:
    template <class V>
    struct IsWholeNumberList : std::false_type {};
    template <class E>
    struct IsWholeNumberList<std::vector<E>>
        : std::bool_constant<std::is_integral_v<E> && !std::is_same_v<E, bool>> {};

    template <class V>
    static V WholeNumber(const nlohmann::json& value, const char* key) {
        using Limits = std::numeric_limits<V>;
        bool fits = false;
        if (value.is_number_unsigned()) {
            fits = value.get<uint64_t>() <= static_cast<uint64_t>(Limits::max());
        } else if (value.is_number_integer()) {
            const int64_t v = value.get<int64_t>();
            fits = v >= 0 ? static_cast<uint64_t>(v) <= static_cast<uint64_t>(Limits::max())
                          : std::is_signed_v<V> && v >= static_cast<int64_t>(Limits::min());
        } else if (value.is_number_float()) {
            const double v = value.get<double>();
            // V's range as doubles, both bounds exact: [-2^digits, 2^digits)
            // signed, [0, 2^digits) unsigned.
            const double end = std::ldexp(1.0, Limits::digits);
            const double first = std::is_signed_v<V> ? -end : 0.0;
            fits = std::isfinite(v) && std::trunc(v) == v && v >= first && v < end;
            if (fits)
                return static_cast<V>(v);
        }
        if (!fits) {
            throw std::runtime_error(std::string("member ") + key + " is not a whole number from " +
                                     std::to_string(Limits::min()) + " to " +
                                     std::to_string(Limits::max()));
        }
        return value.get<V>();
    }
};

// Writes `text` to `path` atomically (temporary file, flush, rename).
void WriteFileAtomically(const std::filesystem::path& path, const std::string& text);

}  // namespace Tessora::Data
