/*
 * Locates a settings object's JSON asset by its type name and overlays the file's values on the
 * defaults already in the object. LoadInto does the file work and hands the parsed object to the
 * virtual Read, whose ReadField calls report a misfit through ReportBadField and carry on.
 */
#include "framework/core/SettingsBase.h"

#include <fstream>

#include "host/core/Log.h"
#include "host/device/Paths.h"

namespace Tessora {

std::string SettingsBase::AssetPath(std::string_view typeName) {
    return "Nectra/Settings/" + std::string(typeName);
}

std::filesystem::path BuiltInResourcesRoot() {
    return host::Paths::ResourcesRoot();
}

void SettingsBase::ReportBadField(const char* key) {
    host::log::Warning("settings field '{}' has the wrong type; its default is kept", key);
}

// True means that Read ran to its end, not that every field was taken: one of the wrong type is
// only logged.
bool SettingsBase::LoadInto(SettingsBase& settings, const std::filesystem::path& resourcesRoot) {
    const auto file = resourcesRoot / (AssetPath(settings.TypeName()) + ".json");
    std::ifstream in(file);
    if (!in)
        return false;  // no asset: the defaults are the settings
    try {
        const auto json = nlohmann::json::parse(in);
        // Valid JSON such as [1] parses without an error, so the shape needs its own check.
        if (!json.is_object()) {
            host::log::Warning("{} is not a JSON object; defaults kept", file.string());
            return false;
        }
        settings.Read(json);
        return true;
    } catch (const std::exception& e) {
        host::log::Warning("{} cannot be read ({}); defaults kept", file.string(), e.what());
        return false;
    }
}

void NectraSettings::Read(const nlohmann::json& json) {
    ReadField(json, "resManager", resManager);
    ReadField(json, "otherManagers", otherManagers);
    ReadField(json, "hotFix", hotFix);
    ReadField(json, "customerDefineSymbols", customerDefineSymbols);
}

}  // namespace Tessora
