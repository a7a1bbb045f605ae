/*
 * Declares the row and table types that CfgManager loads by name. Three row templates hold the
 * fields and column lists shared by several tables, and the shop table has a row class of its own.
 * Each row class passes itself to its base as Self, and each table class names its row class and a
 * kTypeName. GetCfg<T>() turns that name into the cache key and the asset path, while Columns()
 * links the asset's column names to the row's fields.
 */
#pragma once

// The game's nine config tables. Column names and order are those of the
// exported table assets (assets/resources/Nectra/Cfgs/<Name>.json).

#include <string>
#include <string_view>
#include <vector>

#include "config/CfgBase.h"

namespace Tessora::Cfg {

// Rows of a text table: a key, a type, and one text per language.
template <class Self>
class TextRow : public Row<Self> {
  public:
    // The suffix of a text field names a language or country, so _mId is the Indonesian text here,
    // whereas in the reward and shop rows _mId is the integer key. LanguageDataLoader::Fill stores
    // the text it picks from a row under _mKey, so with two rows of one key the later row wins.
    std::string _mKey;
    std::string _mType;
    std::string _mEn;
    std::string _mBr;
    std::string _mId;
    std::string _mMx;
    std::string _mRu;
    std::string _mIn;
    std::string _mPh;
    std::string _mPk;
    std::string _mTh;
    std::string _mVn;
    std::string _mEg;
    std::string _mNg;
    std::string _mBd;
    std::string _mMy;

    static const std::vector<Column<Self>>& Columns() {
        // A static inside a class template exists once per Self: I18NCfgEntry and
        // TxMultilingualCfgEntry get equal but separate lists. The member pointers are written
        // with TextRow because the fields belong to this base and Self inherits them.
        static const std::vector<Column<Self>> columns = {
            MakeColumn<Self>("_mKey", &TextRow::_mKey, "key (the English wording)",
                             ColumnRole::Key),
            MakeColumn<Self>("_mType", &TextRow::_mType, "type"),
            MakeColumn<Self>("_mEn", &TextRow::_mEn, "English"),
            MakeColumn<Self>("_mBr", &TextRow::_mBr, "Portuguese (Brazil)"),
            MakeColumn<Self>("_mId", &TextRow::_mId, "Indonesian"),
            MakeColumn<Self>("_mMx", &TextRow::_mMx, "Spanish (Mexico)"),
            MakeColumn<Self>("_mRu", &TextRow::_mRu, "Russian"),
            MakeColumn<Self>("_mIn", &TextRow::_mIn, "Hindi (India)"),
            MakeColumn<Self>("_mPh", &TextRow::_mPh, "Filipino"),
            MakeColumn<Self>("_mPk", &TextRow::_mPk, "Urdu (Pakistan)"),
            MakeColumn<Self>("_mTh", &TextRow::_mTh, "Thai"),
            MakeColumn<Self>("_mVn", &TextRow::_mVn, "Vietnamese"),
            MakeColumn<Self>("_mEg", &TextRow::_mEg, "Arabic (Egypt)"),
            MakeColumn<Self>("_mNg", &TextRow::_mNg, "English (Nigeria)"),
            MakeColumn<Self>("_mBd", &TextRow::_mBd, "Bengali"),
            MakeColumn<Self>("_mMy", &TextRow::_mMy, "Malay"),
        };
        return columns;
    }
};

// Rows of a reward box table: what a box, gift or wheel slot gives.
template <class Self>
class RewardRow : public Row<Self> {
  public:
    // Key of the row. The numeric fields start at zero and the strings empty, so a fresh row has
    // defined values before anything is read into it.
    int _mId = 0;
    int _mCatalog = 0;
    int _mCountry = 0;
    std::string _mName;
    int _mType = 0;
    float _mProbability = 0;
    int _mMinCount = 0;
    int _mMaxCount = 0;
    std::string _mIcon;

    static const std::vector<Column<Self>>& Columns() {
        // Declaring a field above does not make it a column; it also needs an entry here, with the
        // name spelled as in the exported asset.
        static const std::vector<Column<Self>> columns = {
            MakeColumn<Self>("_mId", &RewardRow::_mId, "id", ColumnRole::Key),
            MakeColumn<Self>("_mCatalog", &RewardRow::_mCatalog, "catalogue"),
            MakeColumn<Self>("_mCountry", &RewardRow::_mCountry, "country group"),
            MakeColumn<Self>("_mName", &RewardRow::_mName, "name"),
            MakeColumn<Self>("_mType", &RewardRow::_mType, "reward type"),
            MakeColumn<Self>("_mProbability", &RewardRow::_mProbability, "probability"),
            MakeColumn<Self>("_mMinCount", &RewardRow::_mMinCount, "least count"),
            MakeColumn<Self>("_mMaxCount", &RewardRow::_mMaxCount, "most count"),
            MakeColumn<Self>("_mIcon", &RewardRow::_mIcon, "icon"),
        };
        return columns;
    }
};

// Rows of a cash-out table: an amount, the ads it takes, and its queues.
template <class Self>
class CashOutRow : public Row<Self> {
  public:
    // The key is a field apart from the amount, so a row is identified by _mKey and not by the sum
    // it stands for.
    int _mKey = 0;
    int _mAmount = 0;
    int _mAdTime = 0;
    // These three lists start empty and have no fixed length, so check the size before indexing
    // into them.
    std::vector<int> _mQueue;
    std::vector<int> _mQueueShorten;
    std::vector<int> _mNaturalQueueShorten;

    static const std::vector<Column<Self>>& Columns() {
        static const std::vector<Column<Self>> columns = {
            MakeColumn<Self>("_mKey", &CashOutRow::_mKey, "key", ColumnRole::Key),
            MakeColumn<Self>("_mAmount", &CashOutRow::_mAmount, "amount"),
            MakeColumn<Self>("_mAdTime", &CashOutRow::_mAdTime, "ads to watch"),
            MakeColumn<Self>("_mQueue", &CashOutRow::_mQueue, "queue"),
            MakeColumn<Self>("_mQueueShorten", &CashOutRow::_mQueueShorten, "queue after an ad"),
            MakeColumn<Self>("_mNaturalQueueShorten", &CashOutRow::_mNaturalQueueShorten,
                             "queue shortening over time"),
        };
        return columns;
    }
};

// Adds no fields. It exists because the base needs a concrete Self, which gives this table a row
// type distinct from that of the other text table.
class I18NCfgEntry : public TextRow<I18NCfgEntry> {};
// LanguageDataLoader walks this table to fill I18NManager's texts. Its header forward-declares the
// class, so a change of name or namespace has to be made there too.
class I18NCfg : public CfgTable<I18NCfg, I18NCfgEntry> {
  public:
    // Serves as both cache key and last part of the asset path: with the default settings this
    // table is looked for at "Nectra/Cfgs/I18NCfg". It has to be unique among the tables, since a
    // second type under the same name would find this one in the cache, fail the cast and get
    // null.
    static constexpr std::string_view kTypeName = "I18NCfg";
};

class TxMultilingualCfgEntry : public TextRow<TxMultilingualCfgEntry> {};
// Has the same columns as I18NCfg but its own asset and cache entry; LanguageDataLoader does not
// read it.
class TxMultilingualCfg : public CfgTable<TxMultilingualCfg, TxMultilingualCfgEntry> {
  public:
    static constexpr std::string_view kTypeName = "TxMultilingualCfg";
};

class BoxCfgEntry : public RewardRow<BoxCfgEntry> {};
// Box, fly gift and turnplate tables differ only in type and name, so a change to RewardRow
// reaches all three assets.
class BoxCfg : public CfgTable<BoxCfg, BoxCfgEntry> {
  public:
    static constexpr std::string_view kTypeName = "BoxCfg";
};

class FlyGiftCfgEntry : public RewardRow<FlyGiftCfgEntry> {};
class FlyGiftCfg : public CfgTable<FlyGiftCfg, FlyGiftCfgEntry> {
  public:
    static constexpr std::string_view kTypeName = "FlyGiftCfg";
};

class TurnplateCfgEntry : public RewardRow<TurnplateCfgEntry> {};
class TurnplateCfg : public CfgTable<TurnplateCfg, TurnplateCfgEntry> {
  public:
    static constexpr std::string_view kTypeName = "TurnplateCfg";
};

class TixianCfgEntry : public CashOutRow<TixianCfgEntry> {};
// The three tables built on CashOutRow are unrelated types with separate assets. Code that should
// work with any of them has to be a template or take the values it needs.
class TixianCfg : public CfgTable<TixianCfg, TixianCfgEntry> {
  public:
    static constexpr std::string_view kTypeName = "TixianCfg";
};

class WithdrawCfgEntry : public CashOutRow<WithdrawCfgEntry> {};
class WithdrawCfg : public CfgTable<WithdrawCfg, WithdrawCfgEntry> {
  public:
    static constexpr std::string_view kTypeName = "WithdrawCfg";
};

class ItemPayCfgEntry : public CashOutRow<ItemPayCfgEntry> {};
class ItemPayCfg : public CfgTable<ItemPayCfg, ItemPayCfgEntry> {
  public:
    static constexpr std::string_view kTypeName = "ItemPayCfg";
};

// Rows of the shop table: a price and product id per country group.
class GoodsItemCfgEntry : public Row<GoodsItemCfgEntry> {
  public:
    // Each price is followed by the product id that belongs to it, and the two have to be picked
    // from the same group. The first pair, _mPrice and _mUsdProductId, is the one in US dollars.
    // Prices are floats, so avoid comparing them for equality.
    int _mId = 0;
    std::string _mPurchaseType;
    float _mPrice = 0;
    int _mUsdProductId = 0;
    int _mReward = 0;
    float _mBrPrice = 0;
    int _mBrProductId = 0;
    float _mMxPrice = 0;
    int _mMxdProductId = 0;
    float _mIdPrice = 0;
    int _mIdnProductId = 0;
    float _mInPrice = 0;
    int _mInProductId = 0;
    float _mPhPrice = 0;
    int _mPhProductId = 0;
    float _mT1Price = 0;
    int _mT1ProductId = 0;
    float _mT2Price = 0;
    int _mT2ProductId = 0;
    float _mT3Price = 0;
    int _mT3ProductId = 0;
    float _mT4Price = 0;
    int _mT4ProductId = 0;

    // Defined in CfgTables.cpp, which is possible because this row is no template; a new field
    // here needs its column added there.
    static const std::vector<Column<GoodsItemCfgEntry>>& Columns();
};
class GoodsItemCfg : public CfgTable<GoodsItemCfg, GoodsItemCfgEntry> {
  public:
    static constexpr std::string_view kTypeName = "GoodsItemCfg";
};

// The companions, one per table, with no columns of their own.
using I18NCfgLocalBase = CfgLocalBase<I18NCfg>;
using TxMultilingualCfgLocalBase = CfgLocalBase<TxMultilingualCfg>;
using BoxCfgLocalBase = CfgLocalBase<BoxCfg>;
using FlyGiftCfgLocalBase = CfgLocalBase<FlyGiftCfg>;
using TurnplateCfgLocalBase = CfgLocalBase<TurnplateCfg>;
using TixianCfgLocalBase = CfgLocalBase<TixianCfg>;
using WithdrawCfgLocalBase = CfgLocalBase<WithdrawCfg>;
using ItemPayCfgLocalBase = CfgLocalBase<ItemPayCfg>;
using GoodsItemCfgLocalBase = CfgLocalBase<GoodsItemCfg>;

}  // namespace Tessora::Cfg
