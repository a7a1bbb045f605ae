// Config tables: the first byte picks the table (or a language companion),
// the rest is its JSON asset.
#include <nlohmann/json.hpp>

#include <memory>

#include "FuzzTarget.h"
#include "config/CfgTables.h"

namespace {
// Takes a table through its life in the order it needs: rows first, then AfterLoad, then lookups
// by index. An index without an entry is skipped.
template <class Table>
void ReadTable(const nlohmann::json& document) {
    Table table;
    table.ReadRows(document, "fuzz");
    table.AfterLoad();
    for (int i = 0; i < table.Count(); ++i)
        if (const auto* row = table.GetEntry(i))
            (void)row->GetKey();
}
}  // namespace

PARKLANE_FUZZ_TARGET(config_table) {
    if (size == 0)
        return 0;
    // The last argument turns exceptions off, so bad JSON comes back as a discarded value. A
    // one-byte input leaves an empty text and ends here too.
    const auto json = nlohmann::json::parse(fuzzing::Text(data + 1, size - 1), nullptr, false);
    if (json.is_discarded())
        return 0;
    using namespace Tessora::Cfg;
    // The remainder spreads any byte over nine tables and the companion: 23 gives 3, FlyGiftCfg,
    // and 19 gives 9, the default. Renumbering the cases changes what saved inputs test.
    switch (data[0] % 10) {
        case 0:
            ReadTable<I18NCfg>(json);
            break;
        case 1:
            ReadTable<TxMultilingualCfg>(json);
            break;
        case 2:
            ReadTable<BoxCfg>(json);
            break;
        case 3:
            ReadTable<FlyGiftCfg>(json);
            break;
        case 4:
            ReadTable<TurnplateCfg>(json);
            break;
        case 5:
            ReadTable<TixianCfg>(json);
            break;
        case 6:
            ReadTable<WithdrawCfg>(json);
            break;
        case 7:
            ReadTable<ItemPayCfg>(json);
            break;
        case 8:
            ReadTable<GoodsItemCfg>(json);
            break;
        default: {
            LocalizationCfgBase companion;
            if (companion.Read(json))
                companion.AfterLoad();
        }
    }
    return 0;
}
