/*
 * Fetches textures and bundles from the network, from local files or from a disk cache, mostly as
 * coroutines that resume on the main thread. A cached load first looks for the URL's key in the
 * catalogue, then reads the file on the worker and decodes it; an unusable file is dropped along
 * with its entry. Only data that has decoded is stored, and the file is written before the
 * catalogue names it. State is shared with the running coroutines and has no lock, so worker jobs
 * must stay away from it.
 */
#include "framework/res/NetAssetLoader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>

#include "framework/core/Nectra.h"
#include "framework/data/DataBase.h"
#include "framework/res/ResSettings.h"
#include "host/core/Await.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/crypto/Crypto.h"
#include "host/device/Paths.h"
#include "host/net/Url.h"

namespace Tessora::Res {

namespace {

using State = NetAssetLoader::State;
using Bytes = std::vector<uint8_t>;
using host::net::UrlForLog;

constexpr size_t kMaxExtension = 8;

// Rewrites the whole list each time. A failure is only logged: the list in memory stays valid for
// this run, but the next run will not know of the change. The dump sits inside the try because it
// throws on text that is not valid UTF-8, which a key can carry over from its URL.
void SaveCatalogue(const State& state) {
    const auto file = NetAssetLoader::CacheFolder() / NetAssetLoader::kCatalogue;
    try {
        Data::WriteFileAtomically(file, nlohmann::json{{"files", state.files}}.dump());
    } catch (const std::exception& e) {
        host::log::Error("cannot write the cache catalogue {}: {}", file.string(), e.what());
    }
}

void LoadCatalogue(State& state) {
    if (state.catalogueLoaded)
        return;
    // Set before reading, so a missing or broken catalogue is tried once and not on each lookup.
    // ClearCache resets it.
    state.catalogueLoaded = true;
    const auto folder = NetAssetLoader::CacheFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::ifstream in(folder / NetAssetLoader::kCatalogue);
    if (!in)
        return;
    try {
        const auto json = nlohmann::json::parse(in);
        state.files = json.at("files").get<std::vector<std::string>>();
    } catch (const std::exception& e) {
        host::log::Error("{} cannot be read: {}; starting with an empty cache",
                         NetAssetLoader::kCatalogue, e.what());
        // The assignment may not have been reached or finished, so the list is put into a known
        // state.
        state.files.clear();
    }
}

// Tells only that the catalogue holds the key, not that the file exists or is usable; callers find
// that out by reading it and call Drop if not.
bool Listed(State& state, const std::string& url) {
    LoadCatalogue(state);
    const auto key = NetAssetLoader::CacheName(url);
    return std::find(state.files.begin(), state.files.end(), key) != state.files.end();
}

std::filesystem::path CacheFile(const char* subfolder, const std::string& url) {
    return NetAssetLoader::CacheFolder() / subfolder / NetAssetLoader::CacheFileName(url);
}

// Forgets a cached file that cannot be used, so the next load goes to the
// network instead of failing on it for good.
void Drop(State& state, const char* subfolder, const std::string& url, const std::string& why) {
    const auto file = CacheFile(subfolder, url);
    host::log::Error("cached copy of {} at {} is unusable ({}); dropped from the cache",
                     UrlForLog(url), file.string(), why);
    // A failed removal is ignored, since losing the catalogue entry is enough to keep later loads
    // away from the file.
    std::error_code ec;
    std::filesystem::remove(file, ec);
    const auto key = NetAssetLoader::CacheName(url);
    const auto before = state.files.size();
    state.files.erase(std::remove(state.files.begin(), state.files.end(), key), state.files.end());
    if (state.files.size() != before)
        SaveCatalogue(state);
}

void Store(State& state, const char* subfolder, const std::string& url, const Bytes& bytes) {
    const auto file = CacheFile(subfolder, url);
    try {
        // Must come before the save below: a download that never asked Listed may be the first to
        // touch the catalogue, and saving an unloaded list would wipe the entries of earlier runs.
        LoadCatalogue(state);
        std::filesystem::create_directories(file.parent_path());
        Data::WriteFileAtomically(file, std::string(bytes.begin(), bytes.end()));
    } catch (const std::exception& e) {
        host::log::Error("cannot cache {} as {}: {}; it stays uncached", UrlForLog(url),
                         file.string(), e.what());
        // Leaving here keeps the catalogue from naming a file that was not written.
        return;
    }
    // Listed once, however often it is stored again.
    const auto key = NetAssetLoader::CacheName(url);
    if (std::find(state.files.begin(), state.files.end(), key) == state.files.end())
        state.files.push_back(key);
    SaveCatalogue(state);
}

// Blocks the calling thread: ReadFile calls it on the worker, LoadCachedBundle directly. An empty
// result always comes with a reason in error, while an empty file gives an empty vector.
std::optional<Bytes> ReadFileNow(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    // Checked before reading, so an oversized file is never pulled into memory.
    if (size > host::net::Request::kDefaultMaxBodyBytes) {
        error = "larger than any download";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return std::nullopt;
    }
    Bytes bytes(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) {
        error = "read failed";
        return std::nullopt;
    }
    return bytes;
}

// One read on the worker, finished on the main thread by the scheduler.
struct PendingRead {
    bool done = false;
    std::optional<Bytes> bytes;
    std::string error;
};

// The error is a reference held across the suspension, so the caller must keep the string alive
// until the await ends; the callers here keep it in their own coroutine frame.
host::Task<std::optional<Bytes>> ReadFile(FileWorker* worker, host::Scheduler* scheduler,
                                          std::filesystem::path file, std::string& error) {
    // Shared by this coroutine and the job, so a result that arrives after the coroutine was
    // destroyed still has somewhere to go.
    auto pending = std::make_shared<PendingRead>();
    worker->Post([pending, file, scheduler] {
        std::string why;
        auto bytes = ReadFileNow(file, why);
        // The worker hands its result over instead of writing to pending itself, so the fields are
        // written and polled on the same thread and need no lock.
        scheduler->PostFromAnyThread([pending, bytes = std::move(bytes), why]() mutable {
            pending->bytes = std::move(bytes);
            pending->error = std::move(why);
            pending->done = true;
        });
    });
    // A plain pointer is enough for the condition, because pending lives in this frame for the
    // whole wait.
    PendingRead* p = pending.get();
    // A named awaiter: g++ 12 mishandles temporaries in a co_await operand.
    auto awaiter = host::WaitUntil([p] { return p->done; });
    co_await awaiter;
    error = pending->error;
    co_return std::move(pending->bytes);
}

TexturePtr DecodeTexture(const Bytes& bytes) {
    auto texture = Texture::Decode(bytes);
    return texture ? std::make_shared<const Texture>(std::move(*texture)) : nullptr;
}

BundlePtr DecodeBundle(const Bytes& bytes) {
    auto bundle = Bundle::Decode(bytes);
    return bundle ? std::make_shared<const Bundle>(std::move(*bundle)) : nullptr;
}

// Takes state and url by value because the frame outlives the call: the shared state keeps the web
// client alive even if the loader is destroyed during the transfer.
host::Task<TexturePtr> TextureFromNetwork(std::shared_ptr<State> state, std::string url) {
    // Counted before sending, so failed requests count too.
    ++state->networkRequests;
    host::net::Request request;
    request.url = url;
    request.download = true;
    auto response = co_await state->client.Send(std::move(request));
    if (!response.Ok()) {
        host::log::Error("Get HttpError {} url = {}", response.error, UrlForLog(url));
        co_return nullptr;
    }
    auto texture = DecodeTexture(Bytes(response.body.begin(), response.body.end()));
    if (!texture)
        host::log::Error("Get HttpError {} url = {}", "not a usable image", UrlForLog(url));
    co_return texture;
}

// The cached texture of a listed URL; nothing (and the entry dropped) when
// its file cannot be read or decoded.
host::Task<TexturePtr> TextureFromCache(std::shared_ptr<State> state, FileWorker* worker,
                                        host::Scheduler* scheduler, std::string url) {
    std::string error;
    auto bytes =
        co_await ReadFile(worker, scheduler, CacheFile(NetAssetLoader::kTextures, url), error);
    TexturePtr texture = bytes ? DecodeTexture(*bytes) : nullptr;
    if (!texture)
        Drop(*state, NetAssetLoader::kTextures, url, bytes ? "not a usable image" : error);
    co_return texture;
}

host::Task<TexturePtr> TextureFromUrl(std::shared_ptr<State> state, FileWorker* worker,
                                      host::Scheduler* scheduler, std::string url, bool cache) {
    // An unusable cached copy has been dropped by the time this falls through, so the download
    // below can store a fresh one.
    if (cache && Listed(*state, url)) {
        if (auto cached = co_await TextureFromCache(state, worker, scheduler, url))
            co_return cached;
    }
    auto texture = co_await TextureFromNetwork(state, url);
    if (cache && texture) {
        // The cache holds the texture encoded again as JPEG, not the downloaded bytes, though the
        // file name keeps the URL's extension. A failure to encode or store costs only the cache
        // entry; the texture is still returned.
        const auto jpeg = texture->EncodeJpeg();
        if (jpeg.empty())
            host::log::Error("cannot encode {} as JPEG; it stays uncached", UrlForLog(url));
        else
            Store(*state, NetAssetLoader::kTextures, url, jpeg);
    }
    co_return texture;
}

// "file:///a/Jane%20Doe/x.png" → "/a/Jane Doe/x.png"; a "%" not followed by
// two hex digits stays as it is.
std::string FilePathOf(const std::string& fileUrl) {
    std::string path = fileUrl.substr(std::string_view("file://").size());
    std::string out;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '%' && i + 2 < path.size() &&
            std::isxdigit(static_cast<unsigned char>(path[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(path[i + 2]))) {
            // For "%20" the digits read as hex give 32, a space, and i skips them. Decoded
            // characters are not looked at again, so "%2520" becomes "%20".
            out += static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += path[i];
        }
    }
    return out;
}

host::Task<TexturePtr> TextureFromFile(FileWorker* worker, host::Scheduler* scheduler,
                                       std::string path) {
    std::string error;
    auto bytes = co_await ReadFile(worker, scheduler, FilePathOf(path), error);
    TexturePtr texture = bytes ? DecodeTexture(*bytes) : nullptr;
    if (!texture)
        host::log::Error("Get HttpError {} url = {}", bytes ? "not a usable image" : error,
                         UrlForLog(path));
    co_return texture;
}

// Goes to the network without looking at the cache; the cache flag only decides whether the result
// is stored.
host::Task<BundlePtr> Download(std::shared_ptr<State> state, std::string url,
                               std::function<void(float)> onProgress, bool cache) {
    ++state->networkRequests;
    host::net::Request request;
    request.url = url;
    request.download = true;
    auto transfer = state->client.Start(std::move(request));
    // Polls once per frame so that progress can be reported while the transfer runs.
    while (!transfer->Done()) {
        if (onProgress)
            onProgress(transfer->Progress());
        co_await host::NextFrame();
    }
    // Reports once more after the loop, so the caller gets the final value even if the transfer
    // was done before the first check, and also when it failed.
    if (onProgress)
        onProgress(transfer->Progress());
    const auto& response = transfer->Result();
    if (!response.Ok()) {
        host::log::Error("Get HttpError {} url = {}", response.error, UrlForLog(url));
        co_return nullptr;
    }
    const Bytes bytes(response.body.begin(), response.body.end());
    auto bundle = DecodeBundle(bytes);
    if (!bundle) {
        host::log::Error("{} is not a bundle; nothing loaded", UrlForLog(url));
        co_return nullptr;
    }
    // Stores the body unchanged, including a zero prefix if it has one, as Decode accepts both
    // forms.
    if (cache)
        Store(*state, NetAssetLoader::kAssetBundle, url, bytes);
    co_return bundle;
}

host::Task<BundlePtr> BundleFromUrl(std::shared_ptr<State> state, FileWorker* worker,
                                    host::Scheduler* scheduler, std::string url) {
    if (Listed(*state, url)) {
        std::string error;
        auto bytes = co_await ReadFile(worker, scheduler,
                                       CacheFile(NetAssetLoader::kAssetBundle, url), error);
        if (BundlePtr bundle = bytes ? DecodeBundle(*bytes) : nullptr)
            co_return bundle;
        // Reached only when the listed file could not be read or decoded; the download below then
        // lists the URL again if it succeeds.
        Drop(*state, NetAssetLoader::kAssetBundle, url, bytes ? "not a bundle" : error);
    }
    auto downloaded = co_await Download(state, url, nullptr, true);
    co_return downloaded;
}

// Lets LoadTextureFromCache, which is not a coroutine itself, return a finished-with-null task for
// a URL that is not listed.
host::Task<TexturePtr> Nothing() {
    co_return nullptr;
}

}  // namespace

NetAssetLoader::NetAssetLoader(host::Runtime& runtime)
    : state_(std::make_shared<State>(runtime)),
      scheduler_(&runtime.Scheduler()),
      worker_(std::make_unique<FileWorker>()) {}

NetAssetLoader::~NetAssetLoader() {
    // Waits for the running read and those still queued, since the worker empties its queue before
    // it stops.
    worker_.reset();
}

// The last "." is searched in the whole URL, so one ending in "a.png?v=1.2" gets a key ending in
// ".2", while CacheFileName ends in ".png". The tail can also contain "/", so use the key only for
// catalogue lookups and never as a file name.
std::string NetAssetLoader::CacheName(const std::string& url) {
    std::string name = host::crypto::Md5Hex(url);
    if (const auto dot = url.rfind('.'); dot != std::string::npos)
        name += url.substr(dot);
    return name;
}

std::string NetAssetLoader::CacheFileName(const std::string& url) {
    std::string name = host::crypto::Md5Hex(url);
    // The last segment of the path: after the authority, before query and fragment.
    std::string_view path = url;
    // Cuts off the host, so that its dots are not taken for an extension; a URL with nothing after
    // the host leaves an empty path and gets the bare MD5.
    if (const auto scheme = path.find("://"); scheme != std::string_view::npos) {
        path.remove_prefix(scheme + 3);
        const auto slash = path.find_first_of("/?#");
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
    }
    // From "/d.v/a.PNG?q=1.z" this leaves "/d.v/a.PNG", the next step "a.PNG", and the name ends
    // in ".png". The dots in the folder and the query play no part.
    path = path.substr(0, path.find_first_of("?#"));
    if (const auto slash = path.rfind('/'); slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    const auto dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return name;
    const std::string_view extension = path.substr(dot + 1);
    // Letting only letters and digits through keeps separators and other special characters out of
    // the file name.
    if (extension.empty() || extension.size() > kMaxExtension ||
        !std::all_of(extension.begin(), extension.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
        return name;
    name += '.';
    for (const char c : extension)
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

std::filesystem::path NetAssetLoader::CacheFolder() {
    return host::Paths::PersistentDataDir() / Nectra::GetSettingsOf<ResSettings>().netResCachePath;
}

void NetAssetLoader::ClearCache() {
    const auto folder = CacheFolder();
    std::error_code ec;
    if (std::filesystem::exists(folder, ec)) {
        std::filesystem::remove_all(folder, ec);
        host::log::Info("Delete {}", folder.string());
    } else {
        host::log::Info("{} not exists", folder.string());
    }
    // The method is static and also works without a loader. An existing one must forget its list,
    // or it would go on treating deleted files as cached; the next lookup then loads the catalogue
    // afresh and creates the folder again.
    if (auto* self = Instance()) {
        self->state_->catalogueLoaded = false;
        self->state_->files.clear();
    }
}

// The first call reads the catalogue from disk and creates the cache folder.
bool NetAssetLoader::IsCached(const std::string& url) {
    return Listed(*state_, url);
}

host::Task<TexturePtr> NetAssetLoader::LoadTexture(std::string url, bool cache) {
    return TextureFromUrl(state_, worker_.get(), scheduler_, std::move(url), cache);
}

// Never uses the network: a URL that is not listed, or whose file is unusable, gives null.
host::Task<TexturePtr> NetAssetLoader::LoadTextureFromCache(std::string url) {
    if (!IsCached(url))
        return Nothing();
    return TextureFromCache(state_, worker_.get(), scheduler_, std::move(url));
}

host::Task<TexturePtr> NetAssetLoader::LoadTexutureFromPath(std::string path) {
    // Local files are read straight from disk; everything else goes to the
    // web client, which takes http and https only.
    if (host::net::SchemeOf(path) == "file")
        return TextureFromFile(worker_.get(), scheduler_, std::move(path));
    return TextureFromNetwork(state_, std::move(path));
}

host::Task<BundlePtr> NetAssetLoader::LoadAssetBundleAsync(std::string url) {
    return BundleFromUrl(state_, worker_.get(), scheduler_, std::move(url));
}

host::Task<BundlePtr> NetAssetLoader::DownloadAssetBundle(std::string url,
                                                          std::function<void(float)> onProgress,
                                                          bool cache) {
    return Download(state_, std::move(url), std::move(onProgress), cache);
}

// Reads and decodes on the calling thread, so it blocks until done, unlike the task-based loads.
// It does not download a replacement for a file it has dropped.
BundlePtr NetAssetLoader::LoadCachedBundle(const std::string& url) {
    if (!IsCached(url))
        return nullptr;
    std::string error;
    auto bytes = ReadFileNow(CacheFile(kAssetBundle, url), error);
    BundlePtr bundle = bytes ? DecodeBundle(*bytes) : nullptr;
    if (!bundle)
        Drop(*state_, kAssetBundle, url, bytes ? "not a bundle" : error);
    return bundle;
}

}  // namespace Tessora::Res
