#include "host/device/Preferences.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "host/core/Log.h"
#include "host/device/SqlitePreferences.h"

namespace host {
namespace {

namespace fs = std::filesystem;

using testing_support::TempDir;

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, std::string_view content) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// Runs statements on the file with a separate connection, as another process would.
std::string QueryText(const fs::path& path, const char* sql) {
    sqlite3* raw = nullptr;
    std::string result;
    if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(raw, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 0);
            result = text ? reinterpret_cast<const char*>(text) : "";
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(raw);
    return result;
}

// ---------------------------------------------------------------------------
// Behaviour every backend shares.

struct Backend {
    const char* name;
    std::function<std::unique_ptr<Preferences>(const fs::path& dir)> make;
    bool persistent;
};

// Test output names the backend instead of dumping the struct's bytes.
void PrintTo(const Backend& backend, std::ostream* os) { *os << backend.name; }

class PreferencesContract : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override { prefs_ = GetParam().make(dir_.Path()); }

    // File stores are closed and opened again, so values are checked as read
    // back from disk rather than from the session cache.
    void Reopen() {
        if (GetParam().persistent) {
            prefs_.reset();
            prefs_ = GetParam().make(dir_.Path());
        }
    }

    TempDir dir_;
    std::unique_ptr<Preferences> prefs_;
};

TEST_P(PreferencesContract, IntsReadBackExactly) {
    const int32_t kValues[] = {
        0, 1, -1, 1200, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    for (int32_t value : kValues) {
        prefs_->SetInt("coins", value);
        Reopen();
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
        EXPECT_EQ(std::signbit(back), std::signbit(value)) << value;
    }
    prefs_->SetFloat("volume", std::numeric_limits<float>::quiet_NaN());
    Reopen();
    EXPECT_TRUE(std::isnan(prefs_->GetFloat("volume", 1.0f)));
}

TEST_P(PreferencesContract, StringsReadBackExactly) {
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

    prefs_->SetFloat("b", 5.0f);  // a deleted key can be set again
    EXPECT_EQ(prefs_->GetFloat("b"), 5.0f);
}

TEST_P(PreferencesContract, DeleteAllRemovesEveryKey) {
    prefs_->SetInt("a", 1);
    prefs_->SetFloat("b", 2.0f);
    prefs_->SetString("c", "3");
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

INSTANTIATE_TEST_SUITE_P(
    Preferences, PreferencesContract,
    testing::Values(Backend{"Memory",
                            [](const fs::path&) -> std::unique_ptr<Preferences> {
                                return std::make_unique<MemoryPreferences>();
                            },
                            false},
                    Backend{"Sqlite",
                            [](const fs::path& dir) -> std::unique_ptr<Preferences> {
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
        prefs.SetFloat("volume", 2.0f);  // whole, but still a float after reopening
        prefs.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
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
        EXPECT_EQ(reader.GetInt("stars"), 3);
    }
    writer.DeleteKey("stars");
    SqlitePreferences reader(File());
    EXPECT_FALSE(reader.HasKey("stars"));
}

TEST_F(PreferencesSqlite, UsesWriteAheadLogging) {
    SqlitePreferences prefs(File());
    prefs.SetInt("a", 1);
    EXPECT_EQ(QueryText(File(), "PRAGMA journal_mode"), "wal");
}

TEST_F(PreferencesSqlite, CreatesMissingFolders) {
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
    log::Capture capture;
    SqlitePreferences prefs(File());
    EXPECT_TRUE(prefs.IsPersistent());
    EXPECT_EQ(prefs.GetInt("good"), 5);
    EXPECT_FALSE(prefs.HasKey("bad"));
    EXPECT_TRUE(capture.Contains(log::Level::Warning, "bad"));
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
        for (int i = 0; i < 50; ++i) {
            prefs.SetString("key" + std::to_string(i),
                            std::string(40, static_cast<char>('a' + i % 26)));
        }
    }
    return ReadFile(file);
}

const Damage kDamages[] = {
    {"not a database",
     [](const fs::path& file) { WriteFile(file, std::string(3000, '#').append("not sqlite")); }},
    {"broken header",
     [](const fs::path& file) {
         std::string bytes = ValidFileBytes(file);
         bytes.replace(0, 16, "NOT SQLITE AT 1!");
         WriteFile(file, bytes);
     }},
    {"broken table page",
     [](const fs::path& file) {
         std::string bytes = ValidFileBytes(file);
         const size_t pageSize = 4096;
         ASSERT_GT(bytes.size(), 2 * pageSize);
         for (size_t i = pageSize; i < bytes.size(); i += 7) {
             bytes[i] = '\xA5';
         }
         WriteFile(file, bytes);
     }},
};

TEST_F(PreferencesSqlite, CorruptFileIsMovedAsideAndMemoryTakesOver) {
    for (const auto& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        const fs::path file = dir_.Path() / (std::string(damage.name) + ".sqlite");
        damage.apply(file);
        const std::string damagedBytes = ReadFile(file);

        log::Capture capture;
        {
            SqlitePreferences prefs(file);
            EXPECT_FALSE(prefs.IsPersistent());
            EXPECT_GE(capture.Count(log::Level::Error), 1u);

            // The session goes on from memory.
            prefs.SetInt("coins", 10);
            prefs.SetString("name", "Ann");
            EXPECT_EQ(prefs.GetInt("coins"), 10);
            EXPECT_EQ(prefs.GetString("name"), "Ann");
            prefs.DeleteKey("name");
            EXPECT_FALSE(prefs.HasKey("name"));
        }

        fs::path aside = file;
        aside += ".corrupt";
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(ReadFile(aside), damagedBytes);

        // The next start gets a fresh, working file; the in-memory values are gone.
        SqlitePreferences next(file);
        EXPECT_TRUE(next.IsPersistent());
        EXPECT_FALSE(next.HasKey("coins"));
        next.SetInt("coins", 11);
        SqlitePreferences again(file);
        EXPECT_EQ(again.GetInt("coins"), 11);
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
        EXPECT_FALSE(prefs.IsPersistent());
        EXPECT_GE(capture.Count(log::Level::Error), 1u);
        prefs.SetFloat("volume", 0.5f);
        EXPECT_EQ(prefs.GetFloat("volume"), 0.5f);
    }
    // Nothing was renamed: these are not damaged databases.
    EXPECT_EQ(ReadFile(blocker), "plain file");
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
    for (const auto& entry : fs::recursive_directory_iterator(dir_.Path())) {
        EXPECT_EQ(entry.path().string().find(".corrupt"), std::string::npos) << entry.path();
    }
}

}  // namespace
}  // namespace host
