#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "host/device/Preferences.h"

namespace host {

// Preferences kept in an SQLite file. Every Set/Delete is committed (and
// synced) before it returns, so a crash or power cut right after a purchase or
// a finished level does not lose it.
//
// All values are also cached in memory: reads never touch the disk, and if a
// write fails (disk full, file locked) the value still holds for this session.
//
// A file that SQLite reports as corrupt is renamed to "<name>.corrupt" (kept
// for bug reports) and the store runs from memory for the rest of the session;
// the next start creates a fresh file. A file that cannot be opened at all is
// left where it is, with the same in-memory fallback.
class SqlitePreferences : public Preferences {
  public:
    explicit SqlitePreferences(std::filesystem::path path);
    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    // "preferences.sqlite" in Paths::PersistentDataDir().
    static std::filesystem::path DefaultPath();

    // False once the store fell back to memory.
    bool IsPersistent() const;
    const std::filesystem::path& FilePath() const { return path_; }

    // Changes are already on disk; nothing to do.
    void Save() override {}

  protected:
    std::optional<PreferenceValue> Load(std::string_view key) const override;
    void Store(std::string_view key, PreferenceValue value) override;
    void Erase(std::string_view key) override;
    void EraseAll() override;

  private:
    class Database;

    bool Open();
    void MoveCorruptFileAside();

    std::filesystem::path path_;
    mutable std::mutex mutex_;
    std::unique_ptr<Database> database_;  // null when running from memory
    std::map<std::string, PreferenceValue, std::less<>> cache_;
};

}  // namespace host
