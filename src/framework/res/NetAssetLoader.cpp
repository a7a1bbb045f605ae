#include "framework/res/NetAssetLoader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "framework/core/Nectra.h"
#include "framework/data/DataBase.h"
#include "framework/res/ResSettings.h"
#include "host/core/Await.h"
#include "host/core/Log.h"
#include "host/crypto/Crypto.h"
#include "host/device/Paths.h"

namespace Tessora::Res {

namespace {

using State = NetAssetLoader::State;

void LoadCatalogue(State& state) {
    if (state.catalogueLoaded)
        return;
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
        host::log::Error("{} cannot be read: {}", NetAssetLoader::kCatalogue, e.what());
        state.files.clear();
    }
}

void Store(State& state, const char* subfolder, const std::string& name,
           const std::vector<uint8_t>& bytes) {
    try {
        LoadCatalogue(state);
        const auto folder = NetAssetLoader::CacheFolder();
        std::filesystem::create_directories(folder / subfolder);
        Data::WriteFileAtomically(folder / subfolder / name,
                                  std::string(bytes.begin(), bytes.end()));
        // Listed once, however often it is stored again.
        if (std::find(state.files.begin(), state.files.end(), name) == state.files.end())
            state.files.push_back(name);
        Data::WriteFileAtomically(folder / NetAssetLoader::kCatalogue,
                                  nlohmann::json{{"files", state.files}}.dump());
    } catch (const std::exception& e) {
        host::log::Error("{}", e.what());
    }
}

std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

host::Task<TexturePtr> TextureFromPath(std::shared_ptr<State> state, std::string path) {
    ++state->networkRequests;
    host::net::Request request;
    request.url = path;
    auto response = co_await state->client.Send(std::move(request));
    if (!response.Ok()) {
        host::log::Error("Get HttpError {} url = {}", response.error, path);
        co_return nullptr;
    }
    auto texture = Texture::Decode(Bytes(response.body));
    if (!texture) {
        host::log::Error("Get HttpError {} url = {}", "not an image", path);
        co_return nullptr;
    }
    co_return std::make_shared<const Texture>(std::move(*texture));
}

std::string FileUrl(const std::filesystem::path& file) {
    return "file://" + file.string();
}

host::Task<TexturePtr> TextureFromUrl(std::shared_ptr<State> state, std::string url, bool cache) {
    const std::string name = NetAssetLoader::CacheName(url);
    LoadCatalogue(*state);
    if (cache && std::find(state->files.begin(), state->files.end(), name) != state->files.end()) {
        auto cached = co_await TextureFromPath(
            state, FileUrl(NetAssetLoader::CacheFolder() / NetAssetLoader::kTextures / name));
        co_return cached;
    }
    auto texture = co_await TextureFromPath(state, url);
    if (cache && texture) {
        const auto jpeg = texture->EncodeJpeg();
        if (jpeg.empty())
            host::log::Error("cannot encode {} as JPEG", url);
        else
            Store(*state, NetAssetLoader::kTextures, name, jpeg);
    }
    co_return texture;
}

host::Task<BundlePtr> Download(std::shared_ptr<State> state, std::string url,
                               std::function<void(float)> onProgress, bool cache) {
    ++state->networkRequests;
    host::net::Request request;
    request.url = url;
    auto transfer = state->client.Start(std::move(request));
    while (!transfer->Done()) {
        if (onProgress)
            onProgress(transfer->Progress());
        co_await host::NextFrame();
    }
    if (onProgress)
        onProgress(transfer->Progress());
    const auto& response = transfer->Result();
    if (!response.Ok()) {
        host::log::Error("Get HttpError {} url = {}", response.error, url);
        co_return nullptr;
    }
    const auto bytes = Bytes(response.body);
    auto bundle = Bundle::Decode(bytes);
    if (!bundle) {
        host::log::Error("{} is not a bundle", url);
        co_return nullptr;
    }
    if (cache)
        Store(*state, NetAssetLoader::kAssetBundle, NetAssetLoader::CacheName(url), bytes);
    co_return std::make_shared<const Bundle>(std::move(*bundle));
}

host::Task<BundlePtr> CachedBundle(std::shared_ptr<State> state, std::string url) {
    const auto file = NetAssetLoader::CacheFolder() / NetAssetLoader::kAssetBundle /
                      NetAssetLoader::CacheName(url);
    host::net::Request request;
    request.url = FileUrl(file);
    auto response = co_await state->client.Send(std::move(request));
    if (!response.Ok()) {
        host::log::Error("{}: {}", file.string(), response.error);
        co_return nullptr;
    }
    auto bundle = Bundle::Decode(Bytes(response.body));
    if (!bundle) {
        host::log::Error("{} is not a bundle", file.string());
        co_return nullptr;
    }
    co_return std::make_shared<const Bundle>(std::move(*bundle));
}

host::Task<TexturePtr> Nothing() {
    co_return nullptr;
}

}  // namespace

NetAssetLoader::NetAssetLoader(host::Runtime& runtime) : state_(std::make_shared<State>(runtime)) {}

std::string NetAssetLoader::CacheName(const std::string& url) {
    std::string name = host::crypto::Md5Hex(url);
    if (const auto dot = url.rfind('.'); dot != std::string::npos)
        name += url.substr(dot);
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
    if (auto* self = Instance()) {
        self->state_->catalogueLoaded = false;
        self->state_->files.clear();
    }
}

bool NetAssetLoader::IsCached(const std::string& url) {
    LoadCatalogue(*state_);
    const auto name = CacheName(url);
    return std::find(state_->files.begin(), state_->files.end(), name) != state_->files.end();
}

host::Task<TexturePtr> NetAssetLoader::LoadTexture(std::string url, bool cache) {
    return TextureFromUrl(state_, std::move(url), cache);
}

host::Task<TexturePtr> NetAssetLoader::LoadTextureFromCache(std::string url) {
    if (!IsCached(url))
        return Nothing();
    return TextureFromPath(state_, FileUrl(CacheFolder() / kTextures / CacheName(url)));
}

host::Task<TexturePtr> NetAssetLoader::LoadTexutureFromPath(std::string path) {
    return TextureFromPath(state_, std::move(path));
}

host::Task<BundlePtr> NetAssetLoader::LoadAssetBundleAsync(std::string url) {
    if (IsCached(url))
        return CachedBundle(state_, std::move(url));
    return Download(state_, std::move(url), nullptr, true);
}

host::Task<BundlePtr> NetAssetLoader::DownloadAssetBundle(std::string url,
                                                          std::function<void(float)> onProgress,
                                                          bool cache) {
    return Download(state_, std::move(url), std::move(onProgress), cache);
}

BundlePtr NetAssetLoader::LoadCachedBundle(const std::string& url) {
    if (!IsCached(url))
        return nullptr;
    std::ifstream in(CacheFolder() / kAssetBundle / CacheName(url), std::ios::binary);
    if (!in)
        return nullptr;
    std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    auto bundle = Bundle::Decode(bytes);
    if (!bundle)
        return nullptr;
    return std::make_shared<const Bundle>(std::move(*bundle));
}

}  // namespace Tessora::Res
