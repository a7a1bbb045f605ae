/*
 * Writes requests, devices and analytics batches to an SQLite database and reads them back as one
 * JSON view. The constructor opens the database and makes the tables; after that each public call
 * takes the mutex, prepares its statements, runs them and finalises them before it returns. One
 * recorded request becomes a row in the requests table and, when it names a device, also creates
 * or refreshes that device's row. JSON values are stored as text and parsed again on the way out.
 */
#include "app/tools/backend/RequestStore.h"

#include <sqlite3.h>

#include <chrono>
#include <stdexcept>
#include <vector>

namespace app::backend {

namespace {

int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A prepared statement that finalises itself.
class Statement {
  public:
    // A failed prepare leaves the handle null, so nothing leaks although a constructor that throws
    // never reaches its destructor.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("backend store: cannot prepare '") + sql +
                                     "': " + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Positions count from 1, as SQLite does. SQLite takes its own copy of the text, so the string
    // need not live on until Run.
    Statement& Bind(int index, const std::string& text) {
        sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int index, int64_t value) {
        sqlite3_bind_int64(statement_, index, value);
        return *this;
    }
    // Meant for writes, which finish in a single step. A statement that yields a row would count
    // as failed here, so Rows steps through its query by way of Raw instead.
    void Run() {
        if (sqlite3_step(statement_) != SQLITE_DONE)
            throw std::runtime_error(std::string("backend store: a write failed: ") +
                                     sqlite3_errmsg(db_));
    }
    sqlite3_stmt* Raw() { return statement_; }

  private:
    // Borrowed from the store for its error texts; the store closes it.
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

// Text that does not parse is returned as a JSON string, so a damaged value still shows up in the
// view.
nlohmann::json ParseOrText(const char* text) {
    auto json = nlohmann::json::parse(text, nullptr, false);
    return json.is_discarded() ? nlohmann::json(text) : json;
}

}  // namespace

RequestStore::RequestStore(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and the reason must be read
        // from it before it is closed. The closing has to happen here, because the destructor does
        // not run for an object whose constructor throws.
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("backend store: cannot open " + path + ": " + why);
    }
    // Existing tables are left as they are, so rows from earlier runs are kept. It also means that
    // a column added here does not appear in a database file that already has the table.
    Exec(
        "CREATE TABLE IF NOT EXISTS devices (android_id TEXT PRIMARY KEY, adid TEXT, cid TEXT, "
        "app_params TEXT, first_seen INTEGER, last_seen INTEGER);"
        "CREATE TABLE IF NOT EXISTS requests (id INTEGER PRIMARY KEY AUTOINCREMENT, "
        "time INTEGER, endpoint TEXT, android_id TEXT, adid TEXT, cid TEXT, version TEXT, "
        "request TEXT, app_params TEXT, code INTEGER, fault TEXT, raw TEXT, sign TEXT, "
        "app_params_raw TEXT);"
        "CREATE TABLE IF NOT EXISTS analytics_batches (id INTEGER PRIMARY KEY AUTOINCREMENT, "
        "time INTEGER, events INTEGER, batch TEXT);");
}

// SQLite refuses to close a connection that still has open statements. Each Statement is local to
// one call, so none is left by now.
RequestStore::~RequestStore() {
    sqlite3_close(db_);
}

// Can run several statements from one text, which the schema needs. The message belongs to SQLite,
// so it is copied before it is freed.
void RequestStore::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("backend store: " + why);
    }
}

void RequestStore::RecordRequest(const Seen& seen) {
    std::lock_guard lock(mutex_);
    const int64_t now = NowSeconds();
    // A request whose App-Params were not accepted is stored with empty text, which Rows turns
    // back into null.
    const std::string params = seen.appParams.is_null() ? "" : seen.appParams.dump();
    Statement insert(db_,
                     "INSERT INTO requests (time, endpoint, android_id, adid, cid, version, "
                     "request, app_params, code, fault, raw, sign, app_params_raw) VALUES "
                     "(?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // The numbers follow the order of the column list above, so a new column needs a change in the
    // list, in the marks and here.
    insert.Bind(1, now)
        .Bind(2, seen.endpoint)
        .Bind(3, seen.androidId)
        .Bind(4, seen.adid)
        .Bind(5, seen.cid)
        .Bind(6, seen.version)
        .Bind(7, seen.request)
        .Bind(8, params)
        .Bind(9, int64_t{seen.code})
        .Bind(10, seen.fault)
        .Bind(11, seen.raw)
        .Bind(12, seen.sign)
        .Bind(13, seen.appParamsRaw)
        .Run();
    // Requests without an Android id are kept in the log only; an empty id would otherwise become
    // a device row shared by all of them.
    if (seen.androidId.empty())
        return;
    // The fifth value fills both times on the first insert, but on a conflict only last_seen is
    // set. A device seen at 100 and again at 250 ends with first_seen 100 and last_seen 250, and
    // with the ids and App-Params of the later request.
    Statement device(db_,
                     "INSERT INTO devices (android_id, adid, cid, app_params, first_seen, "
                     "last_seen) VALUES (?1,?2,?3,?4,?5,?5) ON CONFLICT(android_id) DO UPDATE "
                     "SET adid=?2, cid=?3, app_params=?4, last_seen=?5");
    device.Bind(1, seen.androidId)
        .Bind(2, seen.adid)
        .Bind(3, seen.cid)
        .Bind(4, params)
        .Bind(5, now)
        .Run();
}

void RequestStore::RecordAnalyticsBatch(const nlohmann::json& batch) {
    std::lock_guard lock(mutex_);
    Statement insert(db_, "INSERT INTO analytics_batches (time, events, batch) VALUES (?,?,?)");
    // The number of events is the number of elements in the batch, stored beside the text so that
    // it can be read without parsing.
    insert.Bind(1, NowSeconds())
        .Bind(2, static_cast<int64_t>(batch.size()))
        .Bind(3, batch.dump())
        .Run();
}

// Takes no lock itself: Snapshot already holds the mutex, and locking it twice on one thread would
// block.
nlohmann::json RequestStore::Rows(const char* sql) {
    Statement query(db_, sql);
    nlohmann::json rows = nlohmann::json::array();
    while (sqlite3_step(query.Raw()) == SQLITE_ROW) {
        nlohmann::json row = nlohmann::json::object();
        for (int i = 0; i < sqlite3_column_count(query.Raw()); ++i) {
            const char* name = sqlite3_column_name(query.Raw(), i);
            switch (sqlite3_column_type(query.Raw(), i)) {
                case SQLITE_INTEGER:
                    row[name] = sqlite3_column_int64(query.Raw(), i);
                    break;
                case SQLITE_NULL:
                    row[name] = nullptr;
                    break;
                default: {
                    // The pointer is good only until the next step or conversion on this column,
                    // so the value is copied into the row at once. The decrypted request is shown
                    // as text even when it holds JSON, because only the two columns named below
                    // are parsed.
                    const auto* text =
                        reinterpret_cast<const char*>(sqlite3_column_text(query.Raw(), i));
                    const std::string column = name;
                    // Stored JSON is shown as JSON, not as a quoted text.
                    if (column == "app_params" || column == "batch")
                        row[name] = text && *text ? ParseOrText(text) : nlohmann::json();
                    else
                        row[name] = text ? text : "";
                }
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// One lock spans all five queries, so no request can be recorded between them and appear in only
// part of the view. The endpoint names in the queries must match the constants that DevBackend
// records with.
nlohmann::json RequestStore::Snapshot() {
    std::lock_guard lock(mutex_);
    nlohmann::json view;
    // Times are whole seconds, so devices first seen in the same second are ordered by id to keep
    // the result stable.
    view["devices"] = Rows("SELECT * FROM devices ORDER BY first_seen, android_id");
    view["logins"] = Rows("SELECT * FROM requests WHERE endpoint = 'pre_login' ORDER BY id");
    view["conf_requests"] = Rows("SELECT * FROM requests WHERE endpoint = 'colabConf' ORDER BY id");
    view["resource_requests"] =
        Rows("SELECT * FROM requests WHERE endpoint = 'download_resource' ORDER BY id");
    view["analytics_batches"] = Rows("SELECT * FROM analytics_batches ORDER BY id");
    return view;
}

}  // namespace app::backend
