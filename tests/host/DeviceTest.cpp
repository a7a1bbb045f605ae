/*
 * Tests the host's device code: data and resource folders, locale, device model, the stored device
 * id, URL opening, process spawning and haptics. Paths and the URL opener keep process-wide state,
 * so their fixtures set or reset it around each test, and the app-info test, which has no fixture,
 * resets Paths by hand. Environment variables go through a scope guard that puts the old value
 * back. A log::Capture has to exist before the call whose log lines it checks. Two tests run their
 * work in a child process that hands back a string for the parent to judge.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/ChildProcess.h"
#include "common/TempDir.h"
#include "host/core/Log.h"
#include "host/device/AppInfo.h"
#include "host/device/Haptics.h"
#include "host/device/Paths.h"
#include "host/device/UrlOpener.h"

namespace host {
namespace {

namespace fs = std::filesystem;

using testing_support::TempDir;

// Sets (or with nullptr, unsets) an environment variable for one scope.
class ScopedEnv {
  public:
    // The old value is copied into a string before the change, because the pointer from getenv may
    // no longer be valid after setenv or unsetenv.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        // Null and "" are different requests: null removes the variable, while "" leaves it set
        // but empty. The locale precedence test needs both.
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // Two guards on the same variable must be destroyed in reverse order of creation, which nested
    // scopes give; otherwise the older value would be overwritten by the newer one.
    ~ScopedEnv() {
        if (old_) {
            setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    // A copy would restore the variable a second time at the end of its own scope and could undo a
    // later change.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    // Holds no value when the variable was not set at all, so that the destructor can tell this
    // from a variable set to "".
    std::optional<std::string> old_;
};

// A file that cannot be opened reads as an empty string, so comparing with a non-empty text also
// catches a missing file. On a FIFO the open waits for a writer and the read goes on until the
// writer closes.
std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Truncates, so a shorter content in the next round of a loop leaves no tail of the previous one.
// The explicit size lets content with NUL bytes through whole. Write errors are not reported.
void WriteFile(const fs::path& path, std::string_view content) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// ---------------------------------------------------------------------------
// Paths

class DevicePaths : public testing::Test {
  protected:
    // The reset before the test drops what an earlier test in this process configured; the one
    // after it keeps later tests from inheriting a path inside dir_.
    void SetUp() override { Paths::ResetForTests(); }
    void TearDown() override { Paths::ResetForTests(); }

    TempDir dir_;
};

// An absolute XDG_DATA_HOME wins and gets "parklane" appended, with or without HOME. When it is
// unset, empty or relative, HOME plus .local/share is used. With neither, the result is an empty
// path rather than a guess.
TEST_F(DevicePaths, DefaultFollowsXdgRules) {
    struct Case {
        const char* xdg;
        const char* home;
        fs::path expected;
    };
    const Case kCases[] = {
        {"/data/xdg", "/home/ann", "/data/xdg/parklane"},
        {nullptr, "/home/ann", "/home/ann/.local/share/parklane"},
        {"", "/home/ann", "/home/ann/.local/share/parklane"},
        // A relative XDG_DATA_HOME is invalid and ignored.
        {"relative/data", "/home/ann", "/home/ann/.local/share/parklane"},
        {"/data/xdg", nullptr, "/data/xdg/parklane"},
        {nullptr, nullptr, fs::path()},
        {"", "", fs::path()},
    };
    for (const auto& c : kCases) {
        // Null is printed as (unset), so a failing row shows whether the variable was missing or
        // just empty.
        EXPECT_EQ(Paths::DefaultPersistentDataDir(c.xdg, c.home), c.expected)
            << "xdg=" << (c.xdg ? c.xdg : "(unset)") << " home=" << (c.home ? c.home : "(unset)");
    }
}

TEST_F(DevicePaths, UnconfiguredUsesEnvironmentAndCreatesFolder) {
    ScopedEnv xdg("XDG_DATA_HOME", dir_.Path().c_str());
    const fs::path expected = dir_.Path() / "parklane";
    // Without this check, finding the folder afterwards would not prove that PersistentDataDir
    // made it.
    ASSERT_FALSE(fs::exists(expected));
    EXPECT_EQ(Paths::PersistentDataDir(), expected);
    EXPECT_TRUE(fs::is_directory(expected));
}

TEST_F(DevicePaths, UnconfiguredFallsBackToHome) {
    // XDG_DATA_HOME has to be cleared as well: a value set on the test machine would win over
    // HOME, and the fallback would not be reached.
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", dir_.Path().c_str());
    const fs::path expected = dir_.Path() / ".local" / "share" / "parklane";
    EXPECT_EQ(Paths::PersistentDataDir(), expected);
    EXPECT_TRUE(fs::is_directory(expected));
}

TEST_F(DevicePaths, ConfigureSetsBothAndCreatesPersistentFolder) {
    // Two levels are missing here, so Configure has to create parents too. The "res" folder is not
    // created by the test, and Configure is still expected to succeed.
    const fs::path data = dir_.Path() / "nested" / "data";
    const fs::path resources = dir_.Path() / "res";
    EXPECT_TRUE(Paths::Configure(data, resources));
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_EQ(Paths::PersistentDataDir(), data);
    EXPECT_EQ(Paths::ResourcesRoot(), resources);

    // Removed while running: handed out again ready to write into.
    fs::remove_all(data);
    EXPECT_EQ(Paths::PersistentDataDir(), data);
    EXPECT_TRUE(fs::is_directory(data));
}

TEST_F(DevicePaths, ConfigureReportsFolderThatCannotBeMade) {
    WriteFile(dir_.Path() / "file", "x");
    log::Capture capture;
    // A regular file stands where a parent folder is needed, so creating "data" fails even for
    // root. Taking away write permission would not stop root.
    EXPECT_FALSE(Paths::Configure(dir_.Path() / "file" / "data", dir_.Path()));
    EXPECT_TRUE(capture.Contains(log::Level::Error, "file"));
}

TEST_F(DevicePaths, NoHomeInTheEnvironmentUsesThePasswordDatabase) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to run as a user whose home folder is known";
    }
    // The launcher hands Configure an empty folder when HOME is unset; the
    // home folder of "nobody" (/nonexistent) is then the one to use.
    const auto result = testing_support::RunInChild(
        [&]() -> std::string {
            // These changes need no ScopedEnv, as they are made in the child's own environment and
            // end with it.
            unsetenv("HOME");
            unsetenv("XDG_DATA_HOME");
            Paths::ResetForTests();
            // With two nulls DefaultPersistentDataDir gives an empty path, so Configure receives
            // an empty folder. Its result is not checked, since the test is about which path is
            // chosen and not about whether the folder could be made.
            Paths::Configure(Paths::DefaultPersistentDataDir(nullptr, nullptr), dir_.Path());
            const fs::path expected = fs::path("/nonexistent") / ".local" / "share" / "parklane";
            if (Paths::PersistentDataDir() != expected) {
                return "data folder is '" + Paths::PersistentDataDir().string() + "'";
            }
            // An empty string stands for success; other text is shown as the reason for the
            // failure.
            return {};
        },
        {.unprivileged = true});
    // An empty failures string only means success if the child ran to its end, so this is checked
    // first and stops the test.
    ASSERT_TRUE(result.finished) << result.failures;
    EXPECT_EQ(result.failures, "");
}

TEST_F(DevicePaths, TemporaryFallbackIsAFolderOnlyThisUserCanUse) {
    // The name carries the effective user id, so users sharing one temporary folder get different
    // names: user 1000 gets "parklane-1000".
    const fs::path expected = dir_.Path() / ("parklane-" + std::to_string(geteuid()));
    EXPECT_EQ(Paths::PrivateTemporaryDataDir(dir_.Path()), expected);
    // The mask keeps just the read, write and execute bits, so a set-group-id bit inherited from
    // the parent folder does not matter. What is left must be 0700.
    EXPECT_EQ(fs::status(expected).permissions() & fs::perms::all, fs::perms::owner_all);
    // A second call takes the existing folder again as long as it is still private.
    EXPECT_EQ(Paths::PrivateTemporaryDataDir(dir_.Path()), expected);

    // Someone opened it to everyone (or planted it): not used, and a fresh
    // private folder is made beside it.
    fs::permissions(expected, fs::perms::all);
    log::Capture capture;
    const fs::path other = Paths::PrivateTemporaryDataDir(dir_.Path());
    EXPECT_NE(other, expected);
    EXPECT_EQ(other.parent_path(), dir_.Path());
    EXPECT_EQ(fs::status(other).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(capture.Contains(log::Level::Error, "other users have access"));
}

TEST_F(DevicePaths, DefaultResourcesRootIsNextToExecutable) {
    // On Linux this link names the running binary, so the expected path does not depend on the
    // working directory. The reset in SetUp matters here, because a configured resource root would
    // be returned instead.
    const fs::path executable = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(Paths::ResourcesRoot(), executable.parent_path() / "resources");
}

// ---------------------------------------------------------------------------
// Locale, device model, OS

TEST(DeviceLocale, ParsesLanguageAndRegion) {
    struct Case {
        const char* locale;
        const char* language;
        const char* region;
    };
    // Language and region are judged separately, so xx_YY is an unknown language that still has
    // region YY. Letter case is ignored, '-' works like '_', and what follows '.' or '@' is
    // dropped. Chinese is split by script or region: zh_CN is simplified, zh_TW traditional, and
    // in zh-Hant-HK the script part is skipped to find region HK. A bare zh stays plain Chinese.
    const Case kCases[] = {
        {"en_US.UTF-8", "English", "US"},
        {"ru_RU.UTF-8", "Russian", "RU"},
        {"pt_BR", "Portuguese", "BR"},
        {"es_ES.UTF-8", "Spanish", "ES"},
        {"es_419", "Spanish", ""},  // a numeric region is no country
        {"de_DE@euro", "German", "DE"},
        {"id_ID.UTF-8", "Indonesian", "ID"},
        {"th_TH.TIS-620", "Thai", "TH"},
        {"vi_VN", "Vietnamese", "VN"},
        {"ar_EG.UTF-8", "Arabic", "EG"},
        {"bn_BD", "Bengali", "BD"},
        {"ms_MY", "Malay", "MY"},
        {"tl_PH", "Filipino", "PH"},
        {"fil_PH.UTF-8", "Filipino", "PH"},
        {"hi_IN", "Hindi", "IN"},
        {"ur_PK", "Urdu", "PK"},
        {"fr_CA.UTF-8", "French", "CA"},
        {"ja_JP.eucJP", "Japanese", "JP"},
        {"uk_UA.KOI8-U", "Ukrainian", "UA"},
        {"nb_NO", "Norwegian", "NO"},
        {"iw_IL", "Hebrew", "IL"},
        {"sr_RS@latin", "Serbian", "RS"},
        {"zh_CN.UTF-8", "ChineseSimplified", "CN"},
        {"zh_TW.UTF-8", "ChineseTraditional", "TW"},
        {"zh-Hant-HK", "ChineseTraditional", "HK"},
        {"zh", "Chinese", ""},
        {"en", "English", ""},
        {"EN_us", "English", "US"},
        {"en-GB", "English", "GB"},
        {"xx_YY", "Unknown", "YY"},
        {"C", "Unknown", ""},
        {"C.UTF-8", "Unknown", ""},
        {"POSIX", "Unknown", ""},
        {"", "Unknown", ""},
        {"_", "Unknown", ""},
        {".UTF-8", "Unknown", ""},
    };
    for (const auto& c : kCases) {
        const LocaleInfo info = ParseLocale(c.locale);
        EXPECT_EQ(info.language, c.language) << "locale: " << c.locale;
        EXPECT_EQ(info.region, c.region) << "locale: " << c.locale;
    }
}

TEST(DeviceLocale, SystemLocaleFollowsPosixPrecedence) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    const Case kCases[] = {
        {"de_DE.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8", "de_DE.UTF-8"},
        {nullptr, "fr_FR.UTF-8", "en_US.UTF-8", "fr_FR.UTF-8"},
        {"", "fr_FR.UTF-8", "en_US.UTF-8", "fr_FR.UTF-8"},  // empty counts as unset
        {nullptr, nullptr, "en_US.UTF-8", "en_US.UTF-8"},
        {"", "", "pt_BR", "pt_BR"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : kCases) {
        // All three variables are set or cleared for each row, as one left over from the test
        // machine could decide the result. The guards restore them at the end of each round.
        ScopedEnv lcAll("LC_ALL", c.lcAll);
        ScopedEnv lcMessages("LC_MESSAGES", c.lcMessages);
        ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(SystemLocale(), c.expected);
    }
}

TEST(DeviceModel, ReadsProductNameOrFallsBackToDesktop) {
    TempDir dir;
    struct Case {
        const char* content;
        const char* expected;
    };
    // Whitespace is trimmed at both ends but kept inside the name. If nothing is left, or the text
    // is one of the listed firmware placeholders, the result is "Desktop".
    const Case kCases[] = {
        {"ThinkPad X1 Carbon Gen 9\n", "ThinkPad X1 Carbon Gen 9"},
        {"  Precision 5560 \t\n", "Precision 5560"},
        {"HP EliteBook", "HP EliteBook"},
        {"", "Desktop"},
        {"\n", "Desktop"},
        {"   \n", "Desktop"},
        {"To Be Filled By O.E.M.\n", "Desktop"},
        {"System Product Name\n", "Desktop"},
        {"Default string\n", "Desktop"},
    };
    const fs::path file = dir.Path() / "product_name";
    for (const auto& c : kCases) {
        WriteFile(file, c.content);
        EXPECT_EQ(ReadDeviceModel(file), c.expected) << "content: " << c.content;
    }
    // A file that does not exist is treated like an empty one.
    EXPECT_EQ(ReadDeviceModel(dir.Path() / "missing"), "Desktop");
}

TEST(DeviceOs, TextIsSystemReleaseAndMachine) {
    utsname name{};
    ASSERT_EQ(uname(&name), 0);
    // The expected text is built from live uname data, so the test holds on whatever kernel and
    // machine it runs.
    EXPECT_EQ(OsText(), std::string(name.sysname) + " " + name.release + " " + name.machine);
}

// ---------------------------------------------------------------------------
// Device id

TEST(DeviceId, ValidIdsAreThirtyTwoLowerCaseHexDigits) {
    struct Case {
        std::string id;
        bool valid;
    };
    // Length and alphabet both count, and nothing is normalised first: upper case is refused
    // rather than converted, and the hyphenated form fails with its 36 characters although it
    // holds the same digits.
    const Case kCases[] = {
        {"0123456789abcdef0123456789abcdef", true},
        {"ffffffffffffffffffffffffffffffff", true},
        {"0123456789ABCDEF0123456789ABCDEF", false},
        {"0123456789abcdef0123456789abcde", false},    // 31
        {"0123456789abcdef0123456789abcdef0", false},  // 33
        {"0123456789abcdef0123456789abcdeg", false},
        {"01234567-89ab-cdef-0123-456789abcdef", false},
        {"", false},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(IsValidDeviceId(c.id), c.valid) << c.id;
    }
}

TEST(DeviceId, CreatedOnceThenReadBack) {
    TempDir dir;
    const fs::path data = dir.Path() / "not-yet";  // created on demand
    const std::string id = LoadOrCreateDeviceId(data);
    EXPECT_TRUE(IsValidDeviceId(id)) << id;
    // The stored form is the id and one newline. Other tests here compare the file with this exact
    // text.
    EXPECT_EQ(ReadFile(data / "device_id"), id + "\n");
    for (int run = 0; run < 3; ++run) {
        EXPECT_EQ(LoadOrCreateDeviceId(data), id);
    }
}

TEST(DeviceId, KeepsAnExistingId) {
    TempDir dir;
    // Whitespace around the id is accepted, so a file without the final newline or with extra
    // blanks keeps its id instead of the install getting a new one.
    for (const char* content :
         {"00112233445566778899aabbccddeeff\n", "00112233445566778899aabbccddeeff",
          " 00112233445566778899aabbccddeeff \n"}) {
        WriteFile(dir.Path() / "device_id", content);
        EXPECT_EQ(LoadOrCreateDeviceId(dir.Path()), "00112233445566778899aabbccddeeff")
            << "content: " << content;
    }
}

TEST(DeviceId, RegeneratesWhenFileHoldsGarbage) {
    TempDir dir;
    const fs::path file = dir.Path() / "device_id";
    // Trimming works at the ends only, so a second line makes the whole content invalid even
    // though the first line is a good id. The last entry needs its explicit length 4, as it begins
    // with a NUL and would otherwise be an empty string.
    const std::string kGarbage[] = {
        "",
        "\n",
        "hello",
        "00112233445566778899AABBCCDDEEFF\n",    // upper case is not how ids are written
        "00112233445566778899aabbccddeef\n",     // one digit short
        "00112233445566778899aabbccddeeff00\n",  // too long
        "00112233445566778899aabbccddeeff\nextra",
        std::string("\x00\x01\x02\xff", 4),
    };
    std::set<std::string> seen;
    for (const auto& garbage : kGarbage) {
        WriteFile(file, garbage);
        // A new capture in each round, so the warning found below belongs to this content and not
        // to an earlier one.
        log::Capture capture;
        const std::string id = LoadOrCreateDeviceId(dir.Path());
        EXPECT_TRUE(IsValidDeviceId(id)) << id;
        EXPECT_TRUE(capture.Contains(log::Level::Warning, "device_id"));
        EXPECT_EQ(ReadFile(file), id + "\n");
        EXPECT_EQ(LoadOrCreateDeviceId(dir.Path()), id);  // and stable from then on
        seen.insert(id);
    }
    // A set drops duplicates, so its size equals the number of contents, eight, only if no id came
    // up twice.
    EXPECT_EQ(seen.size(), std::size(kGarbage));  // fresh random ids each time
}

TEST(DeviceId, FifoAtThePathDoesNotBlockStartUp) {
    testing_support::TempDir dir;
    // A blocking open of a FIFO for reading waits for a writer, and none comes here. The id is
    // therefore loaded in a child process, and the test checks that the child finished.
    ASSERT_EQ(mkfifo((dir / "device_id").c_str(), 0600), 0);
    const auto result = testing_support::RunInChild([&]() -> std::string {
        log::Capture capture;
        const std::string id = LoadOrCreateDeviceId(dir.Path());
        if (!IsValidDeviceId(id)) {
            return "no valid id";
        }
        // This is logged as an error, while a regular file with bad content gives a warning.
        if (!capture.Contains(log::Level::Error, "device_id")) {
            return "no log line";
        }
        return id;  // reported back to compare with the stored one
    });
    ASSERT_TRUE(result.finished) << result.failures;
    // The FIFO was replaced by a regular file that holds the id from now on.
    EXPECT_TRUE(fs::is_regular_file(dir / "device_id"));
    // Here the failures field carries the id returned by the child. Had the child returned one of
    // its two messages instead, this comparison would fail and show it.
    EXPECT_EQ(ReadFile(dir / "device_id"), result.failures + "\n");
    EXPECT_EQ(LoadOrCreateDeviceId(dir.Path()), result.failures);
}

TEST(DeviceId, LinkAtTheTemporaryNameIsNotFollowed) {
    testing_support::TempDir dir;
    const fs::path victim = dir.Write("victim", "precious");
    // Opening device_id.tmp in the ordinary way would go through this link and overwrite victim,
    // so its content is checked after the id has been written.
    fs::create_symlink(victim, dir / "device_id.tmp");
    const std::string id = LoadOrCreateDeviceId(dir.Path());
    EXPECT_EQ(ReadFile(victim), "precious");
    EXPECT_EQ(ReadFile(dir / "device_id"), id + "\n");
    // symlink_status looks at the name itself and does not follow it, so a link left behind would
    // be found even if its target were gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "device_id.tmp")));
}

// The id belongs to the data folder. Both calls run in one process on one machine, so an id
// derived from the hardware or cached for the process would fail here.
TEST(DeviceId, DifferentInstallsGetDifferentIds) {
    TempDir a;
    TempDir b;
    EXPECT_NE(LoadOrCreateDeviceId(a.Path()), LoadOrCreateDeviceId(b.Path()));
}

TEST(DeviceAppInfo, CollectFillsEveryField) {
    TempDir dir;
    Paths::ResetForTests();
    ASSERT_TRUE(Paths::Configure(dir.Path() / "data", dir.Path() / "res"));
    // LC_ALL has to be cleared because it would win over LC_MESSAGES. LANG can stay as it is,
    // since it comes last.
    ScopedEnv lcAll("LC_ALL", nullptr);
    ScopedEnv lcMessages("LC_MESSAGES", "pt_BR.UTF-8");

    const AppInfo info = AppInfo::Collect("1.4.2");
    EXPECT_EQ(info.version, "1.4.2");
    EXPECT_EQ(info.productName, "Parklane");
    EXPECT_EQ(info.packageId, "com.parklane.game");
    // Model and OS text differ between machines, so they are compared with what the single
    // functions return here instead of with fixed strings.
    EXPECT_EQ(info.deviceModel, ReadDeviceModel());
    EXPECT_FALSE(info.deviceModel.empty());
    EXPECT_EQ(info.osText, OsText());
    EXPECT_EQ(info.language, "Portuguese");
    EXPECT_EQ(info.region, "BR");
    EXPECT_TRUE(IsValidDeviceId(info.deviceId));
    EXPECT_EQ(ReadFile(dir.Path() / "data" / "device_id"), info.deviceId + "\n");
    // A second Collect finds the id in the file that the first one wrote.
    EXPECT_EQ(AppInfo::Collect("1.4.2").deviceId, info.deviceId);
    Paths::ResetForTests();
}

// ---------------------------------------------------------------------------
// Opening URLs

class DeviceUrl : public testing::Test {
  protected:
    void SetUp() override {
        // The replacement opener only records, so no test in this fixture starts a real program.
        // The URL is copied into a string because a string_view does not own its text.
        SetUrlOpenerForTests([this](std::string_view url) {
            opened_.emplace_back(url);
            return openerResult_;
        });
    }
    // The lambda holds a pointer to this fixture, so it has to be taken out before the fixture is
    // destroyed.
    void TearDown() override { SetUrlOpenerForTests({}); }

    std::vector<std::string> opened_;
    // What the opener reports, and so what OpenUrl is expected to return for an acceptable URL.
    bool openerResult_ = true;
};

TEST_F(DeviceUrl, PassesAcceptableUrlsThroughUnchanged) {
    // OpenUrl neither escapes nor normalises: spaces, quotes, shell characters and non-ASCII
    // letters arrive byte for byte. The scheme is matched without regard to case but is passed on
    // as written.
    const std::string kUrls[] = {
        "https://parklane.game/privacy",
        "https://example.com/a?b=c&d=e#frag",
        "mailto:help@parklane.game?subject=Level 12 is stuck",
        "http://example.com/plain",
        "https://example.com/it's \"quoted\" $(rm -rf ~); `id` | cat *",
        "https://пример.рф/путь",
        "HTTPS://EXAMPLE.COM",
    };
    for (const auto& url : kUrls) {
        EXPECT_TRUE(OpenUrl(url)) << url;
    }
    EXPECT_EQ(opened_, std::vector<std::string>(std::begin(kUrls), std::end(kUrls)));
}

TEST_F(DeviceUrl, ReportsOpenerFailure) {
    openerResult_ = false;
    EXPECT_FALSE(OpenUrl("https://parklane.game"));
    // Exactly one call: a failed open is reported and not tried again.
    EXPECT_EQ(opened_.size(), 1u);
}

TEST_F(DeviceUrl, RefusesBadUrlsWithoutCallingTheOpener) {
    // Three kinds of refusal: control characters anywhere in the text, a missing or malformed
    // scheme, and well-formed schemes that are not accepted, in either letter case. The length 25
    // is the 20 characters up to the slash, the NUL and "tail"; without it the string would end at
    // the NUL and be an acceptable URL.
    const std::string kBad[] = {
        "",
        "https://example.com/\n",
        "https://example.com/\r\nInjected: header",
        "https://exa\tmple.com",
        std::string("https://example.com/\0tail", 25),
        "https://example.com/\x1b[31m",
        "https://example.com/\x7f",
        "-x",
        "--help",
        "example.com/no-scheme",
        ":no-scheme",
        "1http://digit-first",
        "ht tp://space-in-scheme",
        "market://details?id=com.parklane.game",
        "file:///etc/passwd",
        "FILE:///etc/passwd",
        "javascript:alert(1)",
        "parklane-debug://unlock",
        "ftp://example.com/x",
        "data:text/html,<script>1</script>",
    };
    for (const auto& url : kBad) {
        log::Capture capture;
        EXPECT_FALSE(OpenUrl(url)) << url;
        EXPECT_FALSE(IsAcceptableUrl(url)) << url;
        // One warning after both calls means that OpenUrl logs the refusal and IsAcceptableUrl
        // adds no line of its own.
        EXPECT_EQ(capture.Count(log::Level::Warning), 1u) << url;
    }
    EXPECT_TRUE(opened_.empty());
}

TEST_F(DeviceUrl, RefusalLogsTheUrlWithoutItsQuery) {
    log::Capture capture;
    // The query may hold private values, so it must stay out of the log. A line break copied from
    // the URL would make the rest look like a separate log entry.
    EXPECT_FALSE(OpenUrl("file:///home/x?token=SECRET\r\nforged"));
    ASSERT_EQ(capture.Count(log::Level::Warning), 1u);
    const auto text = capture.Lines().front().text;
    EXPECT_NE(text.find("file:///home/x"), std::string::npos) << text;
    EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
}

TEST(DeviceSpawn, PassesEachArgumentVerbatimAndDoesNotWait) {
    TempDir dir;
    const fs::path fifo = dir.Path() / "out";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A shell that expanded this text would change it. In the call below the second "sh" becomes
    // $0, so this string is $1 and the FIFO path is $2; both are quoted in the script and stay
    // single words.
    const std::string tricky = "https://example.com/?q=a b&c='d'\"e\"$(touch x);`id`|* \\ ~";

    // The helper writes its first argument into the FIFO. Opening a FIFO for
    // writing blocks until someone reads, and the test only reads after
    // SpawnDetached returned, so this also shows it did not wait for the program.
    ASSERT_TRUE(
        SpawnDetached({"sh", "-c", "printf '%s' \"$1\" > \"$2\"", "sh", tricky, fifo.string()}));

    // The middle process was reaped and the program itself is not our child.
    int status = 0;
    errno = 0;
    // -1 with ECHILD says that this process has no children at all. A result of 0 would mean that
    // one is still running, and a positive one that a child had been left unreaped.
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    // Opening the FIFO for reading releases the helper from its own open. The read ends when the
    // helper closes its side.
    EXPECT_EQ(ReadFile(fifo), tricky);
}

TEST(DeviceSpawn, ReportsProgramsThatCannotStart) {
    log::Capture capture;
    // The program is started from another process, so its failure to start has to be carried back
    // for SpawnDetached to return false.
    EXPECT_FALSE(SpawnDetached({"parklane-no-such-program-4f1c"}));
    EXPECT_TRUE(capture.Contains(log::Level::Warning, "parklane-no-such-program-4f1c"));
    // An empty list names no program, and an empty name cannot be run; both count as a failure to
    // start.
    EXPECT_FALSE(SpawnDetached({}));
    EXPECT_FALSE(SpawnDetached({""}));
}

// ---------------------------------------------------------------------------
// Haptics

constexpr HapticKind kAllKinds[] = {
    HapticKind::Selection,   HapticKind::Success,      HapticKind::Warning,     HapticKind::Failure,
    HapticKind::LightImpact, HapticKind::MediumImpact, HapticKind::HeavyImpact,
};

TEST(DeviceHaptics, RecordsRequestsInOrder) {
    HapticsDevice haptics;
    EXPECT_TRUE(haptics.Recorded().empty());
    std::vector<HapticKind> expected;
    for (HapticKind kind : kAllKinds) {
        haptics.Play(kind);
        expected.push_back(kind);
    }
    // A kind that was already played is recorded again, so the list is a history and not a set.
    haptics.Play(HapticKind::Success);
    expected.push_back(HapticKind::Success);
    EXPECT_EQ(haptics.Recorded(), expected);

    haptics.ClearRecorded();
    EXPECT_TRUE(haptics.Recorded().empty());
    haptics.Play(HapticKind::Failure);
    EXPECT_EQ(haptics.Recorded(), std::vector<HapticKind>{HapticKind::Failure});
}

TEST(DeviceHaptics, RecordsVibrationsAndIgnoresEmptyOnes) {
    using std::chrono::milliseconds;
    HapticsDevice haptics;
    // Zero and negative durations are dropped, so 40, 0, -5, 250, 1 leaves 40, 250, 1 in the order
    // of the calls.
    for (long ms : {40L, 0L, -5L, 250L, 1L}) {
        haptics.Vibrate(milliseconds(ms));
    }
    EXPECT_EQ(haptics.RecordedVibrations(),
              (std::vector<milliseconds>{milliseconds(40), milliseconds(250), milliseconds(1)}));
    EXPECT_TRUE(haptics.Recorded().empty());  // vibrations are kept apart from kinds
    // One call clears both lists, the kinds and the vibrations.
    haptics.ClearRecorded();
    EXPECT_TRUE(haptics.RecordedVibrations().empty());
}

TEST(DeviceHaptics, DisabledDropsRequests) {
    HapticsDevice haptics;
    haptics.SetEnabled(false);
    EXPECT_FALSE(haptics.IsEnabled());
    haptics.Play(HapticKind::HeavyImpact);
    haptics.Vibrate(std::chrono::milliseconds(100));
    EXPECT_TRUE(haptics.Recorded().empty());
    EXPECT_TRUE(haptics.RecordedVibrations().empty());

    // Requests made while disabled are dropped, not held back: after enabling, only the new
    // LightImpact appears and the earlier HeavyImpact does not.
    haptics.SetEnabled(true);
    haptics.Play(HapticKind::LightImpact);
    EXPECT_EQ(haptics.Recorded(), std::vector<HapticKind>{HapticKind::LightImpact});
}

TEST(DeviceHaptics, KeepsOnlyTheLatestRequests) {
    HapticsDevice haptics;
    // Ten requests more than fit, so the ten oldest have to go.
    const size_t total = HapticsDevice::kMaxRecorded + 10;
    for (size_t i = 0; i < total; ++i) {
        haptics.Play(kAllKinds[i % std::size(kAllKinds)]);
    }
    const auto recorded = haptics.Recorded();
    ASSERT_EQ(recorded.size(), HapticsDevice::kMaxRecorded);
    for (size_t i = 0; i < recorded.size(); ++i) {
        // Entry i is request i + 10, and the kinds repeat every 7. Entry 0 is thus kind 10 % 7 =
        // 3, Failure. Since 10 is no multiple of 7, a list that kept the oldest requests would not
        // match.
        EXPECT_EQ(recorded[i], kAllKinds[(i + 10) % std::size(kAllKinds)]) << i;
    }
}

TEST(DeviceHaptics, StaysOutOfTheLog) {
    log::Capture capture;
    HapticsDevice haptics;
    for (HapticKind kind : kAllKinds) {
        haptics.Play(kind);
    }
    haptics.Vibrate(std::chrono::milliseconds(30));
    // No line at any level, for kinds as well as for plain vibrations.
    EXPECT_TRUE(capture.Lines().empty());
}

TEST(DeviceHaptics, KindsHaveDistinctNames) {
    // The set holds views and not copies, so the text that ToString returns has to outlive the
    // loop.
    std::set<std::string_view> names;
    for (HapticKind kind : kAllKinds) {
        names.insert(ToString(kind));
    }
    EXPECT_EQ(names.size(), std::size(kAllKinds));
    EXPECT_EQ(ToString(HapticKind::MediumImpact), "MediumImpact");
}

}  // namespace
}  // namespace host
