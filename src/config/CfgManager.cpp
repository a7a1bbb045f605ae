/*
 * Loads config tables from JSON assets on demand, caches them by name and passes the system
 * language on to them. The GetCfg template in the header asks Find first and falls back to Load,
 * which reads the table, caches it and tells it the language. A change of curSystemLanguage_ comes
 * back through the constructor's subscription and reaches every cached table.
 */
#include "config/CfgManager.h"

#include "config/CfgAssets.h"
#include "framework/core/Nectra.h"
#include "host/core/Log.h"

namespace Tessora::Cfg {

void detail::ReportNoCfgManager(std::string_view table) {
    host::log::Error("config table {} requested with no config manager running; none given", table);
}

CfgManager::CfgManager() : settings_(SettingsBase::Load<CfgSettings>()) {
    // The callback holds this. languageSubscription_ is declared last in the class, so it is
    // destroyed before the property and the cache.
    languageSubscription_ = curSystemLanguage_.Subscribe(
        [this](const SystemLanguage& language) { OnLanguageChanged(language); });
}

CfgManager::~CfgManager() = default;

void CfgManager::RegisterWithFacade() {
    Nectra::SetConfigManagerFactory(
        [](host::Runtime&) -> std::unique_ptr<Manager> { return std::make_unique<CfgManager>(); });
}

void CfgManager::Clear() {
    cache_.clear();
}

std::shared_ptr<CfgBase> CfgManager::Find(const std::string& name) const {
    for (const auto& [cachedName, table] : cache_)
        if (cachedName == name)
            return table;
    return nullptr;
}

bool CfgManager::Load(const std::string& name, const std::shared_ptr<CfgBase>& table) {
    const std::string path = settings_->cfgAssetsLoadPath + "/" + name;
    const auto asset = detail::LoadCfgAsset(path);
    if (!asset) {
        host::log::Error("No Language Cfg Asset of {} (nothing at {}); the caller gets no table",
                         name, path);
        return false;
    }
    try {
        table->ReadRows(nlohmann::json::parse(asset->Text()), path);
    } catch (const nlohmann::json::exception& e) {
        // A parse error does not end the load: the table is still cached and handed out, and its
        // asset is not read again until after Clear().
        host::log::Error("config table {} at {} is not JSON ({}); the table stays empty", name,
                         path, e.what());
    }
    table->SetAssetsLoadPath(settings_->cfgAssetsLoadPath);
    table->AfterLoad();
    // Cached before the language hook runs, so a hook that asks for this same table finds it
    // instead of starting another load.
    cache_.emplace_back(name, table);
    table->OnLanguageChanged(curSystemLanguage_.Value());
    return true;
}

void CfgManager::OnLanguageChanged(SystemLanguage language) {
    // A copy: a hook may load a table, which would grow the cache.
    const auto tables = cache_;
    for (const auto& [name, table] : tables)
        table->OnLanguageChanged(language);
}

}  // namespace Tessora::Cfg
