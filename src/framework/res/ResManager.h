#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/ArgList.h"
#include "framework/core/Manager.h"
#include "framework/res/Bundle.h"
#include "framework/res/FileWorker.h"
#include "host/core/Task.h"

namespace host {
class Runtime;
struct TemplateData;
}  // namespace host

namespace Tessora::Res {

enum class PlayMode { EditorSimulate = 0, Offline = 1, Host = 2 };

// How a typed load turns an asset into T. The default asks T::FromAsset.
template <class T>
struct AssetConverter {
    static std::shared_ptr<const T> Convert(const Asset& asset) { return T::FromAsset(asset); }
};
template <>
struct AssetConverter<Asset> {
    static std::shared_ptr<const Asset> Convert(const Asset& asset) {
        return std::make_shared<Asset>(asset);
    }
};
// Templates are parsed into the current runtime's template library.
template <>
struct AssetConverter<host::TemplateData> {
    static std::shared_ptr<const host::TemplateData> Convert(const Asset& asset);
};

// Loads assets by path: synchronously from the built-in resources, and
// asynchronously from the asset package, whose bundle files are read on a
// worker thread and handed back to the main thread by the scheduler.
class ResManager : public ManagerBase<ResManager> {
  public:
    static constexpr const char* kDefaultPackage = "DefaultPackage";

    explicit ResManager(host::Runtime& runtime);
    ~ResManager() override;

    // Where the package's bundle files and manifest are (build tree by default).
    void SetPackageRoot(std::filesystem::path root);
    const std::filesystem::path& PackageRoot() const { return packageRoot_; }

    PlayMode playMode = PlayMode::Offline;
    std::string packageName = kDefaultPackage;
    bool IsReady() const;

    virtual host::Task<void> InitAsync();

    // Built-in resources: "Nectra/Settings/PageSettings" finds the file with
    // that stem (any extension), or the exact file.
    virtual AssetPtr Load(const std::string& path);
    template <class T>
    std::shared_ptr<const T> Load(const std::string& path) {
        AssetPtr a = Load(path);
        return a ? ConvertOrNull<T>(*a) : nullptr;
    }
    virtual std::vector<AssetPtr> LoadAll(const std::string& path);
    template <class T>
    std::vector<std::shared_ptr<const T>> LoadAll(const std::string& path) {
        std::vector<std::shared_ptr<const T>> out;
        for (const auto& a : LoadAll(path))
            if (auto t = ConvertOrNull<T>(*a))
                out.push_back(std::move(t));
        return out;
    }

    // Asset package.
    virtual host::Task<AssetPtr> LoadAsync(std::string path);
    template <class T>
    host::Task<std::shared_ptr<const T>> LoadAsync(std::string path) {
        return ConvertTask<T>(LoadAsync(std::move(path)));
    }
    virtual host::Task<std::vector<AssetPtr>> LoadManyAsync(
        std::vector<std::string> paths,
        std::function<void(const std::vector<AssetPtr>&)> onDone = {});

    // Accepts a path and unloads nothing (the package keeps its bundles).
    virtual void Release(const Arg& path);

    // The package state shared with running loads (they outlive no one).
    struct Package;

  private:
    template <class T>
    static std::shared_ptr<const T> ConvertOrNull(const Asset& asset) {
        try {
            return AssetConverter<T>::Convert(asset);
        } catch (const std::exception& e) {
            ReportConversion(asset.path, e.what());
            return nullptr;
        }
    }
    template <class T>
    static host::Task<std::shared_ptr<const T>> ConvertTask(host::Task<AssetPtr> load) {
        AssetPtr a = co_await load;
        if (!a)
            co_return nullptr;
        co_return ConvertOrNull<T>(*a);
    }
    static void ReportConversion(const std::string& path, const std::string& what);

    host::Runtime& runtime_;
    std::filesystem::path packageRoot_;
    std::shared_ptr<Package> package_;
    // Last member: joined first, so no job outlives what it reads.
    std::unique_ptr<FileWorker> worker_;
};

}  // namespace Tessora::Res
