#include "config/LanguageDataLoader.h"

#include <exception>
#include <stdexcept>

#include "config/CfgManager.h"
#include "config/CfgTables.h"
#include "config/I18NManager.h"
#include "host/core/Log.h"

namespace Tessora::Cfg {

namespace {

// Puts the loading count back when the walk ends, by return or by error, so
// UpdateLanguage never waits for a fill that is over.
class LoadingScope {
  public:
    LoadingScope() { I18NManager::SetLoadingCount(I18NManager::LoadingCount() + 1); }
    ~LoadingScope() { I18NManager::SetLoadingCount(I18NManager::LoadingCount() - 1); }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;
};

void ReportRow(const std::string& key, size_t index, const char* what) {
    host::log::Error("I18N error:{} (row {}: {}); the row is skipped, the others still load", key,
                     index, what);
}

}  // namespace

void LanguageDataLoader::InitLanguageData() {
    const auto table = GetCfg<I18NCfg>();
    if (!table)
        return;  // the config manager has said why; every lookup shows its key
    Fill(*table, I18NManager::Current(),
         [](const std::string& key, const std::string& text) { I18NManager::Set(key, text); });
}

size_t LanguageDataLoader::Fill(const I18NCfg& table, LanguageType language, const Setter& set) {
    const LoadingScope loading;
    size_t done = 0;
    const auto& rows = table.GetEntryList();
    for (size_t index = 0; index < rows.size(); ++index) {
        const I18NCfgEntry* row = rows[index].get();
        const std::string key = row ? row->_mKey : std::string();
        try {
            if (!row)
                throw std::invalid_argument("the row holds no data");
            set(row->_mKey, TextColumnOf(*row, language));
            ++done;
        } catch (const std::exception& e) {
            ReportRow(key, index, e.what());
        } catch (...) {
            ReportRow(key, index, "an unknown error");
        }
    }
    return done;
}

}  // namespace Tessora::Cfg
