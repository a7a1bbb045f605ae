#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Manager.h"
#include "framework/res/Bundle.h"
#include "framework/res/FileWorker.h"
#include "framework/res/Texture.h"
#include "host/core/Task.h"
#include "host/net/WebClient.h"

namespace host {
class Runtime;
class Scheduler;
}  // namespace host

namespace Tessora::Res {

// Downloads textures and bundles, with an optional disk cache under the
// persistent data folder and a JSON catalogue of what is cached. Cache files
// are read straight from disk on a worker thread; one that cannot be read is
// dropped from the catalogue and, where a URL is known, downloaded again.
class NetAssetLoader : public ManagerBase<NetAssetLoader> {
  public:
    static constexpr const char* kTextures = "Textures";
    static constexpr const char* kAssetBundle = "AssetBundle";
    static constexpr const char* kCatalogue = "catlog.json";

    explicit NetAssetLoader(host::Runtime& runtime);
    ~NetAssetLoader() override;

    // The catalogue key of a URL: its MD5, plus "." and what follows its last
    // "." when it has one.
    static std::string CacheName(const std::string& url);
    // The file a URL is cached in: its MD5, plus the extension of the URL's
    // last path segment when that is 1 to 8 letters or digits (lower-cased).
    // Nothing of the query or the host goes into the name.
    static std::string CacheFileName(const std::string& url);
    static std::filesystem::path CacheFolder();
    static void ClearCache();

    host::Task<TexturePtr> LoadTexture(std::string url, bool cache);
    host::Task<TexturePtr> LoadTextureFromCache(std::string url);
    host::Task<TexturePtr> LoadTexutureFromPath(std::string path);
    host::Task<BundlePtr> LoadAssetBundleAsync(std::string url);
    host::Task<BundlePtr> DownloadAssetBundle(std::string url,
                                              std::function<void(float)> onProgress, bool cache);
    bool IsCached(const std::string& url);
    BundlePtr LoadCachedBundle(const std::string& url);

    // Requests made so far (tests check that cache hits stay off the network).
    size_t NetworkRequestCount() const { return state_->networkRequests; }

    struct State {
        host::net::WebClient client;
        bool catalogueLoaded = false;
        std::vector<std::string> files;
        size_t networkRequests = 0;
        explicit State(host::Runtime& runtime) : client(runtime) {}
    };

  private:
    std::shared_ptr<State> state_;
    host::Scheduler* scheduler_;
    // Last member: joined first, so no job outlives what it reads.
    std::unique_ptr<FileWorker> worker_;
};

}  // namespace Tessora::Res
