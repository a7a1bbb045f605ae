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
    enum class OpenResult { Ok, Corrupt, Failed };

    OpenResult Open(const std::filesystem::path& path,
                    std::map<std::string, PreferenceValue, std::less<>>& values) {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        connection_.reset(raw);  // a handle comes back even on failure and must be closed
        if (rc != SQLITE_OK) {
            return Fail(rc, "open");
        }
        sqlite3_extended_result_codes(connection_.get(), 1);
        // A second copy of the game may hold the file for a moment.
        sqlite3_busy_timeout(connection_.get(), 2000);

        // WAL with synchronous=FULL: each commit is one append plus one fsync of
        // the log, and it is on disk when the call returns. The default rollback
        // journal gives the same guarantee with more syncs per write; WAL with
        // synchronous=NORMAL would be faster but can lose the last writes on a
        // power cut, which is exactly what this store must not do.
        // This is also the first statement that reads the file, so a file that
        // is not a database at all fails here.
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
        // Cheap for a file this small, and catches damage that a plain open
        // would only hit later, in the middle of a write.
        std::string check;
        if (rc = QueryText("PRAGMA quick_check", &check); rc != SQLITE_OK) {
            return Fail(rc, "check the file");
        }
        if (check != "ok") {
            log::Error("Preferences: integrity check failed: {}", check);
            return OpenResult::Corrupt;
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
        return IsCorruption(rc) ? OpenResult::Corrupt : OpenResult::Failed;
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
    if (!Open()) {
        log::Error("Preferences: keeping settings in memory for this session ({})", path_.string());
    }
}

SqlitePreferences::~SqlitePreferences() = default;

std::filesystem::path SqlitePreferences::DefaultPath() {
    return Paths::PersistentDataDir() / "preferences.sqlite";
}

bool SqlitePreferences::Open() {
    if (path_.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(path_.parent_path(), error);
        if (error) {
            log::Error("Preferences: could not create {}: {}", path_.parent_path().string(),
                       error.message());
            return false;
        }
    }
    auto database = std::make_unique<Database>();
    switch (database->Open(path_, cache_)) {
        case Database::OpenResult::Ok:
            database_ = std::move(database);
            return true;
        case Database::OpenResult::Corrupt:
            database.reset();  // close it before moving the file
            MoveCorruptFileAside();
            return false;
        case Database::OpenResult::Failed:
            break;
    }
    return false;
}

void SqlitePreferences::MoveCorruptFileAside() {
    // The log files belong to the damaged database. Left behind, SQLite could
    // replay them into the fresh file created on the next start, so they move
    // with it ("x.corrupt-wal" still pairs with "x.corrupt" when opened later).
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::path from = path_;
        from += suffix;
        std::filesystem::path to = path_;
        to += ".corrupt";
        to += suffix;
        std::error_code error;
        if (!std::filesystem::exists(from, error)) {
            continue;
        }
        std::filesystem::rename(from, to, error);
        if (error) {
            log::Error("Preferences: could not move {} aside: {}", from.string(), error.message());
        } else {
            log::Error("Preferences: damaged file moved to {}", to.string());
        }
    }
}

bool SqlitePreferences::IsPersistent() const {
    std::lock_guard lock(mutex_);
    return database_ != nullptr;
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
    }
    cache_.insert_or_assign(std::string(key), std::move(value));
}

void SqlitePreferences::Erase(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (database_) {
        database_->Delete(key);
    }
    if (auto it = cache_.find(key); it != cache_.end()) {
        cache_.erase(it);
    }
}

void SqlitePreferences::EraseAll() {
    std::lock_guard lock(mutex_);
    if (database_) {
        database_->DeleteAll();
    }
    cache_.clear();
}

}  // namespace host
