#pragma once

#include <string_view>

namespace Tessora::Cfg {

// Whether the exporter reads `path` as a table source: a spreadsheet
// (".xlsx", ".xls" or ".xlsm", any case) that is not an office lock file
// ("~$" in its name).
bool IsSpreadsheetSource(std::string_view path);

}  // namespace Tessora::Cfg
