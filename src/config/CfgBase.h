#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "config/SystemLanguage.h"

namespace Tessora::Cfg {

// A cell of a config table, as the columns hold them.
using CfgValue = std::variant<int, float, std::string, std::vector<int>>;

// One row of a config table.
class EERowData {
  public:
    virtual ~EERowData() = default;
    // Runs once the table the row belongs to has been read.
    virtual void AfterLoad() {}
    // The value of the row's key column; none when the row type has no key.
    virtual std::optional<CfgValue> GetKey() const { return std::nullopt; }
};

// One column of a row type: its serialized name, the comment the exporter
// shows for it, whether it is the key, and how a cell is read and read back.
template <class Entry>
struct Column {
    std::string name;
    std::string comment;
    bool key = false;
    // False when the cell has the wrong type (the field keeps its default).
    std::function<bool(const nlohmann::json&, Entry&)> read;
    std::function<CfgValue(const Entry&)> value;
};

enum class ColumnRole { Plain, Key };

namespace detail {
// Whether a cell holds a V as it is: no number from a flag, no whole number
// from a fraction, none out of the int range.
inline bool IntFits(const nlohmann::json& cell) {
    if (cell.is_number_unsigned())
        return cell.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
    if (!cell.is_number_integer())
        return false;
    const auto value = cell.get<int64_t>();
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}
template <class V>
bool CellFits(const nlohmann::json& cell) {
    if constexpr (std::is_same_v<V, int>) {
        return IntFits(cell);
    } else if constexpr (std::is_same_v<V, float>) {
        return cell.is_number();
    } else if constexpr (std::is_same_v<V, std::string>) {
        return cell.is_string();
    } else {
        static_assert(std::is_same_v<V, std::vector<int>>,
                      "a column holds int, float, text or int list");
        return cell.is_array() && std::all_of(cell.begin(), cell.end(), IntFits);
    }
}
}  // namespace detail

template <class Entry, class V, class Owner>
Column<Entry> MakeColumn(std::string name, V Owner::*ownerField, std::string comment,
                         ColumnRole role = ColumnRole::Plain) {
    V Entry::*field = ownerField;
    Column<Entry> column;
    column.name = std::move(name);
    column.comment = std::move(comment);
    column.key = role == ColumnRole::Key;
    column.read = [field](const nlohmann::json& cell, Entry& entry) {
        if (!detail::CellFits<V>(cell))
            return false;
        entry.*field = cell.get<V>();
        return true;
    };
    column.value = [field](const Entry& entry) { return CfgValue(entry.*field); };
    return column;
}

// Rows whose columns are described by Self::Columns().
template <class Self>
class Row : public EERowData {
  public:
    std::optional<CfgValue> GetKey() const override {
        for (const auto& column : Self::Columns())
            if (column.key)
                return column.value(static_cast<const Self&>(*this));
        return std::nullopt;
    }
};

// The comment of the column `field` of row type Entry; none when the type
// has no such column or the column has no comment.
template <class Entry>
std::optional<std::string> GetColumnComment(std::string_view field) {
    for (const auto& column : Entry::Columns())
        if (column.name == field)
            return column.comment.empty() ? std::nullopt : std::optional(column.comment);
    return std::nullopt;
}

// Base of the data assets the config tables are read from.
class CfgResObj {
  public:
    virtual ~CfgResObj() = default;
    virtual void AfterLoad() {}
};

// A config table: read from its asset, then told the language on load and
// on every change of the system language.
class CfgBase : public CfgResObj {
  public:
    virtual std::string_view TypeName() const = 0;
    virtual void OnLanguageChanged(SystemLanguage language) = 0;
    // Fills the rows from the asset's JSON; `source` names it in log lines.
    // Cells and rows that do not fit are logged and left out or defaulted.
    virtual void ReadRows(const nlohmann::json& document, const std::string& source) = 0;

    // The load path prefix the table's companions are found under.
    void SetAssetsLoadPath(std::string prefix) { assetsLoadPath_ = std::move(prefix); }
    const std::string& AssetsLoadPath() const { return assetsLoadPath_; }

  protected:
    // Loads and reads the companion of this table for `language` and visits
    // its rows; a missing or broken companion is logged and nothing else.
    void LoadLanguageCompanion(SystemLanguage language, size_t rowCount) const;

  private:
    std::string assetsLoadPath_ = "Nectra/Cfgs";
};

// A row of a per-language companion; it has no columns of its own.
class LocalizationCfgEntry : public EERowData {};

// The per-language companion asset of a table.
class LocalizationCfgBase : public CfgResObj {
  public:
    // Reads "_entryList" (one object per row); false when the document is not
    // a companion asset.
    bool Read(const nlohmann::json& document);
    void AfterLoad() override;
    size_t Count() const { return _entryList.size(); }
    // The companion row at `index`; none past the end.
    const LocalizationCfgEntry* GetEntry(size_t index) const {
        return index < _entryList.size() ? _entryList[index].get() : nullptr;
    }

  private:
    std::vector<std::unique_ptr<LocalizationCfgEntry>> _entryList;
};

// The companion type of table Table (one per table, no columns).
template <class Table>
class CfgLocalBase : public LocalizationCfgBase {};

namespace detail {
// Log lines of the row reader, kept out of the template.
void ReportNotAnObject(const std::string& source);
void ReportNoRows(const std::string& source);
void ReportBadRow(const std::string& source, size_t index);
void ReportBadCell(const std::string& source, size_t index, const std::string& column);
void ReportUnknownColumns(const std::string& source, const std::vector<std::string>& names);
void ReportWrongRowType(std::string_view table);
}  // namespace detail

// A table of rows of type Entry. Self is the table type, with its type name
// in Self::kTypeName.
template <class Self, class Entry>
class CfgTable : public CfgBase {
  public:
    using EntryType = Entry;

    std::string_view TypeName() const override { return Self::kTypeName; }

    // The rows in asset order. A row added with the wrong type is null.
    const std::vector<std::shared_ptr<Entry>>& GetEntryList() const { return _entryList; }
    int Count() const { return static_cast<int>(_entryList.size()); }
    // The row at `index`; none when out of range.
    const Entry* GetEntry(int index) const {
        if (index < 0 || index >= Count())
            return nullptr;
        return _entryList[static_cast<size_t>(index)].get();
    }
    // Appends `row` when it is an Entry, else a null row.
    void AddEntry(std::shared_ptr<EERowData> row) {
        auto entry = std::dynamic_pointer_cast<Entry>(row);
        if (row && !entry)
            detail::ReportWrongRowType(Self::kTypeName);
        _entryList.push_back(std::move(entry));
    }

    void AfterLoad() override {
        for (const auto& entry : _entryList)
            if (entry)
                entry->AfterLoad();
    }

    void OnLanguageChanged(SystemLanguage language) override {
        LoadLanguageCompanion(language, _entryList.size());
    }

    void ReadRows(const nlohmann::json& document, const std::string& source) override {
        if (!document.is_object()) {
            detail::ReportNotAnObject(source);
            return;
        }
        auto rows = document.find("_entryList");
        if (rows == document.end() || !rows->is_array()) {
            detail::ReportNoRows(source);
            return;
        }
        std::vector<std::string> unknown;
        for (size_t index = 0; index < rows->size(); ++index) {
            const auto& cells = (*rows)[index];
            if (!cells.is_object()) {
                detail::ReportBadRow(source, index);
                continue;
            }
            auto entry = std::make_shared<Entry>();
            for (const auto& column : Entry::Columns()) {
                auto cell = cells.find(column.name);
                if (cell == cells.end() || cell->is_null())
                    continue;
                if (!column.read(*cell, *entry))
                    detail::ReportBadCell(source, index, column.name);
            }
            for (const auto& [name, cell] : cells.items())
                if (!HasColumn(name) &&
                    std::find(unknown.begin(), unknown.end(), name) == unknown.end())
                    unknown.push_back(name);
            _entryList.push_back(std::move(entry));
        }
        if (!unknown.empty())
            detail::ReportUnknownColumns(source, unknown);
    }

  private:
    static bool HasColumn(const std::string& name) {
        for (const auto& column : Entry::Columns())
            if (column.name == name)
                return true;
        return false;
    }

    std::vector<std::shared_ptr<Entry>> _entryList;
};

}  // namespace Tessora::Cfg
