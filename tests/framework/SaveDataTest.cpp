/*
 * Checks how a record derived from DataBase travels between memory and its save file: JSON text,
 * encrypted or plain according to DataSettings, written through a temporary name and read back by
 * Load. The tests share MetData as the sample record and the SaveData fixture, whose helpers read
 * and plant raw files, write a settings asset and step the runtime until a task completes. Damaged
 * files, unusable keys, killed writers, links and a FIFO are put in the save folder first, and the
 * record, the log and the folder are then compared with what should be left. Settings are written
 * before the first save or load of a test. Asynchronous saves make progress only while the runtime
 * is stepped.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

#include "FrameworkFixture.h"
#include "common/ChildProcess.h"
#include "framework/core/Nectra.h"
#include "framework/data/AesText.h"
#include "framework/data/DataBase.h"
#include "framework/data/DataSettings.h"
#include "host/core/Log.h"
#include "host/crypto/Crypto.h"

using Tessora::Nectra;
using Tessora::Data::AesText;
using Tessora::Data::DataBase;

namespace fwtest {

// The defaults "none" and 1 double as markers: a test that still sees them after a load knows that
// the member was not taken from the file.
struct MetData : DataBase {
    std::string token = "none";
    int level = 1;
    std::vector<int> history;
    // Left out of ToJson and FromJson, so it counts the OnLoaded calls of this one object and does
    // not come back from a file.
    int loadedCalls = 0;

    nlohmann::json ToJson() const override {
        return {{"token", token}, {"level", level}, {"history", history}};
    }
    // The order matters to the damaged-file cases. Token is read before level and history, so a
    // bad level or history stops the reading with the file's token already in place. A member
    // missing from the JSON keeps its present value.
    void FromJson(const nlohmann::json& j) override {
        ReadMember(j, "token", token);
        ReadMember(j, "level", level);
        ReadMember(j, "history", history);
    }
    void OnLoaded() override { ++loadedCalls; }
};

// Lives in the same folder as MetData under another file name, which lets a test tell apart what
// belongs to each record.
struct Renamed : MetData {
    std::string FileName() const override { return "custom.sav"; }
};

}  // namespace fwtest

namespace {

using fwtest::MetData;

class SaveData : public fwtest::FrameworkTest {
  protected:
    // A file that cannot be opened gives an empty string, so comparing the result with expected
    // text also fails when the file is gone.
    std::string ReadRaw(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void WriteRaw(const std::filesystem::path& p, const std::string& text) {
        std::filesystem::create_directories(p.parent_path());
        // The stream is a temporary that is destroyed at the end of this statement, so the text is
        // flushed and the file closed before the caller loads it.
        std::ofstream(p, std::ios::binary) << text;
    }
    // Names in the save folder that look like temporary files of a save.
    std::set<std::string> Temporaries() {
        std::set<std::string> names;
        std::error_code ec;
        // With the error code argument a missing folder yields an empty range instead of an
        // exception, and the result is then an empty set.
        for (const auto& e : std::filesystem::directory_iterator(MetData().GetFolderPath(), ec)) {
            const std::string name = e.path().filename().string();
            if (name.find(".tmp") != std::string::npos)
                names.insert(name);
        }
        return names;
    }
    template <class Task>
    void Finish(Task& t) {
        // Up to 1000 steps with a pause of 1 ms after each unfinished one, so a stuck task fails
        // the test after a bit more than a second instead of hanging it. The pause gives work
        // outside this thread time to finish.
        for (int i = 0; i < 1000 && !t.IsCompleted(); ++i) {
            runtime_->Step(0.01f);
            if (!t.IsCompleted())
                usleep(1000);
        }
        ASSERT_TRUE(t.IsCompleted());
    }
    // Takes the complete JSON text of the asset. Settings that the text leaves out keep their
    // defaults: OtherKeyFromSettings gives only a key, and its file still comes out encrypted.
    void WriteSettings(const std::string& json) {
        std::filesystem::create_directories(root_ / "resources/Nectra/Settings");
        std::ofstream(root_ / "resources/Nectra/Settings/DataSettings.json") << json;
    }
};

// No asset is written here, so these are the built-in values. Tests that decrypt a file by hand
// depend on this default key, and the path tests on this folder name.
TEST_F(SaveData, SettingsDefaultsWhenNoAsset) {
    const auto& s = Nectra::GetSettingsOf<Tessora::Data::DataSettings>();
    EXPECT_EQ(s.dataRootPath, "GameSaveData");
    EXPECT_TRUE(s.isAesCrypted);
    EXPECT_EQ(s.aesCryptKey, "Qm7tLx2VbN9sRf4K");
    EXPECT_EQ(s.DisplayName(), "存档设置");
    EXPECT_EQ(s.SortOrder(), 1);
}

TEST_F(SaveData, FileNameAndPathsFollowTheTypeName) {
    MetData d;
    // The namespace is not part of the name: fwtest::MetData is stored as "MetData".
    EXPECT_EQ(d.FileName(), "MetData");
    EXPECT_EQ(d.GetFolderPath(), root_ / "data" / "GameSaveData");
    EXPECT_EQ(d.GetFilePath(), root_ / "data" / "GameSaveData" / "MetData");
    EXPECT_EQ(fwtest::Renamed().GetFilePath().filename(), "custom.sav");
}

// Loading with nothing on disk is not an error. It leaves a file of zero bytes behind, and
// OnLoaded still runs once although no JSON was read.
TEST_F(SaveData, FirstRunCreatesFolderAndEmptyFileAndKeepsDefaults) {
    auto d = Nectra::LoadData<MetData>();
    EXPECT_TRUE(std::filesystem::exists(d->GetFilePath()));
    EXPECT_EQ(std::filesystem::file_size(d->GetFilePath()), 0u);
    EXPECT_EQ(d->token, "none");
    EXPECT_EQ(d->level, 1);
    EXPECT_EQ(d->loadedCalls, 1);
}

TEST_F(SaveData, SaveWritesBase64OfAesJsonAndLoadsBack) {
    MetData d;
    d.token = "abc";
    d.level = 7;
    d.history = {3, 4};
    d.Save();
    const std::string raw = ReadRaw(d.GetFilePath());
    // The Base64 text is one unbroken line; the wrapped forms tested further down come from other
    // writers.
    EXPECT_EQ(raw.find('\n'), std::string::npos);
    auto plain = host::crypto::AesDecryptBase64(raw, "Qm7tLx2VbN9sRf4K");
    ASSERT_TRUE(plain);
    // Compares parsed JSON and not text, so spacing and member order do not matter.
    EXPECT_EQ(nlohmann::json::parse(*plain), d.ToJson());

    auto back = Nectra::LoadData<MetData>();
    EXPECT_EQ(back->token, "abc");
    EXPECT_EQ(back->level, 7);
    EXPECT_EQ(back->history, (std::vector<int>{3, 4}));
}

TEST_F(SaveData, PlainSettingWritesJson) {
    WriteSettings(R"({"isAesCrypted": false, "dataRootPath": "Saves"})");
    MetData d;
    d.level = 3;
    d.Save();
    EXPECT_EQ(d.GetFolderPath().filename(), "Saves");
    EXPECT_EQ(nlohmann::json::parse(ReadRaw(d.GetFilePath()))["level"], 3);
}

TEST_F(SaveData, OtherKeyFromSettings) {
    WriteSettings(R"({"aesCryptKey": "0123456789abcdef"})");
    MetData d;
    d.level = 9;
    d.Save();
    EXPECT_TRUE(host::crypto::AesDecryptBase64(ReadRaw(d.GetFilePath()), "0123456789abcdef"));
    // The default key must fail here, which shows that the key from the settings replaced it.
    EXPECT_FALSE(host::crypto::AesDecryptBase64(ReadRaw(d.GetFilePath()), "Qm7tLx2VbN9sRf4K"));
}

// One damaged or foreign file and what a load makes of it. The two log fields treat nullptr
// differently: without an infoLine nothing is checked, while without a warningLine the parse
// warning must be absent.
struct BadFileCase {
    const char* name;
    std::string content;
    const char* infoLine;     // decryption log, or nullptr
    const char* warningLine;  // parse warning, or nullptr
    std::string token;        // what the record holds after loading
    int level;
};

class SaveDataBadFiles : public SaveData, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(SaveDataBadFiles, LoadsWhatItCanAndKeepsTheRest) {
    const auto& c = GetParam();
    MetData probe;
    WriteRaw(probe.GetFilePath(), c.content);
    // Must be in place before Load, whose log lines are what the test looks at.
    host::log::Capture log;
    MetData d;
    d.Load();
    EXPECT_EQ(d.token, c.token);
    EXPECT_EQ(d.level, c.level);
    // OnLoaded runs exactly once even when nothing could be parsed.
    EXPECT_EQ(d.loadedCalls, 1);
    if (c.infoLine) {
        EXPECT_TRUE(log.Contains(host::log::Level::Info, c.infoLine));
    }
    if (c.warningLine) {
        EXPECT_TRUE(log.Contains(host::log::Level::Warning, c.warningLine));
    } else {
        EXPECT_FALSE(log.Contains("直接解析失败"));
    }

    // The next save replaces whatever was there with a readable file.
    d.level = 42;
    // Saving does not depend on the old content being readable, so a record can recover from each
    // of these files.
    d.Save();
    MetData again;
    again.Load();
    EXPECT_EQ(again.level, 42);
}

// Load tries to decrypt, then falls back to parsing the file as plain JSON. PlainJson therefore
// logs the failed decryption but gives no warning, while SealedGarbage decrypts well and fails
// only as JSON. Numbers are judged by value: 7.0 is accepted as 7, 2.5 is refused, and 5000000000
// is refused because it is above 2147483647. In HistoryPastInt the token "old" survives, since it
// was read before the bad list, and level stays 1 because the file has none.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveDataBadFiles,
    ::testing::Values(
        BadFileCase{"PlainJson", R"({"token":"old","level":5})",
                    "解密失败，使用存档源文件:", nullptr, "old", 5},
        BadFileCase{"PartialJson", R"({"level":8})", "解密失败", nullptr, "none", 8},
        BadFileCase{"Garbage", "\x01\x02 not a save", "解密失败", "直接解析失败，清档:", "none", 1},
        BadFileCase{"WrongMemberType", R"({"level":"high"})", "解密失败",
                    "直接解析失败，清档:", "none", 1},
        BadFileCase{"JsonArray", "[1,2]", "解密失败", "直接解析失败，清档:", "none", 1},
        // Whole numbers must fit the member: a float past any integer once
        // read as a wild number (undefined), a number past int as a wrapped one.
        BadFileCase{"LevelPastEveryInteger", R"({"token":"old","level":1e30})", "解密失败",
                    "直接解析失败，清档:", "old", 1},
        BadFileCase{"LevelPastInt", R"({"level":5000000000})", "解密失败",
                    "直接解析失败，清档:", "none", 1},
        BadFileCase{"LevelWithAFraction", R"({"level":2.5})", "解密失败",
                    "直接解析失败，清档:", "none", 1},
        BadFileCase{"HistoryPastInt", R"({"token":"old","history":[1,1e12]})", "解密失败",
                    "直接解析失败，清档:", "old", 1},
        BadFileCase{"LevelAsAWholeFloat", R"({"level":7.0})", "解密失败", nullptr, "none", 7},
        BadFileCase{"LevelAtIntMin", R"({"level":-2147483648})", "解密失败", nullptr, "none",
                    INT32_MIN},
        BadFileCase{"SealedGarbage", *AesText::Encrypt("not json", "Qm7tLx2VbN9sRf4K"), nullptr,
                    "直接解析失败，清档:", "none", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveData, GarbageFileIsNotDeletedByLoad) {
    MetData d;
    WriteRaw(d.GetFilePath(), "garbage!");
    d.Load();
    // The log speaks of a cleared save, but that concerns the record in memory. The bytes on disk
    // stay until the next Save, so they can still be rescued by hand.
    EXPECT_EQ(ReadRaw(d.GetFilePath()), "garbage!");
}

TEST_F(SaveData, SaveAsyncWritesTheFile) {
    MetData d;
    d.Save();  // the folder exists before the async write
    d.level = 11;
    auto t = d.SaveAsync();
    // The task completes only with the help of the runtime, so the test has to step it. The loop
    // is bounded in the same way as in Finish.
    for (int i = 0; i < 1000 && !t.IsCompleted(); ++i) {
        runtime_->Step(0.01f);
        if (!t.IsCompleted())
            usleep(1000);
    }
    ASSERT_TRUE(t.IsCompleted());
    // Result throws what the task failed with, so this bare call fails the test if the write went
    // wrong.
    t.Result();
    MetData back;
    back.Load();
    EXPECT_EQ(back.level, 11);
}

// Unlike Save, SaveAsync does not create the folder. The call itself returns normally, and the
// error arrives through Result.
TEST_F(SaveData, SaveAsyncIntoAMissingFolderFaults) {
    MetData d;
    std::filesystem::remove_all(d.GetFolderPath());
    auto t = d.SaveAsync();
    for (int i = 0; i < 1000 && !t.IsCompleted(); ++i) {
        runtime_->Step(0.01f);
        if (!t.IsCompleted())
            usleep(1000);
    }
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_THROW(t.Result(), std::system_error);
}

TEST_F(SaveData, SaveIntoAnUnwritablePlaceThrows) {
    MetData d;
    std::filesystem::create_directories(d.GetFolderPath());
    // A folder where the file should be: the rename cannot replace it.
    std::filesystem::create_directories(d.GetFilePath() / "blocker");
    // The caller of the synchronous save gets the file system's failure directly, as an exception
    // and not as a log line.
    EXPECT_THROW(d.Save(), std::system_error);
}

// A child process saves in a loop and is killed at some point; whatever the
// moment, the file must read back as one whole record, old or new.
TEST_F(SaveData, KilledMidWriteLeavesTheOldOrTheNewRecord) {
    MetData old;
    old.token = "old";
    // The two records differ in token and in history length, 2000 against 20000 entries, so a
    // mixture of both would show. The longer one also keeps the child writing for longer.
    old.history.assign(2000, 1);
    old.Save();
    for (int round = 0; round < 5; ++round) {
        // Lets the child report that its first save is complete.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            MetData fresh;
            fresh.token = "new";
            fresh.history.assign(20000, 2);
            bool told = false;
            // The loop has no exit: the child must not return into the test framework, and ends
            // when it is killed.
            for (;;) {
                fresh.Save();
                // One byte is enough. Writing after each save could fill the pipe, and the child
                // would then block instead of saving.
                if (!told) {
                    (void)!write(ready[1], "x", 1);
                    told = true;
                }
            }
        }
        // The parent must drop its copy of the write end. Otherwise the read below would wait
        // forever if the child died before reporting, instead of returning 0.
        close(ready[1]);
        char byte;
        // Kill sometimes before the first save finished, sometimes after.
        if (round % 2 == 1) {
            ASSERT_EQ(read(ready[0], &byte, 1), 1);
        }
        // Moves the kill from 500 microseconds in round 0 to 6500 in round 4. In odd rounds the
        // time counts from the first finished save, in even ones from the fork.
        usleep(static_cast<useconds_t>(500 + round * 1500));
        kill(child, SIGKILL);
        int status = 0;
        // Must come before the load: until the child is reaped its process id is still taken, and
        // the sweep of temporaries goes by ids that name no process.
        waitpid(child, &status, 0);
        close(ready[0]);
        EXPECT_TRUE(WIFSIGNALED(status));

        host::log::Capture log;
        MetData back;
        back.Load();
        EXPECT_FALSE(log.Contains("直接解析失败")) << "round " << round;
        EXPECT_FALSE(log.Contains("解密失败")) << "round " << round;
        // The old record is not restored between rounds, so once a child's save got through, later
        // rounds start from "new". Both answers are valid in any round.
        ASSERT_TRUE(back.token == "old" || back.token == "new") << back.token;
        EXPECT_EQ(back.history.size(), back.token == "old" ? 2000u : 20000u);
        // Whatever the killed save left half-written went with the load.
        EXPECT_EQ(Temporaries(), std::set<std::string>{}) << "round " << round;
    }
}

// Keys the cipher cannot use: the save fails and the old file stays.
class SaveDataBadKey : public SaveData, public ::testing::WithParamInterface<const char*> {};

TEST_P(SaveDataBadKey, SaveFailsAndKeepsTheOldFile) {
    WriteSettings(std::string(R"({"aesCryptKey": ")") + GetParam() + "\"}");
    MetData d;
    // Plain text is enough here, because the test only asks whether the bytes stay the same.
    WriteRaw(d.GetFilePath(), "the old save");
    d.level = 5;
    EXPECT_THROW(d.Save(), std::exception);
    EXPECT_EQ(ReadRaw(d.GetFilePath()), "the old save");

    // The bad key is reported through the task as well: SaveAsync returns, and Result throws.
    auto t = d.SaveAsync();
    Finish(t);
    EXPECT_THROW(t.Result(), std::exception);
    EXPECT_EQ(ReadRaw(d.GetFilePath()), "the old save");
    EXPECT_EQ(Temporaries(), std::set<std::string>{});
}

// The first two keys have 5 and 17 characters. The third is refused although 32 bytes is a length
// that AES itself knows.
INSTANTIATE_TEST_SUITE_P(Keys, SaveDataBadKey,
                         ::testing::Values("short", "0123456789abcdef0",
                                           // 16 characters, but 32 bytes of UTF-8
                                           "ключключключключ"));

TEST_F(SaveData, LoadAndSaveSweepTemporariesOfKilledSaves) {
    // Borrows a process id that is free again. The child leaves through _exit, so it neither runs
    // the parent's exit handlers nor flushes its copied buffers a second time.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);  // its id now names no process
    const std::string dead = std::to_string(child);
    MetData d;
    const auto folder = d.GetFolderPath();
    // Builds names of the form file name, ".tmp.", process id, counter. Five belong to MetData and
    // one to the record stored as custom.sav.
    const auto plant = [&] {
        for (int i = 0; i < 5; ++i)
            WriteRaw(folder / ("MetData.tmp." + dead + "." + std::to_string(i)), "half a save");
        WriteRaw(folder / ("custom.sav.tmp." + dead + ".0"), "another record's");
    };
    plant();
    d.Load();
    // A load removes the leftovers of its own file name only, so the one of custom.sav remains.
    EXPECT_EQ(Temporaries(), std::set<std::string>{"custom.sav.tmp." + dead + ".0"});
    // The load has removed the first set, so Save needs a fresh one to show that it sweeps too.
    plant();
    d.Save();
    EXPECT_EQ(Temporaries(), std::set<std::string>{"custom.sav.tmp." + dead + ".0"});
    // This record's file name is custom.sav, so its load takes the last leftover.
    fwtest::Renamed().Load();
    EXPECT_EQ(Temporaries(), std::set<std::string>{});
}

TEST_F(SaveData, SaveDoesNotWriteThroughLinksAtTemporaryNames) {
    MetData d;
    std::filesystem::create_directories(d.GetFolderPath());
    const auto victim = root_ / "victim";
    WriteRaw(victim, "precious");
    // Every name an earlier build would have picked in this process.
    for (int counter = 0; counter < 200; ++counter) {
        std::filesystem::create_symlink(
            victim, d.GetFolderPath() / ("MetData.tmp." + std::to_string(getpid()) + "." +
                                         std::to_string(counter)));
    }
    d.level = 12;
    d.Save();
    // Had the save opened one of the planted names and followed the link, its own text would now
    // stand in the victim.
    EXPECT_EQ(ReadRaw(victim), "precious");
    MetData back;
    back.Load();
    EXPECT_EQ(back.level, 12);
}

TEST_F(SaveData, FifoAtTheSavePathDoesNotBlockTheLoad) {
    MetData d;
    std::filesystem::create_directories(d.GetFolderPath());
    ASSERT_EQ(mkfifo(d.GetFilePath().c_str(), 0600), 0);
    // Opening a FIFO for reading can block until a writer appears. In a child process such a hang
    // shows up as an unfinished run instead of stopping the whole suite, and the returned text
    // carries the failure back, empty meaning success.
    const auto result = testing_support::RunInChild([&]() -> std::string {
        host::log::Capture log;
        MetData child;
        child.Load();
        if (child.level != 1 || child.loadedCalls != 1)
            return "the load did not finish with the defaults";
        if (!log.Contains(host::log::Level::Error, "not a regular file"))
            return "no log line";
        return {};
    });
    ASSERT_TRUE(result.finished) << result.failures;
    EXPECT_EQ(result.failures, "");
    // The next save puts a real file in its place.
    d.level = 4;
    d.Save();
    MetData back;
    back.Load();
    EXPECT_EQ(back.level, 4);
}

// A sealed save as another writer (or an editor) may have left it.
struct SealedForm {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    std::string (*reshape)(const std::string& sealed);
    bool readable;
};

// GoogleTest finds this by its name and prints the form's name in messages instead of raw bytes.
void PrintTo(const SealedForm& form, std::ostream* os) {
    *os << form.name;
}

// The last piece gets a line end too: 100 characters at width 76 become lines of 76 and 24, both
// ended. The width must be above zero, or the loop would not advance.
std::string Wrapped(const std::string& text, size_t width, const char* lineEnd) {
    std::string out;
    for (size_t i = 0; i < text.size(); i += width)
        out += text.substr(i, width) + lineEnd;
    return out;
}
std::string Unpadded(const std::string& text) {
    // Without a '=' the search gives npos, and substr then returns the whole text unchanged.
    return text.substr(0, text.find('='));
}

// Whitespace anywhere and missing padding are tolerated; any other change makes the save
// unreadable. Cut removes 8 characters and so leaves a length that is still a multiple of four,
// which means that the character count alone does not give it away.
const SealedForm kSealedForms[] = {
    {"AsWritten", [](const std::string& s) { return s; }, true},
    {"TrailingNewline", [](const std::string& s) { return s + "\n"; }, true},
    {"Crlf", [](const std::string& s) { return s + "\r\n"; }, true},
    {"WrappedAt76Crlf", [](const std::string& s) { return Wrapped(s, 76, "\r\n"); }, true},
    {"WrappedAt64", [](const std::string& s) { return Wrapped(s, 64, "\n"); }, true},
    {"SpacesAndTabs",
     [](const std::string& s) { return " \t" + s.substr(0, 8) + " " + s.substr(8) + "\t\n"; },
     true},
    {"NoPadding", [](const std::string& s) { return Unpadded(s); }, true},
    {"NoPaddingWithNewline", [](const std::string& s) { return Unpadded(s) + "\n"; }, true},
    {"ForeignCharacter", [](const std::string& s) { return s.substr(0, 10) + "!" + s.substr(10); },
     false},
    {"OneCharacterOver", [](const std::string& s) { return Unpadded(s) + "AAAAA"; }, false},
    {"UrlSafeAlphabet",
     [](const std::string& s) {
         std::string t = s;
         for (auto& c : t)
             c = c == '+' ? '-' : c == '/' ? '_' : c;
         return t;
     },
     false},
    {"Cut", [](const std::string& s) { return s.substr(0, s.size() - 8); }, false},
};

class SaveDataSealedForms : public SaveData, public ::testing::WithParamInterface<SealedForm> {};

TEST_P(SaveDataSealedForms, WhitespaceAndMissingPaddingAreAcceptedNothingElse) {
    const auto& c = GetParam();
    // A token that makes the Base64 text end in padding and hold both '+'
    // and '/', so every reshaping changes something.
    std::string sealed;
    MetData d;
    // Each new token changes the sealed text, so trying t0, t1 and so on soon meets one with the
    // wanted characters.
    for (int i = 0; i < 2000; ++i) {
        d.token = "t" + std::to_string(i);
        d.history = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        sealed = d.SerializedText();
        if (sealed.back() == '=' && sealed.find('+') != std::string::npos &&
            sealed.find('/') != std::string::npos)
            break;
    }
    // Stops the test if the search ended without padding, since the two NoPadding forms would then
    // change nothing.
    ASSERT_EQ(sealed.back(), '=');
    WriteRaw(d.GetFilePath(), c.reshape(sealed));
    host::log::Capture log;
    MetData back;
    back.Load();
    if (c.readable) {
        EXPECT_EQ(back.token, d.token);
        EXPECT_EQ(back.history, d.history);
        EXPECT_FALSE(log.Contains("解密失败"));
    } else {
        // The load falls back to reading the Base64 text as JSON, which fails as well. Hence both
        // log lines appear and the default token stays.
        EXPECT_EQ(back.token, "none");
        EXPECT_TRUE(log.Contains(host::log::Level::Info, "解密失败"));
        EXPECT_TRUE(log.Contains(host::log::Level::Warning, "直接解析失败"));
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, SaveDataSealedForms, ::testing::ValuesIn(kSealedForms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AesTextUtility, EmptyAndRoundTrip) {
    EXPECT_EQ(AesText::Encrypt("", "Qm7tLx2VbN9sRf4K"), "");
    // An empty text is a success with an empty result, which differs from the missing value that a
    // failed decryption returns.
    EXPECT_EQ(AesText::Decrypt("", "Qm7tLx2VbN9sRf4K"), std::string());
    const auto sealed = AesText::Encrypt("héllo", "Qm7tLx2VbN9sRf4K");
    ASSERT_TRUE(sealed);
    EXPECT_EQ(AesText::Decrypt(*sealed, "Qm7tLx2VbN9sRf4K"), std::string("héllo"));
    // Text that is not Base64 gives no value instead of an exception.
    EXPECT_FALSE(AesText::Decrypt("!!!", "Qm7tLx2VbN9sRf4K"));
    EXPECT_EQ(AesText::Md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
