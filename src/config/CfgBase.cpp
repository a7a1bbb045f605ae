/*
 * Loads config assets, words the log lines of the table reader, and reads the per-language
 * companion of a table. A language change reaches LoadLanguageCompanion through
 * CfgTable::OnLanguageChanged; it builds the companion's path, parses the asset and walks its
 * rows. The companion is a local object dropped at the end, so a failure at any step leaves the
 * table as it was.
 */
#include "config/CfgBase.h"

#include "config/CfgAssets.h"
#include "framework/res/ResManager.h"
#include "host/core/Log.h"

namespace Tessora::Cfg {

namespace detail {

Res::AssetPtr LoadCfgAsset(const std::string& path) {
    auto* resources = Res::ResManager::Instance();
    if (!resources) {
        host::log::Error("config asset {} cannot be loaded: no resource manager is running", path);
        return nullptr;
    }
    return resources->Load(path);
}

void ReportNotAnObject(const std::string& source) {
    host::log::Error("config table {} is not a JSON object; the table stays empty", source);
}
void ReportNoRows(const std::string& source) {
    host::log::Error("config table {} has no \"_entryList\" array; the table stays empty", source);
}
// The index is the position in the asset, not in the table. If row 2 is left out, asset row 3
// becomes table entry 2.
void ReportBadRow(const std::string& source, size_t index) {
    host::log::Error("config table {}: row {} is not an object; the row is left out", source,
                     index);
}
void ReportBadCell(const std::string& source, size_t index, const std::string& column) {
    host::log::Warning("config table {}: row {} column {} has the wrong type; its default is kept",
                       source, index, column);
}
// ReadRows gathers each unknown name once across all rows, so a table gives one such line per
// read.
void ReportUnknownColumns(const std::string& source, const std::vector<std::string>& names) {
    std::string list;
    for (const auto& name : names)
        list += (list.empty() ? "" : ", ") + name;
    host::log::Warning("config table {} has columns the table does not know ({}); they are ignored",
                       source, list);
}
// The null row still counts, so later rows keep the index they were added at.
void ReportWrongRowType(std::string_view table) {
    host::log::Warning("AddEntry on {}: the row is of another table; a null row is appended",
                       table);
}

}  // namespace detail

bool LocalizationCfgBase::Read(const nlohmann::json& document) {
    if (!document.is_object())
        return false;
    auto rows = document.find("_entryList");
    if (rows == document.end())
        return true;  // a companion with no rows
    if (!rows->is_array())
        return false;
    // Only the number of elements matters: each yields an empty row, whatever it contains. Rows
    // are appended, so reading twice into one object would add them up.
    for (size_t index = 0; index < rows->size(); ++index)
        _entryList.push_back(std::make_unique<LocalizationCfgEntry>());
    return true;
}

void LocalizationCfgBase::AfterLoad() {
    for (const auto& entry : _entryList)
        entry->AfterLoad();
}

void CfgBase::LoadLanguageCompanion(SystemLanguage language, size_t rowCount) const {
    // The type name and language name are joined by an underscore under the table's load path
    // prefix.
    const std::string name = std::string(TypeName()) + "_" + std::string(LanguageName(language));
    const std::string path = assetsLoadPath_ + "/" + name;
    const auto asset = detail::LoadCfgAsset(path);
    LocalizationCfgBase companion;
    bool read = false;
    if (asset) {
        try {
            read = companion.Read(nlohmann::json::parse(asset->Text()));
        } catch (const nlohmann::json::exception& e) {
            host::log::Error(
                "Load LocalCfg Asset Error {}: {} is not JSON ({}); the table keeps "
                "its rows",
                name, path, e.what());
            // Returning here keeps the general error below from being logged as well; that one
            // covers a missing asset and a document of the wrong shape.
            return;
        }
    }
    if (!read) {
        host::log::Error("Load LocalCfg Asset Error {}", name);
        return;
    }
    // The counts may differ: with 5 table rows and 3 companion rows, GetEntry gives null for
    // indexes 3 and 4.
    companion.AfterLoad();
    // The rows take nothing from their companions.
    for (size_t index = 0; index < rowCount; ++index)
        (void)companion.GetEntry(index);
}

}  // namespace Tessora::Cfg
