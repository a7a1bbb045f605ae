/*
 * Loads assets from two places: built-in resource files, read synchronously on the calling thread,
 * and package bundles, read on a worker. Package loads need InitAsync to finish first: it turns
 * the manifest into the lookup maps of Package, and until it sets ready they give null. A package
 * load maps its path to a bundle, takes that bundle from memory or joins or starts a read, and
 * then finds the asset inside. Worker jobs leave shared state alone and post their result to the
 * scheduler, which fills a Pending that the waiting coroutines poll.
 */
#include "framework/res/ResManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "framework/res/AssetPacker.h"
#include "framework/res/Manifest.h"
#include "host/core/Await.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/core/WhenAll.h"
#include "host/crypto/Crypto.h"
#include "host/device/Paths.h"
#include "host/scene/Template.h"

#ifndef PARKLANE_PACKAGE_DIR
// Relative, so without a build definition the package is looked up from the working directory.
#define PARKLANE_PACKAGE_DIR "DefaultPackage"
#endif

namespace Tessora::Res {

namespace {

std::optional<std::vector<uint8_t>> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    // In blocks: a bundle read through the stream iterator one byte at a
    // time kept the loader thread busy for most of a short run.
    std::vector<uint8_t> bytes;
    char block[64 * 1024];
    // The bytes are added before the stream is tested, because the last read comes up short and
    // fails the stream while gcount still holds its size: 100000 bytes arrive as 65536 and then
    // 34464. An empty file gives an empty vector, not nullopt.
    do {
        in.read(block, sizeof block);
        bytes.insert(bytes.end(), block, block + in.gcount());
    } while (in);
    return bytes;
}

// One worker read: filled on the main thread by the scheduler hand-back.
template <class T>
struct Pending {
    // Set after the other fields. Waiters poll it and read the rest once it is true, on the thread
    // that filled them, so there is no lock.
    bool done = false;
    std::optional<T> value;
    std::string error;
    bool broken = false;  // the file is there but not what the manifest promises
};

}  // namespace

// Malformed JSON throws here; ConvertOrNull in the header turns that into a warning and a null
// result.
std::shared_ptr<const host::TemplateData> AssetConverter<host::TemplateData>::Convert(
    const Asset& asset) {
    return host::Runtime::Current().Templates().FromJson(asset.path,
                                                         nlohmann::json::parse(asset.Text()));
}

// Used by the manager and its coroutines only. Worker jobs get copies of the path and digest they
// need, which is what lets these maps go without a mutex.
struct ResManager::Package {
    // What the manifest promises about a bundle file.
    struct Expected {
        uint64_t size = 0;
        std::string md5;
    };
    bool ready = false;
    std::map<std::string, std::string> bundleOf;  // asset path -> bundle file
    std::map<std::string, Expected> expected;     // bundle file -> manifest entry
    // Nothing takes a file out again, so a bundle that lands here stays refused for the life of
    // the package state.
    std::set<std::string> broken;                 // bundle files that failed their check
    std::map<std::string, BundlePtr> bundles;     // bundle file -> loaded bundle
    // Holds a file only while its read is under way, so that further loads of the same bundle wait
    // for that read instead of posting another.
    std::map<std::string, std::shared_ptr<Pending<Bundle>>> loading;
};

ResManager::ResManager(host::Runtime& runtime)
    : runtime_(runtime),
      packageRoot_(PARKLANE_PACKAGE_DIR),
      package_(std::make_shared<Package>()),
      worker_(std::make_unique<FileWorker>()) {
    // The environment variable wins over the build's default, and SetPackageRoot over both. An
    // empty value counts as unset.
    if (const char* env = std::getenv("PARKLANE_PACKAGE_DIR"); env && *env)
        packageRoot_ = env;
}

ResManager::~ResManager() {
    // Jobs hold a raw pointer to the runtime's scheduler, so the worker has to go while the
    // runtime still exists.
    worker_.reset();
}

// Call this before InitAsync, which takes the manifest path at its start but reads packageRoot_
// again after its wait for the size checks. Each LoadAsync copies the root when it is called.
void ResManager::SetPackageRoot(std::filesystem::path root) {
    packageRoot_ = std::move(root);
}

bool ResManager::IsReady() const {
    return package_->ready;
}

void ResManager::ReportConversion(const std::string& path, const std::string& what) {
    host::log::Warning("asset {} cannot be used: {}", path, what);
}

// Finishing without an exception does not mean the package is open: a wrong play mode or an
// unreadable manifest only logs and returns, so callers have to ask IsReady. The coroutine uses
// packageRoot_ after its wait, so the manager must outlive the task.
host::Task<void> ResManager::InitAsync() {
    auto package = package_;
    if (playMode != PlayMode::Offline) {
        // Only the offline package ships with this build.
        host::log::Warning("play mode {} is not available; the package stays closed",
                           static_cast<int>(playMode));
        co_return;
    }
    auto pending = std::make_shared<Pending<nlohmann::json>>();
    const auto manifest = packageRoot_ / ManifestFileName(packageName);
    host::Scheduler* scheduler = &runtime_.Scheduler();
    worker_->Post([pending, manifest, scheduler] {
        std::optional<nlohmann::json> json;
        std::string error;
        try {
            std::ifstream in(manifest);
            if (!in)
                error = "no manifest at " + manifest.string();
            else
                json = nlohmann::json::parse(in);
        } catch (const std::exception& e) {
            // Kept as text so that no exception leaves the job. JSON syntax errors therefore end
            // as a warning below, while errors thrown by ReadManifest reach whoever awaits the
            // task.
            error = e.what();
        }
        scheduler->PostFromAnyThread([pending, json = std::move(json), error]() mutable {
            pending->value = std::move(json);
            pending->error = std::move(error);
            pending->done = true;
        });
    });
    Pending<nlohmann::json>* p = pending.get();
    // A named awaiter: g++ 12 mishandles temporaries in a co_await operand.
    auto awaiter = host::WaitUntil([p] { return p->done; });
    co_await awaiter;
    if (!pending->value) {
        host::log::Warning("{}", pending->error);
        co_return;
    }
    // Parse errors of a broken manifest fault the task, as a failed package
    // initialisation should.
    for (const auto& bundle : ReadManifest(*pending->value)) {
        package->expected[bundle.file] = {bundle.size, bundle.md5};
        // An asset listed in several bundles ends up with the last one read.
        for (const auto& asset : bundle.assets)
            package->bundleOf[asset] = bundle.file;
    }
    // Sizes are checked now, digests when a bundle is first read.
    for (const auto& [file, expected] : package->expected) {
        const auto path = packageRoot_ / file;
        std::error_code ec;
        // The error_code form reports a missing file through ec instead of throwing. Such a bundle
        // is marked broken like one of the wrong size, and the package still opens for the others.
        const auto size = std::filesystem::file_size(path, ec);
        if (ec || size != expected.size) {
            package->broken.insert(file);
            host::log::Warning(
                "broken bundle {}: {}, the manifest says {} bytes; its assets will "
                "not load",
                path.string(), ec ? ec.message() : std::to_string(size) + " bytes", expected.size);
        }
    }
    package->ready = true;
}

namespace {
// Built-in loads stay inside the resources folder, as template loads do.
bool InsideResources(const char* operation, const std::string& path) {
    const std::string problem = host::ResourceNameProblem(path);
    if (problem.empty())
        return true;
    host::log::Error("{}({:?}) refused: {}; nothing loaded", operation, path, problem);
    return false;
}
}  // namespace

AssetPtr ResManager::Load(const std::string& path) {
    namespace fs = std::filesystem;
    // Checked before the join below, because an absolute path on the right of the / operator would
    // replace root altogether.
    if (!InsideResources("Load", path))
        return nullptr;
    const fs::path root = host::Paths::ResourcesRoot();
    const fs::path exact = root / path;
    std::error_code ec;
    fs::path found;
    if (fs::is_regular_file(exact, ec)) {
        found = exact;
    } else {
        const fs::path dir = exact.parent_path();
        // Without an exact match, the last part of the path is compared with file stems, which
        // lose only their final extension: "a.b" finds a.b.json, but "a" does not. A missing
        // folder sets ec, skips the loop and gives null without a log line.
        const std::string stem = exact.filename().string();
        std::vector<fs::path> candidates;
        for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
            if (it->is_regular_file() && it->path().stem().string() == stem)
                candidates.push_back(it->path());
        }
        if (candidates.empty())
            return nullptr;
        // Directory order is unspecified, so sorting makes the choice repeatable: of Icon.jpg and
        // Icon.png, Icon.jpg is taken.
        std::sort(candidates.begin(), candidates.end());
        found = candidates.front();
    }
    auto bytes = ReadBytes(found);
    if (!bytes)
        return nullptr;
    auto asset = std::make_shared<Asset>();
    // The path stays as the caller asked for it, while file below records what was found, with its
    // extension.
    asset->path = path;
    asset->bytes = std::move(*bytes);
    asset->file = fs::relative(found, root, ec).generic_string();
    return asset;
}

// Accepts one exact file or a folder, which is searched with its subfolders. A missing folder
// gives an empty list, and files that cannot be opened are left out.
std::vector<AssetPtr> ResManager::LoadAll(const std::string& path) {
    namespace fs = std::filesystem;
    if (!InsideResources("LoadAll", path))
        return {};
    const fs::path root = host::Paths::ResourcesRoot();
    const fs::path dir = root / path;
    std::vector<fs::path> files;
    std::error_code ec;
    if (fs::is_regular_file(dir, ec)) {
        files.push_back(dir);
    } else {
        for (auto it = fs::recursive_directory_iterator(dir, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file())
                files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<AssetPtr> out;
    for (const auto& f : files) {
        if (auto bytes = ReadBytes(f)) {
            auto asset = std::make_shared<Asset>();
            const fs::path rel = fs::relative(f, root);
            // The path drops the extension, so UI/star.png gets path "UI/star" and file
            // "UI/star.png". Two files that differ only in extension share a path and are told
            // apart by file.
            asset->path = (rel.parent_path() / rel.stem()).generic_string();
            asset->file = rel.generic_string();
            asset->bytes = std::move(*bytes);
            out.push_back(std::move(asset));
        }
    }
    return out;
}

namespace {

// A free coroutine that owns its path, root and package state, so a suspended load does not touch
// the manager. The raw worker pointer is used only before the wait.
host::Task<AssetPtr> LoadFromPackage(std::shared_ptr<ResManager::Package> package,
                                     std::filesystem::path root, FileWorker* worker,
                                     host::Scheduler* scheduler, std::string path) {
    auto fail = [&path] {
        host::log::Warning("YooLoadAsync Fail path = {}", path);
        return AssetPtr{};
    };
    if (!package->ready)
        co_return fail();
    auto where = package->bundleOf.find(path);
    if (where == package->bundleOf.end())
        co_return fail();
    // Copied, because the name is needed again after the wait, when the map may have changed.
    const std::string file = where->second;
    if (package->broken.count(file))
        co_return fail();
    // A bundle in memory answers without suspending.
    if (auto loaded = package->bundles.find(file); loaded != package->bundles.end()) {
        AssetPtr asset = loaded->second->Find(path);
        if (!asset)
            co_return fail();
        co_return asset;
    }
    std::shared_ptr<Pending<Bundle>> pending;
    if (auto it = package->loading.find(file); it != package->loading.end()) {
        pending = it->second;  // another load is reading this bundle already
    } else {
        pending = std::make_shared<Pending<Bundle>>();
        package->loading[file] = pending;
        const auto bundlePath = root / file;
        const std::string md5 = package->expected[file].md5;
        worker->Post([pending, bundlePath, md5, scheduler] {
            std::optional<Bundle> bundle;
            std::string error;
            bool broken = false;
            if (auto bytes = ReadBytes(bundlePath)) {
                const std::string_view text(reinterpret_cast<const char*>(bytes->data()),
                                            bytes->size());
                // The digest is compared before decoding, so Decode sees only bytes that match the
                // manifest. A file shorter than the prefix skips Decode, since subspan may not
                // start past the end, and gets the "not a bundle" error below.
                if (host::crypto::Md5Hex(text) != md5)
                    error = "broken bundle " + bundlePath.string() +
                            ": its MD5 differs from the manifest";
                else if (bytes->size() >= Bundle::kPrefixSize)
                    // Bundle files open at offset 32, past the zero prefix.
                    bundle = Bundle::Decode(
                        std::span<const uint8_t>(*bytes).subspan(Bundle::kPrefixSize));
                if (!bundle && error.empty())
                    error = "broken bundle " + bundlePath.string() + ": not a bundle";
                // True for a wrong digest or failed decoding. A file that could not be opened
                // leaves it false, so a later load tries to read it again.
                broken = !bundle;
            } else {
                error = "cannot read " + bundlePath.string();
            }
            scheduler->PostFromAnyThread(
                [pending, bundle = std::move(bundle), error, broken]() mutable {
                    pending->value = std::move(bundle);
                    pending->error = std::move(error);
                    pending->broken = broken;
                    pending->done = true;
                });
        });
    }
    // The raw pointer holds because pending stays in this coroutine's frame throughout the wait.
    Pending<Bundle>* p = pending.get();
    // A named awaiter: g++ 12 mishandles temporaries in a co_await operand.
    auto awaiter = host::WaitUntil([p] { return p->done; });
    co_await awaiter;
    package->loading.erase(file);
    if (!pending->value) {
        host::log::Warning("{}", pending->error);
        if (pending->broken)
            package->broken.insert(file);  // it will not get better; no more reads
        co_return fail();
    }
    // Several loads can wake from the same read. The first one stores the bundle and the others
    // find the slot filled, so they all share one object.
    auto& slot = package->bundles[file];
    if (!slot)
        slot = std::make_shared<const Bundle>(*pending->value);
    // The manifest may name an asset that the bundle does not contain; that is a failed load too.
    AssetPtr asset = slot->Find(path);
    if (!asset)
        co_return fail();
    co_return asset;
}

}  // namespace

host::Task<AssetPtr> ResManager::LoadAsync(std::string path) {
    return LoadFromPackage(package_, packageRoot_, worker_.get(), &runtime_.Scheduler(),
                           std::move(path));
}

namespace {

// Writes to its own index, so results follow the order of the requested paths whichever load ends
// first, and a failed one leaves null in its place.
host::Task<void> LoadInto(host::Task<AssetPtr> load, std::shared_ptr<std::vector<AssetPtr>> out,
                          size_t index) {
    (*out)[index] = co_await load;
}

host::Task<std::vector<AssetPtr>> LoadMany(
    std::vector<host::Task<AssetPtr>> loads,
    std::function<void(const std::vector<AssetPtr>&)> onDone) {
    // Sized up front and shared with every LoadInto, so a slot exists before its load can finish.
    auto results = std::make_shared<std::vector<AssetPtr>>(loads.size());
    std::vector<host::Task<void>> all;
    for (size_t i = 0; i < loads.size(); ++i)
        all.push_back(LoadInto(std::move(loads[i]), results, i));
    co_await host::WhenAll(std::move(all));
    // Runs before the task completes, so the callback sees the results ahead of the code awaiting
    // them.
    if (onDone)
        onDone(*results);
    co_return *results;
}

}  // namespace

host::Task<std::vector<AssetPtr>> ResManager::LoadManyAsync(
    std::vector<std::string> paths, std::function<void(const std::vector<AssetPtr>&)> onDone) {
    std::vector<host::Task<AssetPtr>> loads;
    for (auto& p : paths)
        loads.push_back(LoadAsync(std::move(p)));  // all start now
    return LoadMany(std::move(loads), std::move(onDone));
}

void ResManager::Release(const Arg& path) {
    // The pointer form of any_cast gives null for another type instead of throwing. It wants
    // exactly std::string, so a stored const char* is reported as well.
    if (!std::any_cast<std::string>(&path.Value()))
        host::log::Error("Error param is not string! 此模块只支持根据路径卸载资源");
}

}  // namespace Tessora::Res

namespace Tessora::detail {
void CreateResManager(host::Runtime& runtime, std::vector<std::unique_ptr<Manager>>& out) {
    auto manager = std::make_unique<Res::ResManager>(runtime);
    Manager* raw = manager.get();
    // The list takes ownership before Init runs, and raw is needed because manager is empty after
    // the move.
    out.push_back(std::move(manager));
    raw->Init();
}
}  // namespace Tessora::detail
