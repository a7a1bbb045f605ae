#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tessora {

// Base of the framework settings assets. Each is a JSON file in the built-in
// resources at "Nectra/Settings/<TypeName>.json"; members present replace the
// defaults, absent ones keep them.
class SettingsBase {
  public:
    virtual ~SettingsBase() = default;

    virtual std::string TypeName() const = 0;
    virtual std::string DisplayName() const { return TypeName(); }
    virtual int SortOrder() const { return 100; }
    virtual int Group() const { return 1; }

    // Reads the members it knows from the asset's JSON object.
    virtual void Read(const nlohmann::json& json) = 0;

    bool operator<(const SettingsBase& other) const { return SortOrder() < other.SortOrder(); }

    // "Nectra/Settings/" + type name, the resource path of a settings asset.
    static std::string AssetPath(std::string_view typeName);
    // Fills `settings` from its asset under `resourcesRoot`; a missing asset
    // leaves the defaults, a malformed one logs a warning and leaves them too.
    static bool LoadInto(SettingsBase& settings, const std::filesystem::path& resourcesRoot);

    template <class T>
    static std::unique_ptr<T> Load(const std::filesystem::path& resourcesRoot) {
        auto settings = std::make_unique<T>();
        LoadInto(*settings, resourcesRoot);
        return settings;
    }
    // From the configured built-in resources root.
    template <class T>
    static std::unique_ptr<T> Load();

  protected:
    // Overwrites `out` with json[key] when present and of a fitting type.
    template <class V>
    static void ReadField(const nlohmann::json& json, const char* key, V& out) {
        auto it = json.find(key);
        if (it == json.end() || it->is_null())
            return;
        try {
            out = it->get<V>();
        } catch (const nlohmann::json::exception&) {
            ReportBadField(key);
        }
    }
    static void ReportBadField(const char* key);
};

std::filesystem::path BuiltInResourcesRoot();

template <class T>
std::unique_ptr<T> SettingsBase::Load() {
    return Load<T>(BuiltInResourcesRoot());
}

// Settings of the build tooling; the runtime reads none of its fields.
class NectraSettings : public SettingsBase {
  public:
    std::string TypeName() const override { return "NectraSettings"; }
    std::string DisplayName() const override { return "主要设置"; }
    int SortOrder() const override { return -1; }
    int Group() const override { return 0; }
    void Read(const nlohmann::json& json) override;

    std::string resManager = "Nectra.Res.ResManager";
    std::vector<std::string> otherManagers;
    bool hotFix = false;
    std::vector<std::string> customerDefineSymbols;
};

}  // namespace Tessora
