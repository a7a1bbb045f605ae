/*
 * Decides from the path text alone, without touching the disk, whether a file is a spreadsheet to
 * export.
 */
#include "config/SpreadsheetSource.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Tessora::Cfg {

bool IsSpreadsheetSource(std::string_view path) {
    if (path.empty())
        return false;
    // Only the last path part counts, so dots or "~$" in folder names have no effect.
    const size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.find("~$") != std::string_view::npos)
        return false;
    // The last dot decides: "a.xlsx.bak" has the extension ".bak" and is refused.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    std::string extension(name.substr(dot));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".xlsx" || extension == ".xls" || extension == ".xlsm";
}

}  // namespace Tessora::Cfg
