#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/CfgBase.h"
#include "config/CfgSettings.h"
#include "config/ReactiveProperty.h"
#include "config/SystemLanguage.h"
#include "framework/core/Manager.h"
#include "host/core/Subscription.h"

namespace Tessora::Cfg {

// The config manager: loads each table on first request from
// cfgAssetsLoadPath + "/" + its type name, keeps it by name, and tells every
// loaded table the system language when it is loaded and on every change.
class CfgManager : public ManagerBase<CfgManager> {
  public:
    CfgManager();
    ~CfgManager() override;

    // Has the framework facade create the config manager at start-up, in
    // its place after the event hub.
    static void RegisterWithFacade();

    // The cached table T, or T loaded now; none when its asset is missing or
    // the cache holds another type under T's name.
    template <class T>
    std::shared_ptr<T> GetCfg() {
        const std::string name(T::kTypeName);
        if (auto cached = Find(name))
            return std::dynamic_pointer_cast<T>(cached);
        auto table = std::make_shared<T>();
        if (!Load(name, table))
            return nullptr;
        return table;
    }

    // Forgets every cached table; the next request loads it again. Tables
    // already handed out stay valid for their holders.
    void Clear();
    size_t CachedCount() const { return cache_.size(); }

    // Read, subscribe, replace.
    ReactiveProperty<SystemLanguage>& CurSystemLanguage() { return curSystemLanguage_; }
    const CfgSettings& Settings() const { return *settings_; }

  private:
    std::shared_ptr<CfgBase> Find(const std::string& name) const;
    // Reads the asset into `table`, caches it and tells it the language;
    // false when the asset is missing.
    bool Load(const std::string& name, const std::shared_ptr<CfgBase>& table);
    void OnLanguageChanged(SystemLanguage language);

    std::unique_ptr<CfgSettings> settings_;
    // In load order, which is the order tables hear of a new language.
    std::vector<std::pair<std::string, std::shared_ptr<CfgBase>>> cache_;
    ReactiveProperty<SystemLanguage> curSystemLanguage_{SystemLanguage::English};
    host::Subscription languageSubscription_;
};

namespace detail {
void ReportNoCfgManager(std::string_view table);
}

// The table T through the running config manager; none (with a log line)
// when there is none.
template <class T>
std::shared_ptr<T> GetCfg() {
    auto* manager = CfgManager::Instance();
    if (!manager) {
        detail::ReportNoCfgManager(T::kTypeName);
        return nullptr;
    }
    return manager->GetCfg<T>();
}

}  // namespace Tessora::Cfg
