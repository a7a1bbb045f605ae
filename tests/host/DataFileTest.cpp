/*
 * Checks reading, atomic replacement, clean-up of leftover temporaries and private folders against
 * a real POSIX file system. Every test works in its own temporary folder and compares the names
 * and contents left there with what should have survived. Temporaries are named after the record,
 * and some carry the id of the process writing them, so the sweep tests need ids of ended and
 * running processes. The helpers look at the disk directly rather than through the code under
 * test.
 */
#include "host/device/DataFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <system_error>

#include "common/ChildProcess.h"
#include "common/TempDir.h"
#include "host/core/Log.h"

namespace host::datafile {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Gives an empty string when the file cannot be opened, so a missing file looks the same as an
// empty one.
std::string ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Lists one level only, with folders and links included, so a temporary left behind shows up as an
// extra name.
std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// The id of a process that has ended (and been reaped).
pid_t DeadPid() {
    // The child leaves through _exit, which skips the exit handlers and buffers it shares with the
    // test process. Until waitpid collects it, an ended child still holds its id and could pass
    // for a live one.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

TEST(DataFileRead, ReadsRegularFilesAndRefusesEverythingElse) {
    TempDir dir;
    dir.Write("save", "hello");
    fs::create_directories(dir / "folder");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);

    const auto ok = Read(dir / "save");
    EXPECT_EQ(ok.status, ReadStatus::Ok);
    EXPECT_EQ(ok.text, "hello");
    // A file longer than the limit is cut to its first bytes, not refused.
    EXPECT_EQ(Read(dir / "save", 3).text, "hel");
    EXPECT_EQ(Read(dir / "missing").status, ReadStatus::Missing);
    EXPECT_EQ(Read(dir / "folder").status, ReadStatus::NotRegular);
    // Opening a FIFO for reading would wait for a writer; in a child so a
    // wait shows as a failure rather than a stuck test.
    const auto fifo = testing_support::RunInChild([&]() -> std::string {
        // The empty string means success; any other text is handed back to the parent as the
        // failure to show.
        const auto result = Read(dir / "fifo");
        if (result.status != ReadStatus::NotRegular || !result.text.empty())
            return "a FIFO was read as a file";
        return {};
    });
    EXPECT_TRUE(fifo.finished) << fifo.failures;
    EXPECT_EQ(fifo.failures, "");
}

TEST(DataFileWrite, ReplacesTheFileAndLeavesNoTemporaryBehind) {
    TempDir dir;
    const fs::path file = dir / "record";
    WriteAtomically(file, "one", 0644);
    WriteAtomically(file, "two", 0644);
    EXPECT_EQ(ReadAll(file), "two");
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"record"});
}

TEST(DataFileWrite, FailureKeepsTheOldFileAndRemovesTheTemporary) {
    TempDir dir;
    // A file cannot take the place of a folder, so the write has to fail, and the folder with its
    // content must come through untouched.
    fs::create_directories(dir / "record" / "inside");  // a folder where the file goes
    EXPECT_THROW(WriteAtomically(dir / "record", "new", 0644), std::system_error);
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"record"});
    EXPECT_TRUE(fs::is_directory(dir / "record" / "inside"));
}

TEST(DataFileWrite, DoesNotWriteThroughALinkAtTheTemporaryName) {
    TempDir dir;
    const fs::path victim = dir.Write("victim", "precious");
    const fs::path file = dir / "record";
    // Links at every name an earlier build would have picked for this
    // process, and at the name pattern's bare prefix.
    for (int counter = 0; counter < 50; ++counter) {
        fs::create_symlink(victim, dir / ("record.tmp." + std::to_string(getpid()) + "." +
                                          std::to_string(counter)));
    }
    // Writing through any of these links would change the victim's text, which is what the test
    // looks for at the end.
    fs::create_symlink(victim, dir / "record.tmp");
    // The sweep has to remove the links themselves and not what they point to: all 51 are gone
    // from the final listing while the victim stays.
    SweepStaleTemporaries(file);
    WriteAtomically(file, "saved", 0644);
    EXPECT_EQ(ReadAll(victim), "precious");
    EXPECT_EQ(ReadAll(file), "saved");
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"record", "victim"}));
}

TEST(DataFileSweep, RemovesWhatKilledWritersLeftAndNothingElse) {
    TempDir dir;
    const fs::path file = dir.Write("MetData", "save");
    const std::string dead = std::to_string(DeadPid());
    const std::string self = std::to_string(getpid());
    // The parent of the test process stands in for another running writer, as it is a live process
    // with a different id.
    const std::string alive = std::to_string(getppid());
    struct Case {
        std::string name;
        bool old;  // last written more than a day ago
        bool removed;
    };
    // A temporary stays only if its name belongs to this record and its writer is another live
    // process that touched it recently. An id that is dead, our own or absent means it can go.
    const Case kCases[] = {
        {"MetData.tmp." + dead + ".0", false, true},     // writer was killed
        {"MetData.tmp." + dead + ".9f3a", false, true},  // the same, newer name style
        {"MetData.tmp." + self + ".7", false, true},     // not being written by us now
        {"MetData.tmp", false, true},                    // an old fixed name
        {"MetData.tmp.garbage", false, true},            // no writer to ask
        {"MetData.tmp." + alive + ".1", false, false},   // another live copy is writing
        {"MetData.tmp." + alive + ".2", true, true},     // ... but not for a day
        {"Other.tmp." + dead + ".0", false, false},      // another record's
        {"MetData.tmpl", false, false},                  // not a temporary name
        {"MetData.bak", false, false},                   //
        {"MetData", false, false},                       // the save itself
    };
    // The save was already written above; writing it again here would replace the text that is
    // checked after the sweep.
    for (const auto& c : kCases) {
        if (c.name == "MetData")
            continue;
        const fs::path path = dir.Write(c.name, "partial");
        if (c.old)
            fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24));
    }
    // Counted from the table, so a new row needs no other change; the rows above give 6.
    size_t expectedRemoved = 0;
    for (const auto& c : kCases)
        expectedRemoved += c.removed ? 1 : 0;

    EXPECT_EQ(SweepStaleTemporaries(file), expectedRemoved);
    for (const auto& c : kCases)
        EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
    EXPECT_EQ(ReadAll(file), "save");
    // A folder that does not exist counts as nothing to remove, not as an error.
    EXPECT_EQ(SweepStaleTemporaries(dir / "missing-folder" / "MetData"), 0u);
}

TEST(DataFilePrivateFolder, MakesOrAcceptsOnlyAFolderNobodyElseCanUse) {
    TempDir dir;
    std::string why;
    // Made fresh with 0700.
    ASSERT_TRUE(EnsurePrivateDirectory(dir / "fresh", &why)) << why;
    // The mask drops special bits such as set-group-id, so only the permission bits must equal
    // 0700.
    EXPECT_EQ(fs::status(dir / "fresh").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(EnsurePrivateDirectory(dir / "fresh", &why)) << why;  // and accepted again

    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    // Each entry breaks one condition. The link, for example, points at the folder accepted above,
    // so it is the link itself that must be refused.
    const Case kRefused[] = {
        {"open to others",
         [](const fs::path& p) {
             fs::create_directories(p);
             fs::permissions(p, fs::perms::all);
         }},
        {"a link to a folder",
         [&](const fs::path& p) { fs::create_directory_symlink(dir / "fresh", p); }},
        {"a file", [&](const fs::path& p) { dir.Write(p.filename(), "x"); }},
        {"another user's",
         [](const fs::path& p) {
             fs::create_directories(p);
             // The mode is exactly the accepted 0700, which leaves the owner as the only reason to
             // refuse this folder.
             fs::permissions(p, fs::perms::owner_all, fs::perm_options::replace);
             if (geteuid() == 0)
                 (void)!chown(p.c_str(), testing_support::kUnprivilegedId,
                              testing_support::kUnprivilegedId);
         }},
    };
    for (const auto& c : kRefused) {
        if (std::string(c.name) == "another user's" && geteuid() != 0)
            continue;  // only root can give a folder away
        const fs::path path = dir / c.name;
        c.make(path);
        // Cleared for each case, so a reason left by an earlier one cannot satisfy the check
        // below.
        why.clear();
        EXPECT_FALSE(EnsurePrivateDirectory(path, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
}

}  // namespace
}  // namespace host::datafile
