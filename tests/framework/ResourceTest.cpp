/*
 * Tests asset packing and bundle decoding, manifest reading, loading from resource folders and
 * packages, image decoding, and the download cache. The packing, package and cache tests write
 * their input below root_, run the code on it, then check results, files on disk and captured log
 * lines. Asynchronous loads return tasks that finish only while the runtime is stepped, so tests
 * pass them to Drive before taking the result. Package tests must set the package root before
 * initialising ResManager. Cache tests add a local HTTP server whose hit counter tells a download
 * from a cache read.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <set>
#include <thread>

#include "FrameworkFixture.h"
#include "common/TestPng.h"
#include "framework/core/Nectra.h"
#include "framework/res/AssetPacker.h"
#include "framework/res/Bundle.h"
#include "framework/res/FontAssets.h"
#include "framework/res/Manifest.h"
#include "framework/res/NetAssetLoader.h"
#include "framework/res/ResManager.h"
#include "framework/res/ResSettings.h"
#include "framework/res/Texture.h"
#include "host/core/Log.h"
#include "host/crypto/Crypto.h"
#include "host/scene/Template.h"

using Tessora::Nectra;
using Tessora::Res::AssetPtr;
using Tessora::Res::Bundle;
using Tessora::Res::NetAssetLoader;
using Tessora::Res::ResManager;

namespace {

// Replaces a file that already exists, which later tests use to damage bundles and cached copies.
// Binary mode keeps newlines and zero bytes as given, so sizes and digests match the text passed
// in.
void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Two string iterators cannot convert to bytes, so the braces select the range constructor and not
// a two-element list. Embedded zero bytes are kept.
std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// Steps the runtime by a sixtieth of a second per round until the task completes, for at most 5000
// rounds. The one-millisecond sleep gives worker and server threads time to run, so a stuck task
// fails after some five seconds or more and does not hang the suite. A task that is already
// complete returns true without a step. Callers must check the return value before calling
// Result().
template <class T>
bool Drive(host::Runtime& rt, host::Task<T>& task) {
    for (int i = 0; i < 5000 && !task.IsCompleted(); ++i) {
        rt.Step(1.0f / 60);
        if (!task.IsCompleted())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return task.IsCompleted();
}

TEST(BundleFormat, RoundTripWithAndWithoutPrefix) {
    const auto body = Bundle::Encode({{"Pages/A", Bytes("alpha")}, {"Pages/B", Bytes("")}});
    auto plain = Bundle::Decode(body);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->Size(), 2u);
    EXPECT_EQ(plain->Find("Pages/A")->Text(), "alpha");
    // An empty asset is still an entry: Find returns it with zero bytes, while a path that was
    // never encoded gives nullptr.
    EXPECT_EQ(plain->Find("Pages/B")->bytes.size(), 0u);
    EXPECT_EQ(plain->Find("Pages/C"), nullptr);

    // The 32 zero bytes stand for the prefix the packer puts before a bundle body; Decode has to
    // accept the body with it or without it.
    std::vector<uint8_t> prefixed(32, 0);
    prefixed.insert(prefixed.end(), body.begin(), body.end());
    ASSERT_TRUE(Bundle::Decode(prefixed));
}

TEST(BundleFormat, BrokenBytesAreRejected) {
    const auto body = Bundle::Encode({{"A", Bytes("alpha")}});
    // Decoding must consume the buffer exactly: one byte too few and one too many are both
    // refused. The index in the failure message tells which entry was wrongly accepted.
    const std::vector<std::vector<uint8_t>> bad = {
        {},
        Bytes("not a bundle at all"),
        std::vector<uint8_t>(body.begin(), body.end() - 1),  // cut short
        [&] {
            auto b = body;
            b.push_back(0);  // trailing byte
            return b;
        }(),
        [&] {
            std::vector<uint8_t> b(32, 1);  // a prefix that is not zeros
            b.insert(b.end(), body.begin(), body.end());
            return b;
        }(),
    };
    for (size_t i = 0; i < bad.size(); ++i)
        EXPECT_FALSE(Bundle::Decode(bad[i])) << i;
}

class Packer : public fwtest::FrameworkTest {};

// Each top folder becomes one bundle that also takes its subfolders, and files directly in the
// source go to a bundle for the root. The four files here therefore make three bundles.
TEST_F(Packer, WritesPrefixedBundlesAndAManifest) {
    const auto src = root_ / "src";
    WriteFile(src / "Pages/Home.json", "{}");
    WriteFile(src / "Pages/Sub/Deep.json", "[1]");
    WriteFile(src / "Effects/Spark.json", "{\"x\":1}");
    WriteFile(src / "loose.txt", "top");
    std::string error;
    ASSERT_TRUE(Tessora::Res::PackDirectory(src, root_ / "out", "DefaultPackage", error)) << error;

    std::ifstream in(root_ / "out/DefaultPackage.manifest.json");
    const auto manifest = nlohmann::json::parse(in);
    EXPECT_EQ(manifest["package"], "DefaultPackage");
    ASSERT_EQ(manifest["bundles"].size(), 3u);  // Effects, Pages, root
    for (const auto& b : manifest["bundles"]) {
        std::ifstream f(root_ / "out" / b["file"].get<std::string>(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(f)), {});
        // Size and digest both cover the whole file, zero prefix included. Computing either over
        // the body alone would make every bundle look broken to a reader that checks against the
        // manifest.
        EXPECT_EQ(bytes.size(), b["size"].get<size_t>());
        EXPECT_EQ(bytes.substr(0, 32), std::string(32, '\0'));
        EXPECT_EQ(host::crypto::Md5Hex(bytes), b["md5"]);
        // The prefix is cut off by hand here, so this decodes the bare body. The paths inside must
        // match the manifest's list in order as well as in content.
        auto bundle = Bundle::Decode(Bytes(bytes.substr(32)));
        ASSERT_TRUE(bundle);
        EXPECT_EQ(bundle->Paths(), b["assets"].get<std::vector<std::string>>());
    }
    // Index 1 relies on the bundle order Effects, Pages, root. Asset names lose their extension
    // but keep the folder path, so Pages/Sub/Deep.json is listed as Pages/Sub/Deep.
    EXPECT_EQ(manifest["bundles"][1]["assets"], (nlohmann::json{"Pages/Home", "Pages/Sub/Deep"}));
}

// The caller learns the reason through the error string, so a false return must come with text in
// it.
TEST_F(Packer, MissingSourceFails) {
    std::string error;
    EXPECT_FALSE(Tessora::Res::PackDirectory(root_ / "nope", root_ / "out", "P", error));
    EXPECT_FALSE(error.empty());
}

// Folders of the same name are merged across sources: Pages/Home from one and Pages/Probe from the
// other end up in a single Pages bundle.
TEST_F(Packer, SeveralSourcesMakeOnePackage) {
    WriteFile(root_ / "game/Pages/Home.json", "{}");
    WriteFile(root_ / "game/Tip.json", "{}");
    WriteFile(root_ / "extra/Pages/Probe.json", "[]");
    std::string error;
    ASSERT_TRUE(Tessora::Res::PackDirectories({root_ / "game", root_ / "extra"}, root_ / "out",
                                              "Mixed", error))
        << error;
    std::ifstream in(root_ / "out/Mixed.manifest.json");
    const auto manifest = nlohmann::json::parse(in);
    ASSERT_EQ(manifest["bundles"].size(), 2u);  // Pages, root
    EXPECT_EQ(manifest["bundles"][0]["assets"], (nlohmann::json{"Pages/Home", "Pages/Probe"}));
    EXPECT_EQ(manifest["bundles"][1]["assets"], (nlohmann::json{"Tip"}));

    // The same asset from two sources is a fault, not a silent pick.
    WriteFile(root_ / "extra/Tip.json", "{\"other\":1}");
    // Packs into a fresh folder, because out already holds the manifest of the successful run.
    // Finding none in out2 then shows that the failed call wrote no manifest.
    EXPECT_FALSE(Tessora::Res::PackDirectories({root_ / "game", root_ / "extra"}, root_ / "out2",
                                               "Mixed", error));
    // The message must name the clashing file so that the duplicate can be found.
    EXPECT_NE(error.find("Tip.json"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(root_ / "out2/Mixed.manifest.json"));
}

// Packs twice into the same folder. A Probes.bundle left from the first run would no longer be
// listed in the new manifest, so the packer removes it, while a file that is not a bundle
// survives.
TEST_F(Packer, RepackingDropsBundlesOfRemovedFolders) {
    WriteFile(root_ / "src/Pages/Home.json", "{}");
    WriteFile(root_ / "src/Probes/Probe.json", "{}");
    WriteFile(root_ / "out/notes.txt", "kept");
    std::string error;
    ASSERT_TRUE(Tessora::Res::PackDirectory(root_ / "src", root_ / "out", "P", error)) << error;
    EXPECT_TRUE(std::filesystem::exists(root_ / "out/Probes.bundle"));
    std::filesystem::remove_all(root_ / "src/Probes");
    ASSERT_TRUE(Tessora::Res::PackDirectory(root_ / "src", root_ / "out", "P", error)) << error;
    EXPECT_FALSE(std::filesystem::exists(root_ / "out/Probes.bundle"));
    EXPECT_TRUE(std::filesystem::exists(root_ / "out/Pages.bundle"));
    EXPECT_TRUE(std::filesystem::exists(root_ / "out/notes.txt"));  // not a bundle: left alone
}

// Every asset path listed in a built package's manifest.
std::set<std::string> PackagedAssets(const std::filesystem::path& dir, const std::string& name) {
    std::ifstream in(dir / Tessora::Res::ManifestFileName(name));
    // ASSERT macros need a function that returns void, so this records the failure and the
    // function returns an empty set. Callers then fail on their own checks for a known asset as
    // well.
    EXPECT_TRUE(in) << dir;
    std::set<std::string> assets;
    if (!in)
        return assets;
    // The manifest is const, so members are read with at(), which throws when a key is absent; the
    // const operator[] of nlohmann::json does not handle a missing key.
    const nlohmann::json manifest = nlohmann::json::parse(in);
    for (const auto& bundle : manifest.at("bundles"))
        for (const auto& asset : bundle.at("assets"))
            assets.insert(asset.get<std::string>());
    return assets;
}

TEST(BuiltPackage, TheBuildWritesDefaultPackage) {
    // The folder comes from a macro set by the build, so this test reads real build output and
    // needs the package to be built first.
    const std::filesystem::path dir = PARKLANE_GAME_PACKAGE_DIR;
    ASSERT_TRUE(std::filesystem::exists(dir / "DefaultPackage.manifest.json"));
    size_t bundles = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() != ".bundle")
            continue;
        ++bundles;
        std::ifstream f(e.path(), std::ios::binary);
        // Filled with 'x' first, so a file shorter than 32 bytes leaves some of them in place and
        // fails the comparison with zeros.
        std::string head(32, 'x');
        f.read(head.data(), 32);
        EXPECT_EQ(head, std::string(32, '\0')) << e.path();
    }
    // Without this a folder that holds no bundles would pass, since the checks in the loop would
    // never run.
    EXPECT_GT(bundles, 0u);
}

// The game ships its own pages only; the test pages live in a package of
// their own that also carries the game's pages.
TEST(BuiltPackage, TestPagesStayOutOfTheGamesPackage) {
    const auto game = PackagedAssets(PARKLANE_GAME_PACKAGE_DIR, "DefaultPackage");
    // Also keeps the loop below from passing on an empty set.
    EXPECT_TRUE(game.count("TipLayer"));
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // path begins with Tests/. The same text deeper in a path is allowed.
    for (const std::string& asset : game)
        EXPECT_NE(asset.rfind("Tests/", 0), 0u) << asset << " is shipped with the game";

    const auto test = PackagedAssets(PARKLANE_TEST_PACKAGE_DIR, PARKLANE_TEST_PACKAGE_NAME);
    EXPECT_TRUE(test.count("Tests/Home"));
    for (const std::string& asset : game)
        EXPECT_TRUE(test.count(asset)) << asset << " is missing from the test package";
}

// Fixture for loads from the resources folder and from a package. A package test calls MakePackage
// and then Init, because the root must be set before ResManager looks for the manifest there.
// Tests that need a damaged package change its files before or after Init, depending on which
// check they aim at.
class Resources : public fwtest::FrameworkTest {
  protected:
    void MakePackage() {
        const auto src = root_ / "pkgsrc";
        WriteFile(src / "Pages/Home.json", R"({"name":"Home"})");
        WriteFile(src / "Pages/Shop.json", R"({"name":"Shop"})");
        WriteFile(src / "Clips/Click.txt", "click");
        std::string error;
        // A failed ASSERT in a helper leaves only the helper; the test body goes on and fails at
        // its later checks.
        ASSERT_TRUE(Tessora::Res::PackDirectory(src, root_ / "pkg", "DefaultPackage", error));
        ResManager::Instance()->SetPackageRoot(root_ / "pkg");
    }
    void Init() {
        // Completing is all that is asserted here, not becoming ready: a missing manifest also
        // ends the task, and the test for that case relies on it.
        auto t = ResManager::Instance()->InitAsync();
        ASSERT_TRUE(Drive(*runtime_, t));
        t.Result();
    }
};

TEST_F(Resources, SyncLoadsFromBuiltInResourcesByStem) {
    WriteFile(root_ / "resources/Nectra/Cfgs/Items.json", R"([1,2])");
    WriteFile(root_ / "resources/Sounds/click.wav", "RIFF");
    // A path may leave out the extension or give it, as the two loads here show. A missing file
    // and a missing folder both give nullptr.
    EXPECT_EQ(Nectra::Load("Nectra/Cfgs/Items")->Text(), "[1,2]");
    EXPECT_EQ(Nectra::Load("Sounds/click.wav")->Text(), "RIFF");
    EXPECT_EQ(Nectra::Load("Nectra/Cfgs/Missing"), nullptr);
    EXPECT_EQ(Nectra::Load("No/Such/Folder/X"), nullptr);
    // LoadAll goes down into subfolders: Items.json lies in Nectra/Cfgs but is found from Nectra.
    // The reported path is relative to the resources folder and has no extension.
    auto all = Nectra::LoadAll("Nectra");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->path, "Nectra/Cfgs/Items");
}

// One folder holds a language's fonts and style materials; each typed load
// takes its own kind and passes over the rest.
TEST_F(Resources, AFontFolderLoadsAsFontsAndAsMaterials) {
    // The length 4 is passed because the literal starts with a zero byte, which would otherwise
    // end the string at once. The whole font is then 204 bytes.
    const std::string font = std::string("\0\1\0\0", 4) + std::string(200, 'x');
    WriteFile(root_ / "resources/Nectra/Fonts/Thai/NotoSansThai-Regular.ttf", font);
    WriteFile(root_ / "resources/Nectra/Fonts/Thai/NotoSansThai-Regular - Outline.json",
              R"({"fontMaterial": {"outlineColor": [1, 0, 0], "outlineWidth": 0.25}})");
    WriteFile(root_ / "resources/Nectra/Fonts/Thai/notes.json", R"({"author": "someone"})");
    WriteFile(root_ / "resources/Nectra/Fonts/Thai/NotoSansThai-Regular - Bad.json",
              R"({"fontMaterial": {"faceColor": "red"}})");

    const auto fonts = Nectra::LoadAll<host::FontAsset>("Nectra/Fonts/Thai");
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0]->name, "NotoSansThai-Regular");
    EXPECT_EQ(fonts[0]->bytes.size(), font.size());

    // Capturing starts after the font load, so the warning count at the end covers the material
    // load alone.
    host::log::Capture log;
    const auto materials = Nectra::LoadAll<host::FontMaterial>("Nectra/Fonts/Thai");
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_EQ(materials[0]->name, "NotoSansThai-Regular - Outline");
    // Three numbers in the JSON leave alpha at 1, and a colour that is not given, such as
    // faceColor below, stays opaque white.
    EXPECT_EQ(materials[0]->outlineColor, (host::Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(materials[0]->outlineWidth, 0.25f);
    EXPECT_EQ(materials[0]->faceColor, (host::Color{1, 1, 1, 1}));
    // A file that has a fontMaterial but with a wrong value is reported with the member at fault.
    // A file without one is simply not a material and raises no warning.
    EXPECT_TRUE(log.Contains(host::log::Level::Warning,
                             "NotoSansThai-Regular - Bad cannot be used: fontMaterial.faceColor"));
    EXPECT_EQ(log.Count(host::log::Level::Warning), 1u);  // the notes and the font pass quietly
}

TEST_F(Resources, LoadsStayInsideTheResourcesFolder) {
    WriteFile(root_ / "secret.txt", "outside");
    WriteFile(root_ / "resources/Inside/ok.txt", "inside");
    // The list covers stepping up with and without the extension, stepping up after entering a
    // real folder, and absolute paths both below root_ and elsewhere.
    const std::string kOutside[] = {"../secret", "../secret.txt", "Inside/../../secret",
                                    (root_ / "secret.txt").string(), "/etc/hostname"};
    for (const auto& path : kOutside) {
        host::log::Capture log;
        EXPECT_EQ(Nectra::Load(path), nullptr) << path;
        EXPECT_TRUE(Nectra::LoadAll(path).empty()) << path;
        // Two refused calls, Load and LoadAll, log one error each. A fresh capture per path keeps
        // the count from adding up across the loop.
        EXPECT_EQ(log.Count(host::log::Level::Error), 2u) << path;
    }
    // These name folders. The first one is root_ itself, which holds secret.txt, so an empty
    // result means the path was refused and not that nothing was there.
    for (const std::string path : {"..", "../..", "/etc"}) {
        EXPECT_TRUE(Nectra::LoadAll(path).empty()) << path;
    }
    EXPECT_EQ(Nectra::Load("Inside/ok")->Text(), "inside");
    EXPECT_EQ(Nectra::LoadAll("Inside").size(), 1u);
}

TEST_F(Resources, TypedLoadParsesTemplates) {
    WriteFile(root_ / "resources/Templates/Box.json", R"({"name":"Box"})");
    auto t = Nectra::Load<host::TemplateData>("Templates/Box");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->root["name"], "Box");
}

// Both loads are started before either is driven. Stepping for the first may finish the second
// too, in which case its Drive returns true at once.
TEST_F(Resources, AsyncLoadsFromThePackage) {
    MakePackage();
    Init();
    EXPECT_TRUE(ResManager::Instance()->IsReady());
    auto home = Nectra::LoadAsync("Pages/Home");
    auto click = Nectra::LoadAsync("Clips/Click");
    EXPECT_FALSE(home.IsCompleted());  // read on the worker, finished by the frame loop
    ASSERT_TRUE(Drive(*runtime_, home));
    ASSERT_TRUE(Drive(*runtime_, click));
    EXPECT_EQ(home.Result()->Text(), R"({"name":"Home"})");
    EXPECT_EQ(click.Result()->Text(), "click");
}

TEST_F(Resources, ManyLoadsKeepPathOrderAndMarkFailures) {
    MakePackage();
    Init();
    host::log::Capture log;
    std::vector<AssetPtr> seen;
    // A path that fails keeps its slot as nullptr, so result i belongs to path i: Shop at 0, the
    // unknown page at 1. The callback receives the same list as the task's result.
    auto t = Nectra::LoadManyAsync({"Pages/Shop", "Pages/Nope"},
                                   [&](const std::vector<AssetPtr>& r) { seen = r; });
    ASSERT_TRUE(Drive(*runtime_, t));
    auto r = t.Result();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0]->Text(), R"({"name":"Shop"})");
    EXPECT_EQ(r[1], nullptr);
    EXPECT_EQ(seen, r);
    EXPECT_TRUE(log.Contains(host::log::Level::Warning, "YooLoadAsync Fail path = Pages/Nope"));
}

// No package is set up here, so the load is refused on the spot: the task is complete when it is
// returned and needs no Drive.
TEST_F(Resources, NotReadyLoadsFailWithTheWarning) {
    host::log::Capture log;
    auto t = Nectra::LoadAsync("Pages/Home");
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Result(), nullptr);
    EXPECT_TRUE(log.Contains(host::log::Level::Warning, "YooLoadAsync Fail path = Pages/Home"));
}

TEST_F(Resources, MissingManifestStaysNotReady) {
    ResManager::Instance()->SetPackageRoot(root_ / "nowhere");
    host::log::Capture log;
    Init();
    EXPECT_FALSE(ResManager::Instance()->IsReady());
    EXPECT_GT(log.Count(host::log::Level::Warning), 0u);
}

TEST_F(Resources, BrokenBundleGivesNothing) {
    MakePackage();
    Init();
    // Damaged after Init, so the package has already opened with a good file and the fault shows
    // only when the bundle is read. The zero prefix is kept; what follows it is not a bundle.
    WriteFile(root_ / "pkg/Pages.bundle", std::string(32, '\0') + "garbage");
    host::log::Capture log;
    auto t = Nectra::LoadAsync("Pages/Home");
    ASSERT_TRUE(Drive(*runtime_, t));
    EXPECT_EQ(t.Result(), nullptr);
    EXPECT_TRUE(log.Contains("YooLoadAsync Fail path = Pages/Home"));
}

TEST_F(Resources, AFlippedByteInABundleIsCaughtByItsDigest) {
    MakePackage();
    Init();
    const auto bundle = root_ / "pkg/Pages.bundle";
    // Opening for both reading and writing keeps the existing content; an output-only stream would
    // truncate the file.
    std::fstream f(bundle, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(0, std::ios::end);
    const auto size = static_cast<std::streamoff>(f.tellg());
    // The file keeps its length, so a size check cannot notice the change and only the digest can.
    f.seekp(size - 3);  // inside the text of the last asset
    f.put('X');
    // Closing flushes the changed byte to disk; the loads below could otherwise still read the old
    // content.
    f.close();
    host::log::Capture log;
    auto home = Nectra::LoadAsync("Pages/Home");
    auto shop = Nectra::LoadAsync("Pages/Shop");
    auto click = Nectra::LoadAsync("Clips/Click");
    ASSERT_TRUE(Drive(*runtime_, home));
    ASSERT_TRUE(Drive(*runtime_, shop));
    ASSERT_TRUE(Drive(*runtime_, click));
    // The digest covers the bundle as a whole, so Home is lost too, although the changed byte lies
    // in another asset.
    EXPECT_EQ(home.Result(), nullptr);
    EXPECT_EQ(shop.Result(), nullptr);
    EXPECT_EQ(click.Result()->Text(), "click");  // other bundles are fine
    EXPECT_TRUE(log.Contains(host::log::Level::Warning, "broken bundle " + bundle.string()));
    EXPECT_TRUE(log.Contains(host::log::Level::Warning, "YooLoadAsync Fail path = Pages/Home"));

    // Once found broken, it is not read again.
    log.Clear();
    auto later = Nectra::LoadAsync("Pages/Home");
    // Complete without a step, because the bundle is already known to be broken and no read is
    // queued.
    ASSERT_TRUE(later.IsCompleted());
    EXPECT_EQ(later.Result(), nullptr);
    EXPECT_FALSE(log.Contains("broken bundle"));
}

TEST_F(Resources, ABundleOfTheWrongSizeIsBrokenWhenThePackageOpens) {
    MakePackage();
    const auto bundle = root_ / "pkg/Pages.bundle";
    // Appends five bytes before Init, so the file no longer has the size in the manifest. The
    // capture must exist before Init because the warning is logged while the package opens.
    std::ofstream(bundle, std::ios::binary | std::ios::app) << "extra";
    host::log::Capture log;
    Init();
    // One bad bundle does not stop the package from becoming ready; only the assets inside it are
    // lost.
    EXPECT_TRUE(ResManager::Instance()->IsReady());
    EXPECT_TRUE(log.Contains(host::log::Level::Warning, "broken bundle " + bundle.string()));
    auto home = Nectra::LoadAsync("Pages/Home");
    auto click = Nectra::LoadAsync("Clips/Click");
    ASSERT_TRUE(Drive(*runtime_, home));
    ASSERT_TRUE(Drive(*runtime_, click));
    EXPECT_EQ(home.Result(), nullptr);
    EXPECT_EQ(click.Result()->Text(), "click");
}

// Release takes any argument type. A string is accepted without an error, even for a path that was
// never loaded, while a number is reported.
TEST_F(Resources, ReleaseOnlyComplainsAboutNonPaths) {
    host::log::Capture log;
    Nectra::Release(std::string("Pages/Home"));
    EXPECT_EQ(log.Count(host::log::Level::Error), 0u);
    Nectra::Release(42);
    EXPECT_TRUE(log.Contains(host::log::Level::Error,
                             "Error param is not string! 此模块只支持根据路径卸载资源"));
}

// Pins the values that apply when the test supplies none of its own. The NetResources folder name
// is also relied on by the cache tests below.
TEST_F(Resources, SettingsDefaults) {
    const auto& s = Nectra::GetSettingsOf<Tessora::Res::ResSettings>();
    EXPECT_EQ(s.aaRootAssetPath, "AddressablesAssets");
    EXPECT_EQ(s.netResCachePath, "NetResources");
    EXPECT_TRUE(s.isShowWarnning);
    EXPECT_EQ(s.commonAssetsGroup, std::vector<std::string>{"Common"});
}

struct ImageSizeCase {
    uint32_t width, height;
    bool decoded;
};

TEST(TextureDecode, ImagesAboveTheSizeLimitAreRefusedFromTheHeader) {
    // Two limits are tested. A side may be 8192 but not 8193, whatever the other side is. The area
    // is limited too: 4097 x 4096 is 16,781,312 pixels and is refused although both sides are well
    // under 8192.
    const ImageSizeCase kCases[] = {
        {8, 8, true},     {8192, 1, true},  {1, 8192, true},     {1024, 1024, true},
        {8193, 1, false}, {1, 8193, false}, {4097, 4096, false}, {8192, 8192, false},
    };
    for (const auto& c : kCases) {
        const std::string png = testing_support::BlackAndWhitePng(c.width, c.height);
        const auto texture = Tessora::Res::Texture::Decode(Bytes(png));
        EXPECT_EQ(texture.has_value(), c.decoded) << c.width << "x" << c.height;
        if (texture) {
            EXPECT_EQ(texture->width, static_cast<int>(c.width));
            // Four bytes per pixel, so 1024 x 1024 gives 4,194,304. Widening to size_t first keeps
            // the product from being computed in 32 bits.
            EXPECT_EQ(texture->rgba.size(), size_t{c.width} * c.height * 4);
        }
    }
}

TEST(Manifest, ReadsEachBundleWithItsSizeDigestAndAssets) {
    // Bundles keep their order from the JSON. The digest is taken as it stands, short or empty,
    // and a bundle of size 0 with no assets is valid.
    const auto bundles = Tessora::Res::ReadManifest(nlohmann::json::parse(R"({"bundles": [
        {"file": "root.bundle", "size": 1214532, "md5": "b7d8", "assets": ["TipLayer", "Game_money"]},
        {"file": "Pages.bundle", "size": 0, "md5": "", "assets": []}], "package": "P"})"));
    ASSERT_EQ(bundles.size(), 2u);
    EXPECT_EQ(bundles[0].file, "root.bundle");
    EXPECT_EQ(bundles[0].size, 1214532u);
    EXPECT_EQ(bundles[0].md5, "b7d8");
    EXPECT_EQ(bundles[0].assets, (std::vector<std::string>{"TipLayer", "Game_money"}));
    EXPECT_TRUE(bundles[1].assets.empty());
}

// A size that is not a whole number of bytes is refused: a float far past
// 64 bits once read as a wild number (the conversion is undefined).
TEST(Manifest, OtherShapesAreRefusedNamingTheMember) {
    // One bad size each: far too large, negative, fractional, and a number given as a string.
    const char* cases[] = {
        R"({"bundles": [{"file": "a", "size": 1.2145e36, "md5": "", "assets": []}]})",
        R"({"bundles": [{"file": "a", "size": -4, "md5": "", "assets": []}]})",
        R"({"bundles": [{"file": "a", "size": 2.5, "md5": "", "assets": []}]})",
        R"({"bundles": [{"file": "a", "size": "12", "md5": "", "assets": []}]})",
    };
    for (const char* text : cases) {
        // Caught by hand because the message is checked too: it must name the member. Reaching
        // ADD_FAILURE means the bad size was accepted.
        try {
            (void)Tessora::Res::ReadManifest(nlohmann::json::parse(text));
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find("size"), std::string::npos) << e.what();
        }
    }
    // A missing list is refused as well: first the bundles, then the assets of one bundle. Only
    // the throw is checked here, not its text.
    EXPECT_ANY_THROW(Tessora::Res::ReadManifest(nlohmann::json::parse(R"({"bundle": []})")));
    EXPECT_ANY_THROW(Tessora::Res::ReadManifest(
        nlohmann::json::parse(R"({"bundles": [{"file": "a", "size": 1, "md5": ""}]})")));
}

// A JPEG whose Huffman table declares more codes than a table can hold
// (the old stb_image wrote past its arrays on one); the same file with a
// sound table still decodes.
TEST(TextureDecode, JpegWithAnOversizedHuffmanTableIsRefused) {
    Tessora::Res::Texture image;
    image.width = 16;
    image.height = 8;
    image.rgba.resize(16 * 8 * 4);
    for (size_t i = 0; i < image.rgba.size(); ++i)
        image.rgba[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> jpeg = image.EncodeJpeg(80);
    // Decoding the untouched file first shows that the later refusal comes from the changed table
    // and not from the encoder's output.
    ASSERT_TRUE(Tessora::Res::Texture::Decode(jpeg)) << "a sound JPEG decodes";

    // The first DHT segment: marker, length, class/id, then sixteen counts.
    size_t dht = 0;
    // Written as i + 1 < size so that an empty buffer ends the loop at once; size - 1 would wrap
    // to a huge value.
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC4) {
            dht = i;
            break;
        }
    // Zero can stand for "not found" because a JPEG opens with its start marker, so no table can
    // lie at offset 0.
    ASSERT_GT(dht, 0u);
    // The counts begin 5 bytes in: two for the marker, two for the length, one for class and id.
    // Sixteen counts of 32 make 512 codes, while a table has room for 256.
    for (size_t k = 0; k < 16; ++k)
        jpeg[dht + 5 + k] = 0x20;  // 512 codes
    host::log::Capture capture;
    EXPECT_FALSE(Tessora::Res::Texture::Decode(jpeg));
    EXPECT_TRUE(capture.Contains(host::log::Level::Warning, "Huffman table"));
    // stb also takes fill bytes before the start marker.
    jpeg.insert(jpeg.begin(), 0xFF);
    EXPECT_FALSE(Tessora::Res::Texture::Decode(jpeg));
}

// --- net cache ---

struct NameCase {
    std::string url;
    std::string suffix;  // after the MD5 digest
};

// CacheName is the key used in the cache catalogue: the 32 hex digits of the URL's MD5, then the
// URL from its last dot on. That tail can contain slashes, which is why files on disk take their
// name from CacheFileName.
TEST(NetCacheNames, DigestPlusTextAfterTheLastDot) {
    const NameCase cases[] = {
        {"http://a.b/c/pic.png", ".png"},
        {"http://a.b/c.d/file", ".d/file"},  // after the last dot, slashes and all
        {"nodot", ""},
        {"http://host/x.tar.gz", ".gz"},
    };
    for (const auto& c : cases) {
        const auto name = NetAssetLoader::CacheName(c.url);
        EXPECT_EQ(name.substr(0, 32), host::crypto::Md5Hex(c.url)) << c.url;
        // Works out the tail from the URL itself: x.tar.gz gives .gz, and a URL without a dot
        // gives an empty tail, leaving just the digest.
        const auto dot = c.url.rfind('.');
        const std::string expected = dot == std::string::npos ? "" : c.url.substr(dot);
        EXPECT_EQ(name.substr(32), expected) << c.url;
    }
    EXPECT_EQ(NetAssetLoader::CacheName("http://a.b/c.d/file").substr(32), ".d/file");
    EXPECT_EQ(NetAssetLoader::CacheName("nodot").size(), 32u);
}

// Runs an HTTP server on the loopback address in its own thread for each test. The routes for good
// content count their requests, so a test can show that a second load did not use the network.
class NetAssets : public fwtest::FrameworkTest {
  protected:
    void SetUp() override {
        // The base fixture comes first; the image, the bundle and the routes are then ready before
        // the server thread starts.
        FrameworkTest::SetUp();
        Tessora::Res::Texture t;
        t.width = 4;
        t.height = 2;
        t.rgba.assign(4 * 2 * 4, 200);
        jpeg_ = t.EncodeJpeg();
        bundle_ = Bundle::Encode({{"Net/Thing", Bytes("thing")}});
        server_.Get("/pic.jpg", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            res.set_content(std::string(jpeg_.begin(), jpeg_.end()), "image/jpeg");
        });
        server_.Get("/pack.bundle", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            res.set_content(std::string(bundle_.begin(), bundle_.end()),
                            "application/octet-stream");
        });
        server_.Get("/noext", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            res.set_content(std::string(jpeg_.begin(), jpeg_.end()), "image/jpeg");
        });
        // Does not count hits; tests of failures look at the log and the result.
        server_.Get("/bad.jpg",
                    [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        // Binding is separate from listening so that the port, picked by the system, is known
        // before the thread starts and Url can use it.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits until the server really runs; a request or a stop() that came earlier could miss
        // it.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void TearDown() override {
        FrameworkTest::TearDown();  // the loader closes its connections first
        server_.stop();
        // The thread must be joined before the fixture is destroyed, since destroying a joinable
        // std::thread ends the program. stop() makes the listen call return so that the join can
        // finish.
        thread_.join();
    }
    std::string Url(const std::string& p) {
        return "http://127.0.0.1:" + std::to_string(port_) + p;
    }

    // Filled in SetUp before the server thread starts and only read afterwards, so the handlers
    // need no lock.
    std::vector<uint8_t> jpeg_, bundle_;
    // Atomic because the handlers raise it on server threads while the test reads it on its own.
    std::atomic<int> hits_{0};
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

TEST_F(NetAssets, TextureIsCachedAsJpegAndReadBackWithoutTheNetwork) {
    auto& loader = Nectra::GetNetAssetLoader();
    const auto url = Url("/pic.jpg");
    EXPECT_FALSE(loader.IsCached(url));
    auto first = loader.LoadTexture(url, true);
    ASSERT_TRUE(Drive(*runtime_, first));
    const auto firstTexture = first.Result();  // Result() hands the value over once
    ASSERT_NE(firstTexture, nullptr);
    EXPECT_EQ(firstTexture->width, 4);
    EXPECT_TRUE(loader.IsCached(url));
    // The file on disk and the catalogue entry have different names: CacheFileName here, CacheName
    // in catlog.json below.
    const auto file =
        NetAssetLoader::CacheFolder() / "Textures" / NetAssetLoader::CacheFileName(url);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(NetAssetLoader::CacheFolder(), root_ / "data" / "NetResources");
    std::ifstream cat(NetAssetLoader::CacheFolder() / "catlog.json");
    // Compares the whole array, so one download must leave exactly one entry.
    EXPECT_EQ(nlohmann::json::parse(cat)["files"],
              nlohmann::json::array({NetAssetLoader::CacheName(url)}));

    auto second = loader.LoadTexture(url, true);
    ASSERT_TRUE(Drive(*runtime_, second));
    const auto secondTexture = second.Result();
    ASSERT_NE(secondTexture, nullptr);
    EXPECT_EQ(secondTexture->height, 2);
    EXPECT_EQ(hits_.load(), 1);  // the second came from the JPEG on disk

    // Reads only from the cache, and the unchanged hit count confirms that no request was made.
    auto fromCache = loader.LoadTextureFromCache(url);
    ASSERT_TRUE(Drive(*runtime_, fromCache));
    EXPECT_NE(fromCache.Result(), nullptr);
    EXPECT_EQ(hits_.load(), 1);
}

TEST_F(NetAssets, AnOversizedImageGivesNothing) {
    const std::string png = testing_support::BlackAndWhitePng(10000, 10000);
    // The handler borrows png by reference, so no request for this path may outlast the test body.
    // At 10000 pixels a side the image is over the 8192 limit.
    server_.Get("/huge.png", [&png](const httplib::Request&, httplib::Response& res) {
        res.set_content(png, "image/png");
    });
    host::log::Capture log;
    auto t = Nectra::GetNetAssetLoader().LoadTexture(Url("/huge.png"), true);
    ASSERT_TRUE(Drive(*runtime_, t));
    EXPECT_EQ(t.Result(), nullptr);
    EXPECT_TRUE(log.Contains(host::log::Level::Error, " url = " + Url("/huge.png")));
    // The download itself succeeds, but an image that cannot be decoded must not enter the cache,
    // or later loads would find a useless copy.
    EXPECT_FALSE(Nectra::GetNetAssetLoader().IsCached(Url("/huge.png")));
}

TEST_F(NetAssets, TexturesFromFileUrlsAreReadFromDisk) {
    // The web client takes http and https only; file URLs are read here.
    const auto file = root_ / "Jane Doe" / "pic.jpg";
    WriteFile(file, std::string(jpeg_.begin(), jpeg_.end()));
    auto& loader = Nectra::GetNetAssetLoader();
    // The same file with its space written as %20. Both spellings must reach it, so the path is
    // unescaped before the file is opened.
    const std::string escaped = "file://" + (root_ / "Jane%20Doe" / "pic.jpg").string();
    for (const auto& url : {"file://" + file.string(), escaped}) {
        auto t = loader.LoadTexutureFromPath(url);
        ASSERT_TRUE(Drive(*runtime_, t));
        const auto texture = t.Result();
        ASSERT_NE(texture, nullptr) << url;
        EXPECT_EQ(texture->width, 4);
    }
    host::log::Capture log;
    auto missing = loader.LoadTexutureFromPath("file://" + (root_ / "nope.jpg").string());
    ASSERT_TRUE(Drive(*runtime_, missing));
    EXPECT_EQ(missing.Result(), nullptr);
    // A missing local file is reported with the same text as a failed web request.
    EXPECT_TRUE(log.Contains(host::log::Level::Error, "Get HttpError "));
}

TEST_F(NetAssets, HttpErrorsAreLoggedAndGiveNothing) {
    host::log::Capture log;
    auto t = Nectra::GetNetAssetLoader().LoadTexture(Url("/bad.jpg"), true);
    ASSERT_TRUE(Drive(*runtime_, t));
    EXPECT_EQ(t.Result(), nullptr);
    EXPECT_TRUE(log.Contains(host::log::Level::Error, "Get HttpError "));
    EXPECT_TRUE(log.Contains(host::log::Level::Error, " url = " + Url("/bad.jpg")));
    EXPECT_FALSE(Nectra::GetNetAssetLoader().IsCached(Url("/bad.jpg")));
}

TEST_F(NetAssets, BundleDownloadReportsProgressAndCaches) {
    auto& loader = Nectra::GetNetAssetLoader();
    std::vector<float> progress;
    // The callback writes to a local vector, so the task has to finish within this test. Only the
    // last report is checked, since the number of steps depends on how the data arrives.
    auto t = loader.DownloadAssetBundle(
        Url("/pack.bundle"), [&](float p) { progress.push_back(p); }, true);
    ASSERT_TRUE(Drive(*runtime_, t));
    const auto bundle = t.Result();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->Find("Net/Thing")->Text(), "thing");
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(loader.IsCached(Url("/pack.bundle")));
    // Loading a cached bundle is synchronous: it returns the bundle itself and needs no stepping.
    EXPECT_NE(loader.LoadCachedBundle(Url("/pack.bundle")), nullptr);

    auto again = loader.LoadAssetBundleAsync(Url("/pack.bundle"));
    ASSERT_TRUE(Drive(*runtime_, again));
    ASSERT_NE(again.Result(), nullptr);
    // Three ways of getting the bundle, one request: the cached and the asynchronous load both
    // used the stored copy.
    EXPECT_EQ(hits_.load(), 1);
}

TEST_F(NetAssets, ClearCacheDeletesOrSaysNotExists) {
    {
        // The inner scope ends this capture before the next one begins. Nothing has been
        // downloaded yet, so there is no folder to delete and ClearCache only says so.
        host::log::Capture log;
        NetAssetLoader::ClearCache();
        EXPECT_TRUE(log.Contains(host::log::Level::Info,
                                 (root_ / "data" / "NetResources").string() + " not exists"));
    }
    auto t = Nectra::GetNetAssetLoader().LoadTexture(Url("/pic.jpg"), true);
    ASSERT_TRUE(Drive(*runtime_, t));
    host::log::Capture log;
    NetAssetLoader::ClearCache();
    EXPECT_TRUE(log.Contains(host::log::Level::Info,
                             "Delete " + (root_ / "data" / "NetResources").string()));
    EXPECT_FALSE(std::filesystem::exists(root_ / "data" / "NetResources"));
    // Deleting the files is not enough: the loader must forget the entry too, or it would go on
    // looking for a file that is gone.
    EXPECT_FALSE(Nectra::GetNetAssetLoader().IsCached(Url("/pic.jpg")));
}

TEST(NetCacheNames, FileNamesAreTheDigestAndAShortSafeExtension) {
    // Query and fragment are cut off before the extension is looked for, and only a dot in the
    // last path segment counts. So pic.png?token=SECRET&x=y.z gives .png, although its last dot is
    // in the query. An extension that is long, empty or contains a percent sign is dropped, and
    // capitals become lower case.
    const NameCase cases[] = {
        {"http://a.b/c/pic.png", ".png"},
        {"http://a.b/c/PIC.JPG", ".jpg"},
        {"https://a.b/c/pic.png?token=SECRET&x=y.z", ".png"},
        {"https://a.b/c/pic.png#frag.x", ".png"},
        {"http://a.b/c.d/file", ""},        // the dot is in a folder
        {"http://127.0.0.1:8080/pic", ""},  // the dot is in the host
        {"http://a.b/dir.v2/", ""},
        {"http://a.b/x.tar.gz", ".gz"},
        {"http://a.b/x.averylongextension", ""},
        {"http://a.b/x.p%6eg", ""},
        {"http://a.b/x.", ""},
        {"nodot", ""},
        {"https://a.b/" + std::string(5000, 'q') + ".png?" + std::string(5000, 'k'), ".png"},
    };
    for (const auto& c : cases) {
        const auto name = NetAssetLoader::CacheFileName(c.url);
        // The digest still covers the full URL, query included, so two URLs that differ only in
        // the query get separate files. The name stays short: the URL of over 10,000 characters
        // gives 36.
        EXPECT_EQ(name, host::crypto::Md5Hex(c.url) + c.suffix) << c.url;
    }
}

TEST_F(NetAssets, CacheFilesKeepQueriesOutOfNamesAndLogs) {
    auto& loader = Nectra::GetNetAssetLoader();
    host::log::Capture log;
    // The server matches the path without the query, so this still reaches the /pic.jpg handler,
    // while the loader sees a different URL.
    const auto secret = Url("/pic.jpg?token=SECRET");
    auto t = loader.LoadTexture(secret, true);
    ASSERT_TRUE(Drive(*runtime_, t));
    ASSERT_NE(t.Result(), nullptr);
    // The line break in the query would start a second log line if the URL were logged as it is.
    auto bad = loader.LoadTexture(Url("/bad.jpg?token=SECRET\r\nforged"), true);
    ASSERT_TRUE(Drive(*runtime_, bad));
    EXPECT_EQ(bad.Result(), nullptr);

    std::vector<std::string> names;
    // Walks the subfolders as well, so it sees the texture files and the catalogue.
    for (const auto& e :
         std::filesystem::recursive_directory_iterator(NetAssetLoader::CacheFolder()))
        names.push_back(e.path().filename().string());
    EXPECT_NE(std::find(names.begin(), names.end(), host::crypto::Md5Hex(secret) + ".jpg"),
              names.end());
    for (const auto& n : names)
        EXPECT_EQ(n.find("SECRET"), std::string::npos) << n;
    // The catalogue keeps its key, the digest plus the text after the last dot.
    EXPECT_TRUE(loader.IsCached(secret));
    // The logged URL ends before the question mark, which removes both the token and the line
    // break.
    EXPECT_TRUE(log.Contains(host::log::Level::Error, " url = " + Url("/bad.jpg")));
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find("SECRET"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
    }
}

TEST_F(NetAssets, UrlWithoutAnExtensionIsCached) {
    auto& loader = Nectra::GetNetAssetLoader();
    const auto url = Url("/noext");  // the last dot is in the host: "1:port/noext"
    // The catalogue key has a slash in its tail and could not serve as a plain file name; the file
    // is named by the digest alone. The second round must find it, so there is one hit.
    for (int i = 0; i < 2; ++i) {
        auto t = loader.LoadTexture(url, true);
        ASSERT_TRUE(Drive(*runtime_, t));
        EXPECT_NE(t.Result(), nullptr) << i;
    }
    EXPECT_TRUE(loader.IsCached(url));
    EXPECT_EQ(hits_.load(), 1);
}

TEST_F(NetAssets, CachedCopiesLoadFromAnAwkwardDataFolder) {
    // A home folder like "Jane Doe", and the characters URLs give meaning to.
    host::Paths::Configure(root_ / "Jane Doe #1 100%", root_ / "resources");
    auto& loader = Nectra::GetNetAssetLoader();
    const auto picture = Url("/pic.jpg?v=2");
    const auto pack = Url("/pack.bundle?v=2");
    for (int i = 0; i < 2; ++i) {
        auto t = loader.LoadTexture(picture, true);
        ASSERT_TRUE(Drive(*runtime_, t));
        EXPECT_NE(t.Result(), nullptr) << i;
        auto b = loader.LoadAssetBundleAsync(pack);
        ASSERT_TRUE(Drive(*runtime_, b));
        EXPECT_NE(b.Result(), nullptr) << i;
    }
    // Two rounds of a texture and a bundle are four loads, but only the first round reaches the
    // server.
    EXPECT_EQ(hits_.load(), 2);  // the second round came from the cache
    EXPECT_TRUE(std::filesystem::exists(root_ / "Jane Doe #1 100%" / "NetResources"));
    auto fromCache = loader.LoadTextureFromCache(picture);
    ASSERT_TRUE(Drive(*runtime_, fromCache));
    EXPECT_NE(fromCache.Result(), nullptr);
    EXPECT_NE(loader.LoadCachedBundle(pack), nullptr);
    EXPECT_EQ(hits_.load(), 2);
}

// The two ways a cached copy can go bad while the catalogue still lists it: the file is gone, or
// it is there but cannot be decoded.
enum class Damage { Deleted, Garbage };

// Runs each of its tests once per kind of damage, on top of the server fixture.
class NetAssetsDamagedCache : public NetAssets, public ::testing::WithParamInterface<Damage> {
  protected:
    void Spoil(const char* subfolder, const std::string& url) {
        const auto file =
            NetAssetLoader::CacheFolder() / subfolder / NetAssetLoader::CacheFileName(url);
        // Shows that the load before really stored a file under this subfolder; otherwise removing
        // it would test nothing. The catalogue is left alone, so it still promises the file.
        ASSERT_TRUE(std::filesystem::exists(file));
        if (GetParam() == Damage::Deleted)
            std::filesystem::remove(file);
        else
            WriteFile(file, "garbage");
    }
};

TEST_P(NetAssetsDamagedCache, TextureIsDroppedAndDownloadedAgain) {
    auto& loader = Nectra::GetNetAssetLoader();
    const auto url = Url("/pic.jpg");
    auto first = loader.LoadTexture(url, true);
    ASSERT_TRUE(Drive(*runtime_, first));
    Spoil("Textures", url);
    host::log::Capture log;
    // The catalogue entry leads to the bad copy, which is dropped, and the loader then goes back
    // to the server: hence the second hit and a new entry.
    auto again = loader.LoadTexture(url, true);
    ASSERT_TRUE(Drive(*runtime_, again));
    EXPECT_NE(again.Result(), nullptr);
    EXPECT_EQ(hits_.load(), 2);
    EXPECT_TRUE(log.Contains(host::log::Level::Error, "dropped from the cache"));
    EXPECT_TRUE(loader.IsCached(url));  // stored again

    Spoil("Textures", url);
    // A load from the cache alone has no network to fall back on, so it gives nothing. The entry
    // must still be removed, in memory and in catlog.json.
    auto onlyCache = loader.LoadTextureFromCache(url);
    ASSERT_TRUE(Drive(*runtime_, onlyCache));
    EXPECT_EQ(onlyCache.Result(), nullptr);
    EXPECT_FALSE(loader.IsCached(url));
    std::ifstream cat(NetAssetLoader::CacheFolder() / "catlog.json");
    EXPECT_EQ(nlohmann::json::parse(cat)["files"], nlohmann::json::array());
}

TEST_P(NetAssetsDamagedCache, BundleIsDroppedAndDownloadedAgain) {
    auto& loader = Nectra::GetNetAssetLoader();
    const auto url = Url("/pack.bundle");
    auto first = loader.LoadAssetBundleAsync(url);
    ASSERT_TRUE(Drive(*runtime_, first));
    // Bundles are cached in a subfolder of their own, apart from the textures.
    Spoil("AssetBundle", url);
    auto again = loader.LoadAssetBundleAsync(url);
    ASSERT_TRUE(Drive(*runtime_, again));
    ASSERT_NE(again.Result(), nullptr);
    EXPECT_EQ(hits_.load(), 2);
    EXPECT_TRUE(loader.IsCached(url));

    Spoil("AssetBundle", url);
    // The synchronous load drops the entry as well, so both ways of reading a bundle treat a bad
    // copy alike.
    EXPECT_EQ(loader.LoadCachedBundle(url), nullptr);
    EXPECT_FALSE(loader.IsCached(url));
}

INSTANTIATE_TEST_SUITE_P(Cases, NetAssetsDamagedCache,
                         ::testing::Values(Damage::Deleted, Damage::Garbage), [](const auto& info) {
                             // Gives the runs readable names, ending in Deleted or Garbage and not
                             // in an index. GoogleTest needs these to be unique and without
                             // spaces.
                             return info.param == Damage::Deleted ? "Deleted" : "Garbage";
                         });

}  // namespace
