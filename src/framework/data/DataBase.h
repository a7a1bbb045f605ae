#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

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
    template <class V>
    static void ReadMember(const nlohmann::json& json, const char* key, V& out) {
        if (auto it = json.find(key); it != json.end())
            it->get_to(out);
    }
};

// Writes `text` to `path` atomically (temporary file, flush, rename).
void WriteFileAtomically(const std::filesystem::path& path, const std::string& text);

}  // namespace Tessora::Data
