#pragma once

// The translated text table: translators edit one CSV file (UTF-8, RFC 4180
// quoting, one row per key, one column per language), and the build turns it
// into the table asset the game reads. The check is strict, because a gap
// shows up as a wrong word on a player's screen, never as an error:
//  - the header is the table's columns in the table's order;
//  - every row has every column, and no cell is empty;
//  - no key is there twice;
//  - every placeholder of the English text ("[ProductName]", "{0}") is in
//    every translation, and no translation has one English lacks.
//
// Header-only so the build tool and its tests share one copy without another
// library target.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace app::tools {

// The text table's columns in the order of its rows (config/CfgTables.h).
inline const std::vector<std::string> kTextTableColumns = {
    "_mKey", "_mType", "_mEn", "_mBr", "_mId", "_mMx", "_mRu", "_mIn",
    "_mPh",  "_mPk",   "_mTh", "_mVn", "_mEg", "_mNg", "_mBd", "_mMy"};
inline constexpr size_t kFirstTextColumn = 2;  // _mEn, whose placeholders all share

struct CsvRecord {
    int line = 0;  // where the record starts, from 1
    std::vector<std::string> cells;
};

// RFC 4180: cells split at commas, records at CRLF or LF; a quoted cell may
// hold commas, line breaks and doubled quotes. A leading byte order mark is
// skipped. Problems are added to `errors` as "line N: ...".
inline std::vector<CsvRecord> ParseCsv(std::string_view text, std::vector<std::string>& errors) {
    std::vector<CsvRecord> records;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    size_t i = 0;
    int line = 1;
    while (i < text.size()) {
        CsvRecord record;
        record.line = line;
        bool endOfRecord = false;
        while (!endOfRecord) {
            std::string cell;
            if (i < text.size() && text[i] == '"') {
                const int opened = line;
                ++i;
                bool closed = false;
                while (i < text.size()) {
                    const char c = text[i++];
                    if (c == '"') {
                        if (i < text.size() && text[i] == '"') {
                            cell.push_back('"');
                            ++i;
                            continue;
                        }
                        closed = true;
                        break;
                    }
                    if (c == '\n')
                        ++line;
                    cell.push_back(c);
                }
                if (!closed) {
                    errors.push_back("line " + std::to_string(opened) +
                                     ": a quoted cell is never closed");
                    return records;
                }
                if (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
                    errors.push_back("line " + std::to_string(line) +
                                     ": text after the closing quote of a cell");
                    while (i < text.size() && text[i] != ',' && text[i] != '\n')
                        ++i;
                }
            } else {
                while (i < text.size() && text[i] != ',' && text[i] != '\n') {
                    if (text[i] == '"') {
                        errors.push_back("line " + std::to_string(line) +
                                         ": a quote inside an unquoted cell (quote the cell and "
                                         "double the quote)");
                    }
                    cell.push_back(text[i++]);
                }
                if (!cell.empty() && cell.back() == '\r')
                    cell.pop_back();
            }
            record.cells.push_back(std::move(cell));
            if (i < text.size() && text[i] == '\r')
                ++i;
            if (i >= text.size() || text[i] == '\n') {
                endOfRecord = true;
                if (i < text.size()) {
                    ++i;
                    ++line;
                }
            } else {
                ++i;  // the comma
            }
        }
        // A blank line between records is no record.
        if (record.cells.size() == 1 && record.cells[0].empty())
            continue;
        records.push_back(std::move(record));
    }
    return records;
}

// "[Name]" and "{digits}" in a text, each once.
inline std::set<std::string> Placeholders(std::string_view text) {
    std::set<std::string> found;
    for (size_t i = 0; i < text.size(); ++i) {
        const char open = text[i];
        if (open != '[' && open != '{')
            continue;
        const char close = open == '[' ? ']' : '}';
        size_t j = i + 1;
        auto fits = [open](char c) {
            return open == '[' ? (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
                               : c >= '0' && c <= '9';
        };
        while (j < text.size() && fits(text[j]))
            ++j;
        if (j > i + 1 && j < text.size() && text[j] == close) {
            found.insert(std::string(text.substr(i, j - i + 1)));
            i = j;
        }
    }
    return found;
}

inline bool IsBlank(std::string_view cell) {
    return cell.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

inline bool IsUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        const size_t length = b < 0x80           ? 1
                              : (b >> 5) == 0x6  ? 2
                              : (b >> 4) == 0xE  ? 3
                              : (b >> 3) == 0x1E ? 4
                                                 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// The checks above over parsed records (the header first). Each problem is
// one line naming the line, the key and the column.
inline std::vector<std::string> CheckTextTable(const std::vector<CsvRecord>& records) {
    std::vector<std::string> errors;
    if (records.empty()) {
        errors.push_back("the table is empty: it needs the header row and at least one text");
        return errors;
    }
    const CsvRecord& header = records.front();
    if (header.cells != kTextTableColumns) {
        std::string expected;
        for (const auto& name : kTextTableColumns)
            expected += (expected.empty() ? "" : ",") + name;
        errors.push_back("line " + std::to_string(header.line) + ": the header must be " +
                         expected);
        return errors;
    }
    if (records.size() == 1)
        errors.push_back("the table has a header and no texts");
    std::set<std::string> keys;
    for (size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& record = records[r];
        const std::string where = "line " + std::to_string(record.line);
        const std::string key = record.cells.empty() ? "" : record.cells.front();
        const std::string named = where + " (key '" + key + "')";
        if (record.cells.size() != kTextTableColumns.size()) {
            errors.push_back(named + ": has " + std::to_string(record.cells.size()) +
                             " cells, the header " + std::to_string(kTextTableColumns.size()));
            continue;
        }
        for (size_t c = 0; c < record.cells.size(); ++c) {
            if (IsBlank(record.cells[c]))
                errors.push_back(named + ": " + kTextTableColumns[c] + " is empty");
            else if (!IsUtf8(record.cells[c]))
                errors.push_back(named + ": " + kTextTableColumns[c] + " is not UTF-8");
        }
        if (!IsBlank(key) && !keys.insert(key).second)
            errors.push_back(named + ": the key is there twice");
        const std::set<std::string> english = Placeholders(record.cells[kFirstTextColumn]);
        for (size_t c = kFirstTextColumn + 1; c < record.cells.size(); ++c) {
            const std::set<std::string> own = Placeholders(record.cells[c]);
            for (const auto& placeholder : english)
                if (!own.contains(placeholder))
                    errors.push_back(named + ": " + kTextTableColumns[c] + " lacks " + placeholder);
            for (const auto& placeholder : own)
                if (!english.contains(placeholder))
                    errors.push_back(named + ": " + kTextTableColumns[c] + " has " + placeholder +
                                     ", which the English text has not");
        }
    }
    return errors;
}

// The table asset: {"_entryList": [{column: text, ...}, ...]} in row order.
inline nlohmann::json TextTableJson(const std::vector<CsvRecord>& records) {
    nlohmann::json rows = nlohmann::json::array();
    for (size_t r = 1; r < records.size(); ++r) {
        nlohmann::json row = nlohmann::json::object();
        for (size_t c = 0; c < kTextTableColumns.size() && c < records[r].cells.size(); ++c)
            row[kTextTableColumns[c]] = records[r].cells[c];
        rows.push_back(std::move(row));
    }
    return {{"_entryList", std::move(rows)}};
}

// The table's language companion: no columns, one empty row per text row.
inline nlohmann::json TextTableCompanionJson(size_t rowCount) {
    return {{"_entryList", nlohmann::json::array_t(rowCount, nlohmann::json::object())}};
}

inline bool WriteWhole(const std::filesystem::path& path, const std::string& text,
                       std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    const std::filesystem::path partial = path.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            error = "cannot write " + partial.string();
            return false;
        }
    }
    std::filesystem::rename(partial, path, ec);
    if (ec) {
        error = "cannot move " + partial.string() + " to " + path.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// Reads the CSV, checks it and writes the table and its companion. On any
// problem nothing is written (and an earlier output is removed, so a build
// never goes on with stale texts); `errors` says why, one line each.
inline bool BuildTextTable(const std::filesystem::path& csv, const std::filesystem::path& table,
                           const std::filesystem::path& companion,
                           std::vector<std::string>& errors) {
    std::ifstream in(csv, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        errors.push_back("cannot read " + csv.string());
    } else {
        const std::vector<CsvRecord> records = ParseCsv(text.str(), errors);
        if (errors.empty()) {
            for (std::string& e : CheckTextTable(records))
                errors.push_back(std::move(e));
        }
        if (errors.empty()) {
            std::string error;
            if (WriteWhole(table, TextTableJson(records).dump(2, ' ', false) + "\n", error) &&
                WriteWhole(companion, TextTableCompanionJson(records.size() - 1).dump(2) + "\n",
                           error))
                return true;
            errors.push_back(error);
        }
    }
    std::error_code ec;
    std::filesystem::remove(table, ec);
    std::filesystem::remove(companion, ec);
    return false;
}

}  // namespace app::tools
