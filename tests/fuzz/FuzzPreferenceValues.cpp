// Stored preference values: rows of the store's own table with any kind and
// any value (what an old build, another tool or a bit flip leaves), read
// through every accessor the game uses.
//
// Input: records of [key index][kind][value type][value length][value].
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "FuzzTarget.h"
#include "PreferenceReads.h"
#include "host/device/SqlitePreferences.h"

namespace {
// Keys the game reads, and one it does not.
constexpr std::string_view kKeys[] = {"LastLevel",      "LevelAttemptCount",    "Money",
                                      "TotalGetMoney",  "zel_user_create_date", "vengame_cid",
                                      "_gcid_cc",       "KivCountry",           "__IsShield__",
                                      "Vovuro_RvCount", "first_paytime",        "other"};

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

// Stores the value bytes under one of SQLite's five value types, whether or not that type suits
// the kind. A key that comes twice keeps its last row.
void InsertRow(sqlite3* db, std::string_view key, int kind, uint8_t type, std::string_view value) {
    sqlite3_stmt* raw = nullptr;
    // The statement does not depend on the input, so a failure here means the harness is broken
    // and stops the run.
    if (sqlite3_prepare_v2(db,
                           "INSERT OR REPLACE INTO preferences (key, kind, value) VALUES (?, ?, ?)",
                           -1, &raw, nullptr) != SQLITE_OK)
        fuzzing::Broken("prepare", __FILE__, __LINE__);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    sqlite3_bind_text(raw, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(raw, 2, kind);
    // Up to eight bytes are copied over a zero, so a short value leaves the rest zero and an empty
    // one gives 0. The same bytes serve as integer or as real.
    int64_t number = 0;
    std::memcpy(&number, value.data(), std::min(value.size(), sizeof number));
    double real = 0;
    std::memcpy(&real, value.data(), std::min(value.size(), sizeof real));
    switch (type % 5) {
        case 0:
            sqlite3_bind_int64(raw, 3, number);
            break;
        case 1:
            sqlite3_bind_double(raw, 3, real);
            break;
        case 2:
            // Bound by length and unchecked, so a NUL or bytes that are not UTF-8 can reach the
            // store.
            sqlite3_bind_text(raw, 3, value.data(), static_cast<int>(value.size()),
                              SQLITE_TRANSIENT);
            break;
        case 3:
            sqlite3_bind_blob(raw, 3, value.data(), static_cast<int>(value.size()),
                              SQLITE_TRANSIENT);
            break;
        default:
            sqlite3_bind_null(raw, 3);
            break;
    }
    sqlite3_step(raw);
}
}  // namespace

PARKLANE_FUZZ_TARGET(preference_values) {
    const auto dir = fuzzing::DataDir() / "values";
    std::error_code ec;
    // Removing the whole folder also removes SQLite's side files, so no row of an earlier input
    // survives.
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    const auto path = dir / "preferences.sqlite";
    {
        // This block closes the writing connection before the store opens the same file.
        sqlite3* raw = nullptr;
        sqlite3_open(path.c_str(), &raw);
        std::unique_ptr<sqlite3, Closer> db(raw);
        // The journal mode has to be set before BEGIN, as SQLite does not change it inside a
        // transaction. The value column has no declared type, so SQLite keeps each value in the
        // type it was bound with.
        if (sqlite3_exec(raw,
                         "PRAGMA journal_mode=WAL; CREATE TABLE preferences (key TEXT PRIMARY KEY "
                         "NOT NULL, kind INTEGER NOT NULL, value); BEGIN",
                         nullptr, nullptr, nullptr) != SQLITE_OK)
            fuzzing::Broken("schema", __FILE__, __LINE__);
        // With the header 02 FF 03 05 and two bytes left, this writes the key Money, kind -1 and a
        // blob of two bytes, the length being cut to what remains. Fewer than four trailing bytes
        // are ignored.
        while (size >= 4) {
            const std::string_view key = kKeys[data[0] % std::size(kKeys)];
            const int kind = static_cast<int8_t>(data[1]);
            const uint8_t type = data[2];
            const size_t length = std::min<size_t>(data[3], size - 4);
            InsertRow(raw, key, kind, type, fuzzing::Text(data + 4, length));
            data += 4 + length;
            size -= 4 + length;
        }
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    }
    host::SqlitePreferences preferences(path);
    // Odd rows in a sound table are no reason to give up the file.
    FUZZ_CHECK(preferences.GetMode() == host::SqlitePreferences::Mode::File);
    fuzzing::ReadEveryPreference(preferences);
    const int32_t level =
        preferences.GetIntInRange(Core::Services::GamePlay::GamePlayService::kLastLevelKey, 1, 1,
                                  Core::Services::GamePlay::GamePlayService::kMaxLevelNumber);
    // Holds for a missing row, a wrong type and a number out of range alike.
    FUZZ_CHECK(level >= 1 && level <= Core::Services::GamePlay::GamePlayService::kMaxLevelNumber);
    return 0;
}
