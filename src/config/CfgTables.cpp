/*
 * Defines the column list of the shop rows, which ties each column name of the exported table to
 * the field that holds its value and to a readable label. The list is built on the first call and
 * the same object is returned from then on, so callers may keep the reference while the program
 * runs.
 */
#include "config/CfgTables.h"

namespace Tessora::Cfg {

const std::vector<Column<GoodsItemCfgEntry>>& GoodsItemCfgEntry::Columns() {
    using E = GoodsItemCfgEntry;
    // The names do not follow one pattern, so they have to be copied letter for letter: the
    // Mexican price is _mMxPrice but its product id is _mMxdProductId, and Indonesia pairs
    // _mIdPrice with _mIdnProductId. Plain _mId is the row key.
    static const std::vector<Column<E>> columns = {
        MakeColumn<E>("_mId", &E::_mId, "id", ColumnRole::Key),
        MakeColumn<E>("_mPurchaseType", &E::_mPurchaseType, "purchase type"),
        MakeColumn<E>("_mPrice", &E::_mPrice, "price (USD)"),
        MakeColumn<E>("_mUsdProductId", &E::_mUsdProductId, "product id (USD)"),
        MakeColumn<E>("_mReward", &E::_mReward, "reward"),
        MakeColumn<E>("_mBrPrice", &E::_mBrPrice, "price (Brazil)"),
        MakeColumn<E>("_mBrProductId", &E::_mBrProductId, "product id (Brazil)"),
        MakeColumn<E>("_mMxPrice", &E::_mMxPrice, "price (Mexico)"),
        MakeColumn<E>("_mMxdProductId", &E::_mMxdProductId, "product id (Mexico)"),
        MakeColumn<E>("_mIdPrice", &E::_mIdPrice, "price (Indonesia)"),
        MakeColumn<E>("_mIdnProductId", &E::_mIdnProductId, "product id (Indonesia)"),
        MakeColumn<E>("_mInPrice", &E::_mInPrice, "price (India)"),
        MakeColumn<E>("_mInProductId", &E::_mInProductId, "product id (India)"),
        MakeColumn<E>("_mPhPrice", &E::_mPhPrice, "price (Philippines)"),
        MakeColumn<E>("_mPhProductId", &E::_mPhProductId, "product id (Philippines)"),
        MakeColumn<E>("_mT1Price", &E::_mT1Price, "price (country group T1)"),
        MakeColumn<E>("_mT1ProductId", &E::_mT1ProductId, "product id (T1)"),
        MakeColumn<E>("_mT2Price", &E::_mT2Price, "price (country group T2)"),
        MakeColumn<E>("_mT2ProductId", &E::_mT2ProductId, "product id (T2)"),
        MakeColumn<E>("_mT3Price", &E::_mT3Price, "price (country group T3)"),
        MakeColumn<E>("_mT3ProductId", &E::_mT3ProductId, "product id (T3)"),
        MakeColumn<E>("_mT4Price", &E::_mT4Price, "price (country group T4)"),
        MakeColumn<E>("_mT4ProductId", &E::_mT4ProductId, "product id (T4)"),
    };
    return columns;
}

}  // namespace Tessora::Cfg
