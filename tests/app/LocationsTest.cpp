/*
 * Checks the helpers that choose the resource folder, test and write output files, encode and name
 * screenshots, and tell whether a window can be opened. File tests work in a TempDir, so they can
 * create blocking files and earlier outputs freely. CheckWritable answers with an empty string on
 * success and a reason otherwise, while WriteFileChecked answers with a bool.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/Game.h"
#include "app/Locations.h"
#include "common/TempDir.h"

namespace {

using testing_support::TempDir;

TEST(LocationsTest, DataIsLookedForBesideTheExecutableBeforeTheBuildTree) {
    TempDir dir("locations");
    const auto beside = dir / "install/resources";
    const auto empty = dir / "copy/resources";
    const auto build = dir / "build/resources";
    dir.Write("install/resources/LevelData_Ordered.json", "{}");
    // This folder exists but lacks the marker file, so existence alone must not be enough to
    // choose it.
    std::filesystem::create_directories(empty);
    struct Case {
        const char* name;
        std::string override;
        std::filesystem::path besideExecutable;
        std::filesystem::path expected;
    };
    // Neither the override nor the build folder is created here, so both must be returned without
    // being looked for on disk.
    const Case cases[] = {
        {"the override wins", "/somewhere/else", beside, "/somewhere/else"},
        {"beside the executable", "", beside, beside},
        {"beside, but without the marker", "", empty, build},
        {"no executable folder known", "", "", build},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            app::ChooseDataFolder(c.override, c.besideExecutable, build, "LevelData_Ordered.json"),
            c.expected)
            << c.name;
    }
}

TEST(LocationsTest, TheTestsFindTheBuildTreesResources) {
    // The test binary has no resources beside it: the build tree's are used.
    EXPECT_TRUE(std::filesystem::exists(app::ResourcesRoot() / "LevelData_Ordered.json"))
        << app::ResourcesRoot();
}

TEST(LocationsTest, AnOutputFileIsCheckedBeforeTheRun) {
    TempDir dir("outputs");
    // A missing folder is made, and nothing is left behind.
    EXPECT_EQ(app::CheckWritable(dir / "new/folder/report.json"), "");
    // The folder made for the check stays; only the trial file is gone.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "new/folder"));
    EXPECT_FALSE(std::filesystem::exists(dir / "new/folder/report.json"));
    // An existing file is kept as it is.
    const auto kept = dir.Write("old.json", "earlier run");
    EXPECT_EQ(app::CheckWritable(kept), "");
    // Reading the old text back shows that the check did not truncate the file.
    std::ifstream in(kept);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier run");

    EXPECT_NE(app::CheckWritable(dir.Path()).find("is a folder"), std::string::npos);
    // A regular file stands where a parent folder is needed, so creating the folders must fail.
    dir.Write("file", "x");
    EXPECT_NE(app::CheckWritable(dir / "file/under/a/file.png").find("cannot make the folder"),
              std::string::npos);
}

TEST(LocationsTest, AFullDiskIsAFailedWrite) {
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    // The Linux device /dev/full opens normally but refuses written data with a no-space error.
    // The check before the run therefore passes, and only the result of the write itself can show
    // the failure.
    EXPECT_EQ(app::CheckWritable("/dev/full"), "");  // it opens; the writing fails
    EXPECT_FALSE(app::WriteFileChecked("/dev/full", std::string(1 << 16, 'x'), "report"));

    TempDir dir("write");
    EXPECT_TRUE(app::WriteFileChecked(dir / "out.txt", "hello", "report"));
    std::ifstream in(dir / "out.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "hello");
}

TEST(LocationsTest, APngIsEncodedInMemory) {
    host::PixelImage image;
    image.width = 2;
    image.height = 2;
    // Four bytes for each of the 2 x 2 pixels make 16.
    image.rgba.assign(16, 200);
    const std::string png = app::EncodePng(image);
    // A PNG starts with an eight-byte signature whose bytes 1 to 3 spell "PNG"; byte 0 is not
    // printable text, so the comparison skips it.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(app::EncodePng(host::PixelImage{}), "");
}

TEST(LocationsTest, ScreenshotsNeverOverwriteAnEarlierRuns) {
    TempDir dir("shots");
    EXPECT_EQ(app::NextScreenshotPath(dir.Path()), dir / "parklane-screenshot-1.png");
    // NextScreenshotPath only names a file, so the test writes the files itself. With 1 and 2
    // taken, the answer is 3.
    dir.Write("parklane-screenshot-1.png", "a");
    dir.Write("parklane-screenshot-2.png", "b");
    EXPECT_EQ(app::NextScreenshotPath(dir.Path()), dir / "parklane-screenshot-3.png");
}

TEST(LocationsTest, AWindowNeedsADisplay) {
    struct Case {
        const char* x11;
        const char* wayland;
        const char* driver;
        bool expected;
    };
    // Either display variable is enough when no driver is named. A named driver decides instead:
    // "offscreen" and "dummy" refuse even with ":0" set, and "kmsdrm" needs neither variable.
    const Case cases[] = {
        {"", "", "", false},         {":0", "", "", true},
        {"", "wayland-0", "", true}, {":0", "", "offscreen", false},
        {":0", "", "dummy", false},  {"", "", "kmsdrm", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::HasDisplay(c.x11, c.wayland, c.driver), c.expected)
            << "'" << c.x11 << "' '" << c.wayland << "' '" << c.driver << "'";
    }
}

}  // namespace
