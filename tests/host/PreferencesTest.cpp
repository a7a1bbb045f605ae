/*
 * Checks the preferences store, a set of typed values under string keys, against its memory and
 * its SQLite backend. The parameterised tests run the same expectations on both, and the file
 * store is closed and reopened so that values come from disk. The later tests deal with the SQLite
 * file itself: what is committed and when, and what happens if the file is damaged, has a foreign
 * schema, cannot be opened or cannot be written. Damaged files are expected to be moved aside
 * under a new name, while an intact file that cannot be written stays in place and is read. Cases
 * that might hang or that change process limits run in a child process.
 */
#include "host/device/Preferences.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/ChildProcess.h"
#include "common/TempDir.h"
#include "host/core/Log.h"
#include "host/device/SqlitePreferences.h"

namespace host {
namespace {

namespace fs = std::filesystem;

using testing_support::TempDir;

std::string ReadFile(const fs::path& path) {
    // Binary, so the bytes can be compared exactly. A file that cannot be opened gives an empty
    // string.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, std::string_view content) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // Writes by length, so zero bytes in the content do not end it early.
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// Runs statements on the file with a separate connection, as another process would.
std::string QueryText(const fs::path& path, const char* sql) {
    sqlite3* raw = nullptr;
    std::string result;
    // Without the create flag, a missing file is an error and not a new empty database.
    if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // Gives the first column of the first row. A statement that returns no row, such as an
        // UPDATE, still runs in this step, but the result stays empty.
        if (sqlite3_prepare_v2(raw, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            // The text belongs to the statement, so it is copied into the result before the
            // statement is finalized. It is null for an SQL NULL.
            const auto* text = sqlite3_column_text(statement, 0);
            result = text ? reinterpret_cast<const char*>(text) : "";
        }
        sqlite3_finalize(statement);
    }
    // SQLite can hand out a connection even if opening failed, so it is closed on both paths.
    sqlite3_close(raw);
    return result;
}

// ---------------------------------------------------------------------------
// Behaviour every backend shares.

struct Backend {
    const char* name;
    std::function<std::unique_ptr<Preferences>(const fs::path& dir)> make;
    // Whether a second store made in the same folder sees the values of the first. Reopen does
    // nothing without it, as a new memory store would start empty.
    bool persistent;
};

// Test output names the backend instead of dumping the struct's bytes.
void PrintTo(const Backend& backend, std::ostream* os) {
    *os << backend.name;
}

class PreferencesContract : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override { prefs_ = GetParam().make(dir_.Path()); }

    // File stores are closed and opened again, so values are checked as read
    // back from disk rather than from the session cache.
    void Reopen() {
        if (GetParam().persistent) {
            // Closes the old store before the new one is made. A plain assignment would build the
            // new store first, with the old one still open on the same file.
            prefs_.reset();
            prefs_ = GetParam().make(dir_.Path());
        }
    }

    TempDir dir_;
    // Declared after the folder, so the store is closed before the folder object goes.
    std::unique_ptr<Preferences> prefs_;
};

TEST_P(PreferencesContract, IntsReadBackExactly) {
    const int32_t kValues[] = {
        0, 1, -1, 1200, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    for (int32_t value : kValues) {
        prefs_->SetInt("coins", value);
        Reopen();
        // The default 7 is not among the values, so a lost value cannot pass for a stored one.
        EXPECT_EQ(prefs_->GetInt("coins", 7), value);
    }
}

TEST_P(PreferencesContract, FloatsReadBackExactly) {
    const float kValues[] = {0.0f,
                             -0.0f,
                             0.75f,
                             -1.5f,
                             3.14159274f,
                             1e-42f,  // subnormal
                             std::numeric_limits<float>::max(),
                             std::numeric_limits<float>::lowest(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity()};
    for (float value : kValues) {
        prefs_->SetFloat("volume", value);
        Reopen();
        const float back = prefs_->GetFloat("volume", 42.0f);
        EXPECT_EQ(back, value);
        // Needed because 0.0 and -0.0 compare equal; only the sign bit tells them apart.
        EXPECT_EQ(std::signbit(back), std::signbit(value)) << value;
    }
    prefs_->SetFloat("volume", std::numeric_limits<float>::quiet_NaN());
    Reopen();
    // NaN is not equal even to itself, so it is checked with isnan. The default is an ordinary
    // number and would fail here.
    EXPECT_TRUE(std::isnan(prefs_->GetFloat("volume", 1.0f)));
}

TEST_P(PreferencesContract, StringsReadBackExactly) {
    // The length 8 keeps the text after the zero byte, which a plain literal would lose. The
    // quotes and the SQL text must come back as data. The empty string must count as stored and
    // not give the default.
    const std::string kValues[] = {
        "",
        "hello",
        "Привет, мир · 你好 · 🎉",
        std::string("with\0nul", 8),
        "quotes ' \" and ; DROP TABLE preferences; --",
        std::string(100000, 'x'),
    };
    for (const auto& value : kValues) {
        prefs_->SetString("note", value);
        Reopen();
        EXPECT_EQ(prefs_->GetString("note", "default"), value);
    }
}

TEST_P(PreferencesContract, MissingKeysGiveTheDefault) {
    EXPECT_FALSE(prefs_->HasKey("missing"));
    EXPECT_EQ(prefs_->GetInt("missing"), 0);
    EXPECT_EQ(prefs_->GetInt("missing", -5), -5);
    EXPECT_EQ(prefs_->GetFloat("missing"), 0.0f);
    EXPECT_EQ(prefs_->GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(prefs_->GetString("missing"), "");
    EXPECT_EQ(prefs_->GetString("missing", "none"), "none");
}

TEST_P(PreferencesContract, ReadingAsAnotherTypeGivesTheDefault) {
    prefs_->SetInt("int", 3);
    prefs_->SetFloat("float", 3.0f);
    prefs_->SetString("string", "3");
    Reopen();

    // Nothing is converted, even where it could be: the int 3 is not read as 3.0, nor the string
    // "3" as 3.
    EXPECT_EQ(prefs_->GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(prefs_->GetString("int", "d"), "d");
    EXPECT_EQ(prefs_->GetInt("float", -1), -1);
    EXPECT_EQ(prefs_->GetString("float", "d"), "d");
    EXPECT_EQ(prefs_->GetInt("string", -1), -1);
    EXPECT_EQ(prefs_->GetFloat("string", -1.0f), -1.0f);

    // The stored values are untouched by the mismatched reads.
    EXPECT_EQ(prefs_->GetInt("int"), 3);
    EXPECT_EQ(prefs_->GetFloat("float"), 3.0f);
    EXPECT_EQ(prefs_->GetString("string"), "3");
}

TEST_P(PreferencesContract, SettingAnotherTypeReplacesTheValue) {
    prefs_->SetInt("level", 4);
    // One key holds one value of one type, so the int is gone and reading it gives the default.
    prefs_->SetString("level", "four");
    Reopen();
    EXPECT_EQ(prefs_->GetInt("level", -1), -1);
    EXPECT_EQ(prefs_->GetString("level"), "four");
    prefs_->SetFloat("level", 4.5f);
    Reopen();
    EXPECT_EQ(prefs_->GetString("level", "gone"), "gone");
    EXPECT_EQ(prefs_->GetFloat("level"), 4.5f);
}

TEST_P(PreferencesContract, KeysAreExactAndCaseSensitive) {
    prefs_->SetInt("Level", 1);
    prefs_->SetInt("level", 2);
    // The trailing space makes this a third key, and the empty string below is a valid fourth.
    prefs_->SetInt("level ", 3);
    prefs_->SetInt("", 4);
    Reopen();
    EXPECT_EQ(prefs_->GetInt("Level"), 1);
    EXPECT_EQ(prefs_->GetInt("level"), 2);
    EXPECT_EQ(prefs_->GetInt("level "), 3);
    EXPECT_EQ(prefs_->GetInt(""), 4);
    EXPECT_FALSE(prefs_->HasKey("LEVEL"));
}

TEST_P(PreferencesContract, HasKeyAndDeleteKey) {
    prefs_->SetInt("a", 1);
    prefs_->SetFloat("b", 2.0f);
    prefs_->SetString("c", "3");
    for (const char* key : {"a", "b", "c"}) {
        EXPECT_TRUE(prefs_->HasKey(key)) << key;
    }

    prefs_->DeleteKey("b");
    Reopen();
    EXPECT_FALSE(prefs_->HasKey("b"));
    EXPECT_EQ(prefs_->GetFloat("b", -1.0f), -1.0f);
    EXPECT_EQ(prefs_->GetInt("a"), 1);
    EXPECT_EQ(prefs_->GetString("c"), "3");

    prefs_->DeleteKey("never-set");  // no effect, no failure
    EXPECT_TRUE(prefs_->HasKey("a"));

    // Read back without reopening, so the session must have forgotten the deletion as well.
    prefs_->SetFloat("b", 5.0f);  // a deleted key can be set again
    EXPECT_EQ(prefs_->GetFloat("b"), 5.0f);
}

TEST_P(PreferencesContract, DeleteAllRemovesEveryKey) {
    prefs_->SetInt("a", 1);
    prefs_->SetFloat("b", 2.0f);
    prefs_->SetString("c", "3");
    // Followed by a reopen, so for the file store the keys must be gone from disk too.
    prefs_->DeleteAll();
    Reopen();
    for (const char* key : {"a", "b", "c"}) {
        EXPECT_FALSE(prefs_->HasKey(key)) << key;
    }
    prefs_->SetInt("a", 9);
    EXPECT_EQ(prefs_->GetInt("a"), 9);
}

TEST_P(PreferencesContract, SaveKeepsValues) {
    prefs_->SetInt("a", 1);
    prefs_->Save();
    EXPECT_EQ(prefs_->GetInt("a"), 1);
}

// Each test above runs once per backend. The last argument turns the backend's name into part of
// the test name, which GoogleTest limits to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Preferences, PreferencesContract,
    testing::Values(Backend{"Memory",
                            [](const fs::path&) -> std::unique_ptr<Preferences> {
                                return std::make_unique<MemoryPreferences>();
                            },
                            false},
                    Backend{"Sqlite",
                            [](const fs::path& dir) -> std::unique_ptr<Preferences> {
                                // The file name is the same on each call, so reopening finds what
                                // the last store wrote.
                                return std::make_unique<SqlitePreferences>(dir / "prefs.sqlite");
                            },
                            true}),
    [](const testing::TestParamInfo<Backend>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The SQLite file store.

class PreferencesSqlite : public testing::Test {
  protected:
    fs::path File() const { return dir_.Path() / "prefs.sqlite"; }

    TempDir dir_;
};

TEST_F(PreferencesSqlite, ValuesAndTypesSurviveReopening) {
    {
        SqlitePreferences prefs(File());
        ASSERT_TRUE(prefs.IsPersistent());
        prefs.SetInt("coins", -1200);
        // Reading it as an int after reopening must give the default, so the type has to be stored
        // along with the number.
        prefs.SetFloat("volume", 2.0f);  // whole, but still a float after reopening
        prefs.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        // Five characters with a zero byte in the middle; the length has to be given or the string
        // would end at "Ann".
        prefs.SetString("name", std::string("Ann\0e", 5));
        prefs.SetString("empty", "");
        prefs.SetInt("replaced", 1);
        prefs.SetString("replaced", "now text");
    }
    SqlitePreferences prefs(File());
    ASSERT_TRUE(prefs.IsPersistent());
    EXPECT_EQ(prefs.GetInt("coins"), -1200);
    EXPECT_EQ(prefs.GetFloat("volume"), 2.0f);
    EXPECT_EQ(prefs.GetInt("volume", -1), -1);
    EXPECT_TRUE(std::isnan(prefs.GetFloat("nan")));
    EXPECT_EQ(prefs.GetString("name"), std::string("Ann\0e", 5));
    // An empty string is a value and not an absent key, so the default must not appear in the next
    // line.
    EXPECT_TRUE(prefs.HasKey("empty"));
    EXPECT_EQ(prefs.GetString("empty", "default"), "");
    EXPECT_EQ(prefs.GetString("replaced"), "now text");
    EXPECT_EQ(prefs.GetInt("replaced", -1), -1);
}

TEST_F(PreferencesSqlite, DeletesSurviveReopening) {
    {
        SqlitePreferences prefs(File());
        prefs.SetInt("a", 1);
        prefs.SetInt("b", 2);
        prefs.SetInt("c", 3);
        prefs.DeleteKey("b");
    }
    {
        SqlitePreferences prefs(File());
        EXPECT_TRUE(prefs.HasKey("a"));
        EXPECT_FALSE(prefs.HasKey("b"));
        EXPECT_TRUE(prefs.HasKey("c"));
        // The scope ends right after this, so the store opened below sees only what the deletion
        // left on disk.
        prefs.DeleteAll();
    }
    SqlitePreferences prefs(File());
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_FALSE(prefs.HasKey("c"));
}

TEST_F(PreferencesSqlite, EachChangeIsCommittedBeforeTheCallReturns) {
    SqlitePreferences writer(File());
    writer.SetInt("stars", 3);
    {
        // No Save(), no close: a second connection must already see it.
        SqlitePreferences reader(File());
        // The writer is still open here, so the value can only have come through the file.
        EXPECT_EQ(reader.GetInt("stars"), 3);
    }
    writer.DeleteKey("stars");
    // Opened after the deletion, so what it knows is what it has just read from the file.
    SqlitePreferences reader(File());
    EXPECT_FALSE(reader.HasKey("stars"));
}

TEST_F(PreferencesSqlite, UsesWriteAheadLogging) {
    SqlitePreferences prefs(File());
    prefs.SetInt("a", 1);
    // The journal mode of write-ahead logging is kept in the database file, so a separate
    // connection reports it too.
    EXPECT_EQ(QueryText(File(), "PRAGMA journal_mode"), "wal");
}

TEST_F(PreferencesSqlite, CreatesMissingFolders) {
    // Neither folder exists yet; the store has to make both levels before it can create the file.
    const fs::path file = dir_.Path() / "one" / "two" / "prefs.sqlite";
    {
        SqlitePreferences prefs(file);
        EXPECT_TRUE(prefs.IsPersistent());
        prefs.SetString("k", "v");
    }
    EXPECT_TRUE(fs::exists(file));
    SqlitePreferences prefs(file);
    EXPECT_EQ(prefs.GetString("k"), "v");
}

TEST_F(PreferencesSqlite, SkipsRowsItCannotRead) {
    {
        SqlitePreferences prefs(File());
        prefs.SetInt("good", 5);
        prefs.SetInt("bad", 6);
    }
    // As if an older build or a hand edit left a value the kind does not fit.
    QueryText(File(), "UPDATE preferences SET value = 'six' WHERE key = 'bad'");
    // Set up before the store is opened, because the warning is expected while the rows are
    // loaded.
    log::Capture capture;
    SqlitePreferences prefs(File());
    EXPECT_TRUE(prefs.IsPersistent());
    EXPECT_EQ(prefs.GetInt("good"), 5);
    // The row says int but holds text. It is left out with a warning that names the key, and the
    // rest of the file stays in use.
    EXPECT_FALSE(prefs.HasKey("bad"));
    EXPECT_TRUE(capture.Contains(log::Level::Warning, "bad"));
    // A skipped key can be written again, and the new value replaces the unreadable row on disk.
    prefs.SetInt("bad", 7);
    SqlitePreferences reopened(File());
    EXPECT_EQ(reopened.GetInt("bad"), 7);
}

// Turns a good preferences file into a damaged one.
struct Damage {
    const char* name;
    std::function<void(const fs::path& file)> apply;
};

std::string ValidFileBytes(const fs::path& file) {
    {
        SqlitePreferences prefs(file);
        // Fifty strings of forty characters make the file more than two pages long, so there is
        // something to damage beyond the first page.
        for (int i = 0; i < 50; ++i) {
            prefs.SetString("key" + std::to_string(i),
                            std::string(40, static_cast<char>('a' + i % 26)));
        }
    }
    // Read only after the scope has closed the store. Closing the last connection moves the
    // write-ahead log into the main file, which would otherwise lack recent changes.
    return ReadFile(file);
}

const Damage kDamages[] = {
    {"not a database",
     [](const fs::path& file) { WriteFile(file, std::string(3000, '#').append("not sqlite")); }},
    {"broken header",
     [](const fs::path& file) {
         std::string bytes = ValidFileBytes(file);
         // An SQLite file begins with a 16-byte signature. The replacement is also 16 bytes, so
         // the length and the rest of the file stay as they were.
         bytes.replace(0, 16, "NOT SQLITE AT 1!");
         WriteFile(file, bytes);
     }},
    {"broken table page",
     [](const fs::path& file) {
         std::string bytes = ValidFileBytes(file);
         const size_t pageSize = 4096;
         // With two pages or fewer there might be too little left to damage, and the case would
         // prove nothing.
         ASSERT_GT(bytes.size(), 2 * pageSize);
         // Starts at the second page and changes every seventh byte. The header and the schema on
         // the first page stay whole, so the file still looks like a database until its table is
         // read.
         for (size_t i = pageSize; i < bytes.size(); i += 7) {
             bytes[i] = '\xA5';
         }
         WriteFile(file, bytes);
     }},
};

TEST_F(PreferencesSqlite, CorruptFileIsMovedAsideAndAFreshFileTakesOver) {
    for (const auto& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        const fs::path file = dir_.Path() / (std::string(damage.name) + ".sqlite");
        damage.apply(file);
        // Taken before the store opens the path, to show later that the file set aside is the same
        // byte for byte.
        const std::string damagedBytes = ReadFile(file);

        log::Capture capture;
        {
            SqlitePreferences prefs(file);
            EXPECT_GE(capture.Count(log::Level::Error), 1u);
            // A fresh file at once: what this session earns is saved.
            EXPECT_TRUE(prefs.IsPersistent());
            EXPECT_EQ(prefs.GetMode(), SqlitePreferences::Mode::File);
            EXPECT_FALSE(prefs.HasKey("key0"));
            prefs.SetInt("coins", 10);
            prefs.SetString("name", "Ann");
            prefs.DeleteKey("name");
        }

        fs::path aside = file;
        // Appends to the file name without a separator, giving for example "broken
        // header.sqlite.corrupt".
        aside += ".corrupt";
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(ReadFile(aside), damagedBytes);

        // The next start reads what the damaged session wrote.
        SqlitePreferences next(file);
        // The damage is dealt with once: the next start finds a normal file and continues from it.
        EXPECT_TRUE(next.IsPersistent());
        EXPECT_EQ(next.GetInt("coins"), 10);
        EXPECT_FALSE(next.HasKey("name"));
    }
}

TEST_F(PreferencesSqlite, UnopenablePathFallsBackWithoutTouchingIt) {
    struct Case {
        const char* name;
        fs::path file;
        std::function<void()> prepare;
    };
    const fs::path blocker = dir_.Path() / "blocker";
    const fs::path folder = dir_.Path() / "a-folder";
    const Case kCases[] = {
        // The parent "folder" is a file, so the folder cannot be made.
        {"parent is a file", blocker / "prefs.sqlite", [&] { WriteFile(blocker, "plain file"); }},
        {"path is a folder", folder, [&] { fs::create_directories(folder / "inside"); }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        log::Capture capture;
        SqlitePreferences prefs(c.file);
        // The values are kept for the session only, so setting and reading work as usual although
        // nothing is saved.
        EXPECT_FALSE(prefs.IsPersistent());
        EXPECT_GE(capture.Count(log::Level::Error), 1u);
        prefs.SetFloat("volume", 0.5f);
        EXPECT_EQ(prefs.GetFloat("volume"), 0.5f);
    }
    // Nothing was renamed: these are not damaged databases.
    EXPECT_EQ(ReadFile(blocker), "plain file");
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
    // A wrong answer here would be to treat the path as a damaged database and rename what belongs
    // to someone else.
    for (const auto& entry : fs::recursive_directory_iterator(dir_.Path())) {
        EXPECT_EQ(entry.path().string().find(".corrupt"), std::string::npos) << entry.path();
    }
}

// Runs SQL on the file with a separate, ordinary connection (as another
// program or a hand edit would); false when any statement fails.
bool Execute(const fs::path& path, const char* sql) {
    sqlite3* raw = nullptr;
    // sqlite3_exec runs the whole text, statement by statement. QueryText prepares only the first
    // one, so it would not do for the schema changes below, which hold several.
    bool ok = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_exec(raw, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(raw);
    return ok;
}

struct ForeignSchema {
    const char* name;
    const char* sql;  // applied to a file this store wrote with Money = 5
};

// Each entry is valid SQL in an intact database, so only a check of the schema can tell it apart.
// The trigger would turn Money into 999999 on the next insert. The views give rows the store never
// wrote, the endless one without stopping, and their INSTEAD OF triggers accept an insert without
// keeping it. The last two leave the table as it is and add something beside it.
const ForeignSchema kForeignSchemas[] = {
    {"trigger rewriting a value",
     "CREATE TRIGGER bump AFTER INSERT ON preferences BEGIN "
     "UPDATE preferences SET value = 999999 WHERE key = 'Money'; END"},
    {"table replaced by a view",
     "DROP TABLE preferences; CREATE VIEW preferences(key, kind, value) AS "
     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
     "SELECT 'Money', 0, 777 FROM n; "
     "CREATE TRIGGER put INSTEAD OF INSERT ON preferences BEGIN SELECT 1; END"},
    {"endless view",
     "DROP TABLE preferences; CREATE VIEW preferences(key, kind, value) AS "
     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
     "SELECT 'Money', 0, i FROM n; "
     "CREATE TRIGGER put INSTEAD OF INSERT ON preferences BEGIN SELECT 1; END"},
    {"other table layout",
     "DROP TABLE preferences; CREATE TABLE preferences (key TEXT PRIMARY KEY, value); "
     "INSERT INTO preferences VALUES ('Money', 777)"},
    {"extra index", "CREATE INDEX by_value ON preferences(value)"},
    {"extra table", "CREATE TABLE notes (text)"},
};

TEST_F(PreferencesSqlite, ForeignSchemaIsMovedAsideAndAFreshFileTakesOver) {
    for (const auto& c : kForeignSchemas) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir_.Path() / (std::string(c.name) + ".sqlite");
        {
            SqlitePreferences prefs(file);
            prefs.SetInt("Money", 5);
        }
        // Runs after the store has been closed, so the change is made to a file at rest.
        ASSERT_TRUE(Execute(file, c.sql));
        // In a child, so an open that never finishes shows as a failure.
        const auto result = testing_support::RunInChild([&]() -> std::string {
            log::Capture capture;
            SqlitePreferences prefs(file);
            if (prefs.GetMode() != SqlitePreferences::Mode::File)
                return "not running from a fresh file";
            if (prefs.HasKey("Money"))
                return "read a value from the foreign file";
            if (!capture.Contains(log::Level::Error, "damaged"))
                return "no log line about the damaged file";
            prefs.SetInt("Money", 6);
            // A second insert, after Money is set. Had the trigger survived, this one would have
            // changed Money to 999999.
            prefs.SetInt("Other", 1);
            return {};
        });
        ASSERT_TRUE(result.finished) << result.failures;
        EXPECT_EQ(result.failures, "");
        fs::path aside = file;
        aside += ".corrupt";
        EXPECT_TRUE(fs::exists(aside));
        SqlitePreferences again(file);
        EXPECT_TRUE(again.IsPersistent());
        EXPECT_EQ(again.GetInt("Money"), 6);  // no trigger rewrote it
    }
}

TEST_F(PreferencesSqlite, SpecialFileAtThePathIsMovedAsideWithoutBlocking) {
    // A named pipe in place of the file. A plain open for reading would wait for a writer that
    // never comes, so the store is opened in a child that can be seen not to finish.
    ASSERT_EQ(mkfifo(File().c_str(), 0600), 0);
    const auto result = testing_support::RunInChild([&]() -> std::string {
        SqlitePreferences prefs(File());
        if (!prefs.IsPersistent())
            return "no fresh file";
        prefs.SetInt("LastLevel", 3);
        return {};
    });
    ASSERT_TRUE(result.finished) << result.failures;
    EXPECT_EQ(result.failures, "");
    fs::path aside = File();
    aside += ".corrupt";
    // Still a pipe, so it was renamed and not read or copied.
    EXPECT_TRUE(fs::is_fifo(aside));
    SqlitePreferences again(File());
    EXPECT_EQ(again.GetInt("LastLevel"), 3);
}

// An intact file that cannot be written is still read; changes hold for the
// session and the log says why they are not saved.
struct Unwritable {
    const char* name;
    std::function<void(const fs::path& folder, const fs::path& file)> lock;
    // Undoes the lock, so the file can be opened normally for the last check.
    std::function<void(const fs::path& folder, const fs::path& file)> unlock;
};

const Unwritable kUnwritables[] = {
    {"read-only folder",
     [](const fs::path& folder, const fs::path&) { chmod(folder.c_str(), 0555); },
     [](const fs::path& folder, const fs::path&) { chmod(folder.c_str(), 0755); }},
    {"read-only file", [](const fs::path&, const fs::path& file) { chmod(file.c_str(), 0444); },
     [](const fs::path&, const fs::path& file) { chmod(file.c_str(), 0644); }},
    // A file-size limit of zero fails every write that grows a file, as a
    // full disk does (EFBIG instead of ENOSPC).
    {"no room to write",
     [](const fs::path&, const fs::path&) {
         // Going over the limit raises this signal, which ends the process by default. Ignored, it
         // lets the write fail with an error that the store can handle.
         signal(SIGXFSZ, SIG_IGN);
         rlimit limit{};
         getrlimit(RLIMIT_FSIZE, &limit);
         // Lowers the soft limit alone. The hard limit stays, so the unlock can raise the soft one
         // again without special rights.
         limit.rlim_cur = 0;
         setrlimit(RLIMIT_FSIZE, &limit);
     },
     [](const fs::path&, const fs::path&) {
         rlimit limit{};
         getrlimit(RLIMIT_FSIZE, &limit);
         limit.rlim_cur = limit.rlim_max;
         setrlimit(RLIMIT_FSIZE, &limit);
     }},
};

TEST_F(PreferencesSqlite, IntactFileThatCannotBeWrittenIsStillRead) {
    for (const auto& c : kUnwritables) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir_.Path() / c.name;
        fs::create_directories(folder);
        // Root ignores permissions, so the child runs as an ordinary user
        // that owns the folder.
        ASSERT_EQ(chown(folder.c_str(), geteuid() == 0 ? testing_support::kUnprivilegedId : -1,
                        static_cast<gid_t>(-1)),
                  0);
        const fs::path file = folder / "prefs.sqlite";
        // The child also keeps the ignored signal and the file-size limit away from the test
        // process.
        const auto result = testing_support::RunInChild(
            [&]() -> std::string {
                {
                    SqlitePreferences prefs(file);
                    prefs.SetInt("LastLevel", 7);
                    prefs.SetString("name", "Ann");
                }
                // The first store is closed by now, so the file is complete before it is locked.
                c.lock(folder, file);
                std::string failures;
                {
                    log::Capture capture;
                    SqlitePreferences prefs(file);
                    // A mode of its own: neither the normal file nor a bare session store, since
                    // the old values are read but new ones are not saved.
                    if (prefs.GetMode() != SqlitePreferences::Mode::ReadOnlyFile)
                        failures += "mode is not read-only; ";
                    if (prefs.IsPersistent())
                        failures += "claims to persist; ";
                    if (prefs.GetInt("LastLevel") != 7 || prefs.GetString("name") != "Ann")
                        failures += "stored values not read; ";
                    if (!capture.Contains(log::Level::Error, "progress cannot be saved until"))
                        failures += "no plain log line; ";
                    // Held for the session only. The file must still say 7 when it is opened again
                    // after the unlock.
                    prefs.SetInt("LastLevel", 8);
                    if (prefs.GetInt("LastLevel") != 8)
                        failures += "session value lost; ";
                }
                c.unlock(folder, file);
                SqlitePreferences after(file);
                if (after.GetInt("LastLevel") != 7)
                    failures += "the read-only file changed; ";
                // The checks add up their messages, so one run shows each thing that went wrong.
                return failures;
            },
            {.unprivileged = true});
        ASSERT_TRUE(result.finished) << result.failures;
        EXPECT_EQ(result.failures, "");
    }
}

TEST(PreferencesRange, StoredNumbersAreHeldToTheRange) {
    MemoryPreferences prefs;
    struct Case {
        int32_t stored;
        int32_t expected;
    };
    const Case kCases[] = {
        {std::numeric_limits<int32_t>::max(), 1000},
        {std::numeric_limits<int32_t>::min(), 1},
        {0, 1},
        {1, 1},
        {500, 500},
        {1000, 1000},
    };
    for (const auto& c : kCases) {
        prefs.SetInt("LastLevel", c.stored);
        log::Capture capture;
        // A value outside the range is moved to the nearest end: the largest int gives 1000, and 0
        // gives 1. Both ends belong to the range, so 1 and 1000 come back unchanged.
        EXPECT_EQ(prefs.GetIntInRange("LastLevel", 1, 1, 1000), c.expected) << c.stored;
        // The warning names the key and is expected only if the value was changed. The capture is
        // new for each case, so an earlier warning cannot count.
        EXPECT_EQ(capture.Contains(log::Level::Warning, "LastLevel"), c.stored != c.expected);
    }
    prefs.DeleteKey("LastLevel");
    // With the key gone there is nothing to hold to the range, and the default 1 comes back.
    EXPECT_EQ(prefs.GetIntInRange("LastLevel", 1, 1, 1000), 1);
}

}  // namespace
}  // namespace host
