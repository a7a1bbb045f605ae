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
// The file's schema is not trusted: SQLite runs in defensive mode with
// triggers and views off, and a file whose schema is anything but this
// store's one table counts as damaged. A damaged file (corrupt, not a
// database, a foreign schema, a FIFO or device at the path) is renamed to
// "<name>.corrupt" (kept for bug reports) and a fresh file is opened at once,
// so the session's progress is still saved.
//
// An intact file that cannot be written (read-only folder or file, full disk,
// held by another program) is read anyway: the player keeps their progress,
// changes last for the session, and the log says that nothing is saved until
// the folder is writable. Only when the file cannot be read either does the
// store run from memory.
class SqlitePreferences : public Preferences {
  public:
    explicit SqlitePreferences(std::filesystem::path path);
    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    // "preferences.sqlite" in Paths::PersistentDataDir().
    static std::filesystem::path DefaultPath();

    enum class Mode {
        File,          // read from and written to the file
        ReadOnlyFile,  // read from the file; changes are kept in memory only
        Memory,        // nothing read or written; memory only
    };
    Mode GetMode() const;
    // True while changes reach the file (Mode::File).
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

    Mode Open();
    // False when any part of it could not be moved.
    bool MoveDamagedFileAside();
    // Logs once that changes are not reaching a read-only file.
    void ReportUnsaved(std::string_view key);

    std::filesystem::path path_;
    mutable std::mutex mutex_;
    std::unique_ptr<Database> database_;  // null unless Mode::File
    Mode mode_ = Mode::Memory;
    bool unsavedReported_ = false;
    std::map<std::string, PreferenceValue, std::less<>> cache_;
};

}  // namespace host
