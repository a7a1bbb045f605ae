#include "host/device/SqlitePreferences.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>

#include "host/core/Log.h"
#include "host/device/Paths.h"

namespace host {
namespace {

struct ConnectionCloser {
    void operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Stored next to each value so a float that happens to be whole is not read
// back as an int, and so type mismatches survive a restart.
enum class Kind : int { Int = 0, Float = 1, String = 2 };

// The one table this store keeps, as SQLite records it in the schema (it drops
// "IF NOT EXISTS"). A file with anything else in its schema was not written
// by this store, and nothing in it is run or trusted.
constexpr std::string_view kTableSql =
    "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";
constexpr std::string_view kKeyIndexName = "sqlite_autoindex_preferences_1";

// A read-only URI for a file whose folder cannot take the -shm/-wal side
// files: SQLite then reads the main file as it is.
std::string ImmutableUri(const std::filesystem::path& path) {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path.string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' || c == '.' ||
                           c == '~';
        if (plain) {
            uri.push_back(static_cast<char>(c));
        } else {
            uri.push_back('%');
            uri.push_back(kHex[c >> 4]);
            uri.push_back(kHex[c & 0x0F]);
        }
    }
    return uri + "?immutable=1";
}

bool IsCorruption(int resultCode) {
    const int primary = resultCode & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Leaves a shared statement ready for the next call and drops the copies of
// bound text it holds.
class ResetOnExit {
  public:
    explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
    ~ResetOnExit() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

  private:
    sqlite3_stmt* statement_;
};

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // A null pointer would bind SQL NULL, so an empty view still points at "".
    return sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(),
                               SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::optional<PreferenceValue> ReadValue(sqlite3_stmt* statement, int kindColumn, int valueColumn) {
    const int kind = sqlite3_column_int(statement, kindColumn);
    const int type = sqlite3_column_type(statement, valueColumn);
    switch (static_cast<Kind>(kind)) {
        case Kind::Int: {
            if (type != SQLITE_INTEGER) {
                return std::nullopt;
            }
            const sqlite3_int64 value = sqlite3_column_int64(statement, valueColumn);
            if (value < std::numeric_limits<int32_t>::min() ||
                value > std::numeric_limits<int32_t>::max()) {
                return std::nullopt;
            }
            return PreferenceValue(static_cast<int32_t>(value));
        }
        case Kind::Float:
            // SQLite stores NaN as NULL.
            if (type == SQLITE_NULL) {
                return PreferenceValue(std::numeric_limits<float>::quiet_NaN());
            }
            if (type != SQLITE_FLOAT) {
                return std::nullopt;
            }
            return PreferenceValue(
                static_cast<float>(sqlite3_column_double(statement, valueColumn)));
        case Kind::String: {
            if (type != SQLITE_TEXT) {
                return std::nullopt;
            }
            const auto* text = sqlite3_column_text(statement, valueColumn);
            const int size = sqlite3_column_bytes(statement, valueColumn);
            if (!text) {
                return PreferenceValue(std::string());
            }
            return PreferenceValue(std::string(reinterpret_cast<const char*>(text), size));
        }
    }
    return std::nullopt;
}

}  // namespace

class SqlitePreferences::Database {
  public:
    // Damaged: corrupt, not a database, or a schema this store did not write.
    enum class OpenResult { Ok, Damaged, Failed };
    enum class Access { ReadWrite, ReadOnly, Immutable };

    OpenResult Open(const std::filesystem::path& path, Access access,
                    std::map<std::string, PreferenceValue, std::less<>>& values) {
        sqlite3* raw = nullptr;
        const std::string name = access == Access::Immutable ? ImmutableUri(path) : path.string();
        const int flags = access == Access::ReadWrite  ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                          : access == Access::ReadOnly ? SQLITE_OPEN_READONLY
                                                       : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
        connection_.reset(raw);  // a handle comes back even on failure and must be closed
        if (rc != SQLITE_OK) {
            return Fail(rc, "open");
        }
        sqlite3_extended_result_codes(connection_.get(), 1);
        // The file's own schema is not trusted: it could carry triggers that
        // rewrite values on every write, or views that never finish. Set
        // before the first statement reads the schema.
        if (!Harden()) {
            log::Error("Preferences: could not switch SQLite to defensive mode; not using {}",
                       path.string());
            return OpenResult::Failed;
        }
        // A second copy of the game may hold the file for a moment.
        sqlite3_busy_timeout(connection_.get(), 2000);

        // SQLite quietly opens a write-protected file read-only; that is no
        // place to keep progress, so it is treated like any unwritable file.
        if (access == Access::ReadWrite && sqlite3_db_readonly(connection_.get(), "main") == 1) {
            log::Error("Preferences: {} is write-protected", path.string());
            return OpenResult::Failed;
        }
        if (access == Access::ReadWrite) {
            // WAL with synchronous=FULL: each commit is one append plus one
            // fsync of the log, and it is on disk when the call returns. The
            // default rollback journal gives the same guarantee with more syncs
            // per write; WAL with synchronous=NORMAL would be faster but can
            // lose the last writes on a power cut, which is exactly what this
            // store must not do. This is also the first statement that reads
            // the file, so a file that is not a database at all fails here.
            std::string mode;
            if (rc = QueryText("PRAGMA journal_mode=WAL", &mode); rc != SQLITE_OK) {
                return Fail(rc, "set the journal mode");
            }
            if (mode != "wal") {
                log::Warning("Preferences: journal mode is {} instead of wal", mode);
            }
            if (rc = QueryText("PRAGMA synchronous=FULL", nullptr); rc != SQLITE_OK) {
                return Fail(rc, "set synchronous mode");
            }
        }
        // Cheap for a file this small, and catches damage that a plain open
        // would only hit later, in the middle of a write.
        std::string check;
        if (rc = QueryText("PRAGMA quick_check", &check); rc != SQLITE_OK) {
            return Fail(rc, "check the file");
        }
        if (check != "ok") {
            log::Error("Preferences: integrity check failed: {}", check);
            return OpenResult::Damaged;
        }
        bool empty = false;
        if (rc = CheckSchema(&empty); rc != SQLITE_OK) {
            return rc == SQLITE_CORRUPT ? OpenResult::Damaged : Fail(rc, "read the schema");
        }
        if (access != Access::ReadWrite) {
            if (!empty && (rc = LoadAll(values)) != SQLITE_OK) {
                values.clear();
                return Fail(rc, "read the stored values");
            }
            return OpenResult::Ok;
        }
        if (rc = QueryText("CREATE TABLE IF NOT EXISTS preferences ("
                           "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
                           nullptr);
            rc != SQLITE_OK) {
            return Fail(rc, "create the table");
        }
        if (rc =
                Prepare("INSERT OR REPLACE INTO preferences (key, kind, value) VALUES (?1, ?2, ?3)",
                        upsert_);
            rc != SQLITE_OK) {
            return Fail(rc, "prepare the insert");
        }
        if (rc = Prepare("DELETE FROM preferences WHERE key = ?1", delete_); rc != SQLITE_OK) {
            return Fail(rc, "prepare the delete");
        }
        if (rc = Prepare("DELETE FROM preferences", deleteAll_); rc != SQLITE_OK) {
            return Fail(rc, "prepare the clear");
        }
        if (rc = LoadAll(values); rc != SQLITE_OK) {
            values.clear();
            return Fail(rc, "read the stored values");
        }
        return OpenResult::Ok;
    }

    bool Upsert(std::string_view key, const PreferenceValue& value) {
        sqlite3_stmt* statement = upsert_.get();
        ResetOnExit reset(statement);
        int rc = BindText(statement, 1, key);
        if (rc == SQLITE_OK) {
            if (const auto* number = std::get_if<int32_t>(&value)) {
                rc = sqlite3_bind_int(statement, 2, static_cast<int>(Kind::Int));
                if (rc == SQLITE_OK) {
                    rc = sqlite3_bind_int(statement, 3, *number);
                }
            } else if (const auto* real = std::get_if<float>(&value)) {
                rc = sqlite3_bind_int(statement, 2, static_cast<int>(Kind::Float));
                if (rc == SQLITE_OK) {
                    rc = sqlite3_bind_double(statement, 3, *real);
                }
            } else {
                rc = sqlite3_bind_int(statement, 2, static_cast<int>(Kind::String));
                if (rc == SQLITE_OK) {
                    rc = BindText(statement, 3, std::get<std::string>(value));
                }
            }
        }
        if (rc != SQLITE_OK) {
            return Report(rc, "store", key);
        }
        return StepDone(statement, "store", key);
    }

    bool Delete(std::string_view key) {
        sqlite3_stmt* statement = delete_.get();
        ResetOnExit reset(statement);
        if (int rc = BindText(statement, 1, key); rc != SQLITE_OK) {
            return Report(rc, "delete", key);
        }
        return StepDone(statement, "delete", key);
    }

    bool DeleteAll() {
        ResetOnExit reset(deleteAll_.get());
        return StepDone(deleteAll_.get(), "delete", "every key");
    }

  private:
    OpenResult Fail(int rc, std::string_view what) {
        log::Error("Preferences: could not {}: {}", what,
                   connection_ ? sqlite3_errmsg(connection_.get()) : sqlite3_errstr(rc));
        return IsCorruption(rc) ? OpenResult::Damaged : OpenResult::Failed;
    }

    bool Harden() {
        sqlite3* db = connection_.get();
        const auto set = [db](int option, int value) {
            int now = -1;
            return sqlite3_db_config(db, option, value, &now) == SQLITE_OK && now == value;
        };
        return set(SQLITE_DBCONFIG_DEFENSIVE, 1) && set(SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0) &&
               set(SQLITE_DBCONFIG_ENABLE_TRIGGER, 0) && set(SQLITE_DBCONFIG_ENABLE_VIEW, 0);
    }

    // SQLITE_OK when the schema is exactly this store's table and its key
    // index (or nothing yet: `*empty`), SQLITE_CORRUPT for anything else.
    int CheckSchema(bool* empty) {
        Statement statement;
        if (int rc = Prepare("SELECT type, name, tbl_name, sql FROM sqlite_schema", statement);
            rc != SQLITE_OK) {
            return rc;
        }
        const auto column = [&](int index) {
            const auto* text = sqlite3_column_text(statement.get(), index);
            return std::string(text ? reinterpret_cast<const char*>(text) : "");
        };
        bool table = false;
        bool index = false;
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
            const std::string type = column(0);
            const std::string name = column(1);
            if (type == "table" && name == "preferences" && column(3) == kTableSql) {
                table = true;
            } else if (type == "index" && name == kKeyIndexName && column(2) == "preferences" &&
                       sqlite3_column_type(statement.get(), 3) == SQLITE_NULL) {
                index = true;
            } else {
                log::Error(
                    "Preferences: the file holds a {} \"{}\" this store never makes; "
                    "treating the file as damaged",
                    type, name);
                return SQLITE_CORRUPT;
            }
        }
        if (rc != SQLITE_DONE) {
            return rc;
        }
        if (table != index) {
            log::Error(
                "Preferences: the preferences table {} its key index; treating the file "
                "as damaged",
                table ? "lacks" : "is missing but not");
            return SQLITE_CORRUPT;
        }
        *empty = !table;
        return SQLITE_OK;
    }

    bool Report(int rc, std::string_view what, std::string_view key) {
        log::Error("Preferences: could not {} {}: {} ({})", what, key,
                   sqlite3_errmsg(connection_.get()), sqlite3_errstr(rc));
        return false;
    }

    bool StepDone(sqlite3_stmt* statement, std::string_view what, std::string_view key) {
        const int rc = sqlite3_step(statement);
        if (rc != SQLITE_DONE) {
            return Report(rc, what, key);
        }
        return true;
    }

    int Prepare(std::string_view sql, Statement& out) {
        sqlite3_stmt* raw = nullptr;
        const int rc =
            sqlite3_prepare_v3(connection_.get(), sql.data(), static_cast<int>(sql.size()),
                               SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        out.reset(raw);
        return rc;
    }

    // Runs one fixed statement and hands back the first column of its first row.
    int QueryText(std::string_view sql, std::string* firstColumn) {
        Statement statement;
        if (int rc = Prepare(sql, statement); rc != SQLITE_OK) {
            return rc;
        }
        int rc = sqlite3_step(statement.get());
        if (rc == SQLITE_ROW) {
            if (firstColumn) {
                const auto* text = sqlite3_column_text(statement.get(), 0);
                *firstColumn = text ? reinterpret_cast<const char*>(text) : "";
            }
            // Drain the rest (quick_check may list several problems).
            do {
                rc = sqlite3_step(statement.get());
            } while (rc == SQLITE_ROW);
        }
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    int LoadAll(std::map<std::string, PreferenceValue, std::less<>>& values) {
        Statement statement;
        if (int rc = Prepare("SELECT key, kind, value FROM preferences", statement);
            rc != SQLITE_OK) {
            return rc;
        }
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
            const auto* keyText = sqlite3_column_text(statement.get(), 0);
            const int keySize = sqlite3_column_bytes(statement.get(), 0);
            std::string key(keyText ? reinterpret_cast<const char*>(keyText) : "",
                            keyText ? keySize : 0);
            if (auto value = ReadValue(statement.get(), 1, 2)) {
                values.insert_or_assign(std::move(key), std::move(*value));
            } else {
                // Left in the file; the next Set of this key replaces it.
                log::Warning("Preferences: skipping unreadable value for {}", key);
            }
        }
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    Connection connection_;  // declared first so it closes after the statements
    Statement upsert_;
    Statement delete_;
    Statement deleteAll_;
};

SqlitePreferences::SqlitePreferences(std::filesystem::path path) : path_(std::move(path)) {
    mode_ = Open();
    switch (mode_) {
        case Mode::File:
            break;
        case Mode::ReadOnlyFile:
            log::Error(
                "Preferences: {} can be read but not written; progress cannot be saved "
                "until its folder is writable (and the disk has room)",
                path_.string());
            break;
        case Mode::Memory:
            log::Error("Preferences: keeping settings in memory for this session ({})",
                       path_.string());
            break;
    }
}

SqlitePreferences::~SqlitePreferences() = default;

std::filesystem::path SqlitePreferences::DefaultPath() {
    return Paths::PersistentDataDir() / "preferences.sqlite";
}

SqlitePreferences::Mode SqlitePreferences::Open() {
    if (path_.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(path_.parent_path(), error);
        if (error) {
            log::Error("Preferences: could not create {}: {}", path_.parent_path().string(),
                       error.message());
            return Mode::Memory;
        }
    }
    // SQLite would open a FIFO or a device at the path and then block on
    // it; such a thing is not our file, so it goes aside like a damaged one.
    // A folder there is left alone (it is not ours to move either).
    std::error_code error;
    const auto status = std::filesystem::status(path_, error);
    const bool exists = std::filesystem::exists(status);
    bool damaged = false;
    if (exists && std::filesystem::is_directory(status)) {
        log::Error("Preferences: {} is a folder, not a preferences file", path_.string());
        return Mode::Memory;
    }
    if (exists && !std::filesystem::is_regular_file(status)) {
        log::Error("Preferences: {} is not a regular file; moving it aside", path_.string());
        damaged = true;
    }

    Database::OpenResult result = Database::OpenResult::Damaged;
    if (!damaged) {
        auto database = std::make_unique<Database>();
        result = database->Open(path_, Database::Access::ReadWrite, cache_);
        if (result == Database::OpenResult::Ok) {
            database_ = std::move(database);
            return Mode::File;
        }
    }
    cache_.clear();
    if (result == Database::OpenResult::Damaged) {
        // Closed before the file moves; then a fresh file right away, so the
        // rest of this session is saved too.
        if (!MoveDamagedFileAside()) {
            return Mode::Memory;
        }
        auto fresh = std::make_unique<Database>();
        if (fresh->Open(path_, Database::Access::ReadWrite, cache_) == Database::OpenResult::Ok) {
            log::Error("Preferences: started a fresh file at {}", path_.string());
            database_ = std::move(fresh);
            return Mode::File;
        }
        cache_.clear();
        return Mode::Memory;
    }
    // Intact, as far as anyone can tell, but not writable here (read-only
    // folder or file, full disk, another program holding it): read what it
    // holds rather than start the player from nothing.
    for (const auto access : {Database::Access::ReadOnly, Database::Access::Immutable}) {
        Database reader;
        const auto readResult = reader.Open(path_, access, cache_);
        if (readResult == Database::OpenResult::Ok) {
            return Mode::ReadOnlyFile;
        }
        cache_.clear();
        if (readResult == Database::OpenResult::Damaged) {
            break;  // and it cannot be moved aside from a folder it cannot write
        }
    }
    return Mode::Memory;
}

bool SqlitePreferences::MoveDamagedFileAside() {
    // The log files belong to the damaged database. Left behind, SQLite could
    // replay them into the fresh file, so they move with it ("x.corrupt-wal"
    // still pairs with "x.corrupt" when opened later).
    bool moved = true;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::path from = path_;
        from += suffix;
        std::filesystem::path to = path_;
        to += ".corrupt";
        to += suffix;
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(from, error))) {
            continue;
        }
        std::filesystem::rename(from, to, error);
        if (error) {
            log::Error("Preferences: could not move {} aside: {}", from.string(), error.message());
            moved = false;
        } else {
            log::Error("Preferences: damaged file moved to {}", to.string());
        }
    }
    return moved;
}

bool SqlitePreferences::IsPersistent() const {
    std::lock_guard lock(mutex_);
    return mode_ == Mode::File;
}

SqlitePreferences::Mode SqlitePreferences::GetMode() const {
    std::lock_guard lock(mutex_);
    return mode_;
}

void SqlitePreferences::ReportUnsaved(std::string_view key) {
    if (mode_ == Mode::ReadOnlyFile && !unsavedReported_) {
        unsavedReported_ = true;
        log::Error(
            "Preferences: {} changed but cannot be saved: {} cannot be written; this and later "
            "changes last until the game closes",
            key, path_.string());
    }
}

std::optional<PreferenceValue> SqlitePreferences::Load(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        return std::nullopt;
    }
    return it->second;
}

void SqlitePreferences::Store(std::string_view key, PreferenceValue value) {
    std::lock_guard lock(mutex_);
    if (database_) {
        database_->Upsert(key, value);
    } else {
        ReportUnsaved(key);
    }
    cache_.insert_or_assign(std::string(key), std::move(value));
}

void SqlitePreferences::Erase(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (database_) {
        database_->Delete(key);
    } else {
        ReportUnsaved(key);
    }
    if (auto it = cache_.find(key); it != cache_.end()) {
        cache_.erase(it);
    }
}

void SqlitePreferences::EraseAll() {
    std::lock_guard lock(mutex_);
    if (database_) {
        database_->DeleteAll();
    } else {
        ReportUnsaved("every key");
    }
    cache_.clear();
}

}  // namespace host
