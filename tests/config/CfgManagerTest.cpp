/*
 * Checks how config tables get from JSON files into typed rows, and what the manager does when
 * files, rows or cells are bad. Most tests write a table, request it by its type and compare the
 * rows with the captured log, because faults are reported there while the caller gets null or a
 * usable table. The cache, the per-language companion files and the observable language are
 * covered along the way. The rest need no framework: they check row keys, column order, default
 * settings and which paths count as spreadsheets.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/CfgFixture.h"
#include "config/CfgManager.h"
#include "config/CfgTables.h"
#include "config/SpreadsheetSource.h"
#include "host/core/Log.h"

namespace {

using namespace Tessora::Cfg;
using cfgtest::CfgTest;
using host::log::Capture;
using host::log::Level;

// The second row leaves out two columns on purpose, to show that missing cells get default values.
constexpr const char* kOneText = R"({"_entryList": [
  {"_mKey": "Play", "_mType": "text", "_mEn": "Play", "_mBr": "Jogar"},
  {"_mKey": "Retry", "_mEn": "Retry"}
]})";

TEST_F(CfgTest, TheFacadeCreatesTheConfigManagerWithEnglishAndNoTables) {
    ASSERT_NE(CfgManager::Instance(), nullptr);
    EXPECT_EQ(Manager().CurSystemLanguage().Value(), SystemLanguage::English);
    EXPECT_EQ(Manager().CachedCount(), 0u);
}

TEST_F(CfgTest, ATableIsReadInColumnsAndKeptAfterItsFirstLoad) {
    WriteTable("I18NCfg", kOneText);
    auto first = Manager().GetCfg<I18NCfg>();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->Count(), 2);
    EXPECT_EQ(first->GetEntry(0)->_mKey, "Play");
    EXPECT_EQ(first->GetEntry(0)->_mBr, "Jogar");
    EXPECT_EQ(first->GetEntry(1)->_mType, "");
    // An index outside the table gives null on either side instead of an error.
    EXPECT_EQ(first->GetEntry(2), nullptr);
    EXPECT_EQ(first->GetEntry(-1), nullptr);

    // A changed file is not read again: the cached table answers.
    WriteTable("I18NCfg", R"({"_entryList": []})");
    auto second = GetCfg<I18NCfg>();
    // The free function goes through the same manager, so it returns the very same object and not
    // an equal copy.
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->Count(), 2);
    EXPECT_EQ(Manager().CachedCount(), 1u);
}

TEST_F(CfgTest, AMissingTableIsLoggedAndGivesNone) {
    Capture log;
    EXPECT_EQ(Manager().GetCfg<BoxCfg>(), nullptr);
    EXPECT_TRUE(log.Contains(Level::Error, "No Language Cfg Asset of BoxCfg"));
    // A missing file takes no place in the cache, unlike a broken one, which is kept as an empty
    // table.
    EXPECT_EQ(Manager().CachedCount(), 0u);
}

TEST_F(CfgTest, AMissingCompanionIsLoggedAndTheTableStaysUsable) {
    WriteTable("I18NCfg", kOneText);
    Capture log;
    auto table = Manager().GetCfg<I18NCfg>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Count(), 2);
    // A companion is named after the table and the current language, and English is the language
    // at the start.
    EXPECT_TRUE(log.Contains("Load LocalCfg Asset Error I18NCfg_English"));
}

TEST_F(CfgTest, APresentCompanionIsReadWithoutAComplaint) {
    WriteTable("I18NCfg", kOneText);
    // Two empty rows, matching the two rows of the main table.
    WriteTable("I18NCfg_English", R"({"_entryList": [{}, {}]})");
    Capture log;
    ASSERT_NE(Manager().GetCfg<I18NCfg>(), nullptr);
    EXPECT_FALSE(log.Contains("Load LocalCfg Asset Error"));
    EXPECT_EQ(log.Count(Level::Error), 0u);
}

TEST_F(CfgTest, ALanguageChangeAsksEveryLoadedTableForItsCompanion) {
    WriteTable("I18NCfg", kOneText);
    WriteTable("BoxCfg", R"({"_entryList": [{"_mId": 4}]})");
    ASSERT_NE(Manager().GetCfg<I18NCfg>(), nullptr);
    ASSERT_NE(Manager().GetCfg<BoxCfg>(), nullptr);
    // Written after BoxCfg was loaded, so it can be found only if the companion is looked up when
    // the language changes. I18NCfg has no Russian file, and its complaint shows that this table
    // was asked too.
    WriteTable("BoxCfg_Russian", R"({"_entryList": [{}]})");

    // Capturing starts after the loads, which keeps their complaints about English companions out
    // of this log.
    Capture log;
    Manager().CurSystemLanguage().SetValue(SystemLanguage::Russian);
    EXPECT_TRUE(log.Contains("Load LocalCfg Asset Error I18NCfg_Russian"));
    EXPECT_FALSE(log.Contains("Load LocalCfg Asset Error BoxCfg_Russian"));

    // The same language again is no change.
    log.Clear();
    Manager().CurSystemLanguage().SetValue(SystemLanguage::Russian);
    // Setting the same value again does not reach the tables. Otherwise the missing I18NCfg
    // companion would be logged once more.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(CfgTest, TheLanguagePropertyReportsItsValueOnSubscriptionAndEachChange) {
    std::vector<SystemLanguage> seen;
    {
        // Subscribing reports the current value at once, here English. The returned handle keeps
        // the subscription alive, so leaving this block ends it and the later change to Malay is
        // not seen.
        auto subscription = Manager().CurSystemLanguage().Subscribe(
            [&seen](const SystemLanguage& language) { seen.push_back(language); });
        Manager().CurSystemLanguage().SetValue(SystemLanguage::Thai);
    }
    Manager().CurSystemLanguage().SetValue(SystemLanguage::Malay);
    const std::vector<SystemLanguage> expected = {SystemLanguage::English, SystemLanguage::Thai};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Manager().CurSystemLanguage().Value(), SystemLanguage::Malay);
}

TEST_F(CfgTest, AThrowingLanguageObserverStopsTheChangeAndTheErrorReachesTheCaller) {
    int later = 0;
    // Throws for German alone, because the observer is already called with English while
    // subscribing.
    auto throwing = Manager().CurSystemLanguage().Subscribe([](const SystemLanguage& language) {
        if (language == SystemLanguage::German)
            throw std::runtime_error("observer failed");
    });
    auto counting =
        Manager().CurSystemLanguage().Subscribe([&later](const SystemLanguage&) { ++later; });
    // Subscribing has already called the counter once, so it is cleared to count just the change.
    later = 0;
    EXPECT_THROW(Manager().CurSystemLanguage().SetValue(SystemLanguage::German),
                 std::runtime_error);
    // Observers are told in the order they subscribed, so an error in the first keeps the second
    // from being called.
    EXPECT_EQ(later, 0);
    // The value is stored before the observers hear of it, and a throwing observer does not roll
    // it back.
    EXPECT_EQ(Manager().CurSystemLanguage().Value(), SystemLanguage::German);
}

TEST_F(CfgTest, ClearForgetsTheTablesAndTheNextRequestReadsTheFileAgain) {
    WriteTable("TixianCfg", R"({"_entryList": [{"_mKey": 1, "_mAmount": 100}]})");
    auto before = Manager().GetCfg<TixianCfg>();
    ASSERT_NE(before, nullptr);
    WriteTable("TixianCfg",
               R"({"_entryList": [{"_mKey": 1, "_mAmount": 100}, {"_mKey": 2, "_mAmount": 500}]})");

    Manager().Clear();
    EXPECT_EQ(Manager().CachedCount(), 0u);
    // A table handed out before stays whole for its holder.
    EXPECT_EQ(before->Count(), 1);
    auto after = Manager().GetCfg<TixianCfg>();
    ASSERT_NE(after, nullptr);
    // The old table is still held here, so its address cannot be reused and differing pointers do
    // mean a new object.
    EXPECT_NE(after, before);
    ASSERT_EQ(after->Count(), 2);
    EXPECT_EQ(after->GetEntry(1)->_mAmount, 500);

    // A cleared table no longer hears of language changes.
    Capture log;
    // No Vietnamese companion exists, so a table that was still listening would log its name on
    // the change below.
    Manager().Clear();
    Manager().CurSystemLanguage().SetValue(SystemLanguage::Vietnamese);
    EXPECT_FALSE(log.Contains("TixianCfg_Vietnamese"));
}

struct BrokenTable {
    const char* name;
    const char* text;
    // A part of the expected error line. The first case below also pins the table's name and load
    // path.
    const char* logged;
};

class BrokenTableTest : public CfgTest, public ::testing::WithParamInterface<BrokenTable> {};

TEST_P(BrokenTableTest, IsLoggedAndGivesAnEmptyTable) {
    WriteTable("WithdrawCfg", GetParam().text);
    Capture log;
    auto table = Manager().GetCfg<WithdrawCfg>();
    // A file that exists but cannot be used gives an empty table, not null. Callers therefore have
    // to tell a missing table from an empty one.
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Count(), 0);
    EXPECT_TRUE(log.Contains(Level::Error, GetParam().logged)) << GetParam().name;
    // Kept like any other table: the file is not re-read on every request.
    EXPECT_EQ(Manager().GetCfg<WithdrawCfg>(), table);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenTableTest,
    ::testing::Values(BrokenTable{"NotJson", R"({"_entryList": [)",
                                  "config table WithdrawCfg at "
                                  "Nectra/Cfgs/WithdrawCfg is not JSON"},
                      BrokenTable{"Empty", "", "is not JSON"},
                      BrokenTable{"Array", "[1, 2]", "is not a JSON object"},
                      BrokenTable{"NoRows", R"({"rows": []})", "has no \"_entryList\" array"},
                      BrokenTable{"RowsNotAList", R"({"_entryList": {"_mKey": 1}})",
                                  "has no \"_entryList\" array"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CfgTest, BadRowsAndCellsAreLoggedAndTheRestIsKept) {
    // Row numbers in the log count the rows of the file, while entries count the rows kept. The
    // text in row 1 is dropped, so file row 2 becomes entry 1.
    WriteTable("BoxCfg", R"({"_entryList": [
      {"_mId": 1, "_mName": "Coins", "_mProbability": 0.5},
      "not a row",
      {"_mId": "two", "_mName": "Cash", "_mMaxCount": 9, "_mColour": "red"}
    ]})");
    Capture log;
    auto table = Manager().GetCfg<BoxCfg>();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->Count(), 2);
    EXPECT_FLOAT_EQ(table->GetEntry(0)->_mProbability, 0.5f);
    // A cell of the wrong type leaves its field at the default, and the other cells of that row
    // are still read.
    EXPECT_EQ(table->GetEntry(1)->_mId, 0);
    EXPECT_EQ(table->GetEntry(1)->_mName, "Cash");
    EXPECT_EQ(table->GetEntry(1)->_mMaxCount, 9);
    EXPECT_TRUE(log.Contains(Level::Error, "row 1 is not an object"));
    EXPECT_TRUE(log.Contains(Level::Warning, "row 2 column _mId has the wrong type"));
    // A column the row type does not know is just a warning.
    EXPECT_TRUE(log.Contains(Level::Warning, "_mColour"));
}

TEST_F(CfgTest, ACellMustHoldItsColumnsTypeAsItIs) {
    // Nothing is converted to fit: true is not taken as 1, 2.5 is not cut to 2, 4294967296 is 2^32
    // and too large for a 32-bit int, and a single text among the numbers spoils the whole list.
    // The second row shows that a negative number and an empty list are fine.
    WriteTable("TixianCfg", R"({"_entryList": [
      {"_mKey": true, "_mAmount": 2.5, "_mAdTime": 4294967296, "_mQueue": [1, "2"],
       "_mQueueShorten": [300, 100]},
      {"_mKey": 2, "_mAmount": -40, "_mQueue": []}
    ]})");
    WriteTable("GoodsItemCfg",
               R"({"_entryList": [{"_mId": 1, "_mPrice": 5, "_mPurchaseType": 3}]})");
    Capture log;
    auto cash = Manager().GetCfg<TixianCfg>();
    ASSERT_NE(cash, nullptr);
    ASSERT_EQ(cash->Count(), 2);
    const auto& first = *cash->GetEntry(0);
    EXPECT_EQ(first._mKey, 0);
    EXPECT_EQ(first._mAmount, 0);
    EXPECT_EQ(first._mAdTime, 0);
    EXPECT_TRUE(first._mQueue.empty());
    // The next column of the same row is good and is kept.
    EXPECT_EQ(first._mQueueShorten, (std::vector<int>{300, 100}));
    for (const char* column : {"_mKey", "_mAmount", "_mAdTime", "_mQueue"})
        EXPECT_TRUE(log.Contains(std::string("row 0 column ") + column + " has the wrong type"))
            << column;
    EXPECT_EQ(cash->GetEntry(1)->_mAmount, -40);

    auto goods = Manager().GetCfg<GoodsItemCfg>();
    ASSERT_NE(goods, nullptr);
    // A whole number is a fine price; a number is no purchase type.
    EXPECT_FLOAT_EQ(goods->GetEntry(0)->_mPrice, 5.0f);
    EXPECT_EQ(goods->GetEntry(0)->_mPurchaseType, "");
    EXPECT_TRUE(log.Contains("row 0 column _mPurchaseType has the wrong type"));
}

TEST(CfgRows, AddEntryTakesRowsOfTheTableTypeAndOtherwiseAppendsANullRow) {
    Capture log;
    BoxCfg table;
    auto row = std::make_shared<BoxCfgEntry>();
    row->_mId = 7;
    table.AddEntry(row);
    // A row of another type is logged but still takes a place, as null, so later rows keep their
    // positions. Code that walks the entries must expect null.
    table.AddEntry(std::make_shared<FlyGiftCfgEntry>());
    ASSERT_EQ(table.Count(), 2);
    EXPECT_EQ(table.GetEntry(0)->_mId, 7);
    EXPECT_EQ(table.GetEntry(1), nullptr);
    EXPECT_EQ(table.GetEntryList()[1], nullptr);
    EXPECT_TRUE(log.Contains("AddEntry on BoxCfg"));
}

TEST(CfgRows, EachRowTypeReadsItsKeyColumn) {
    I18NCfgEntry text;
    text._mKey = "Play";
    // A key holds either a text or a whole number, depending on the row type's key column.
    EXPECT_EQ(text.GetKey(), CfgValue(std::string("Play")));

    GoodsItemCfgEntry goods;
    goods._mId = 12;
    EXPECT_EQ(goods.GetKey(), CfgValue(12));

    ItemPayCfgEntry pay;
    pay._mKey = 3;
    // Set to show that the key is taken from _mKey and not from another number in the row.
    pay._mAmount = 900;
    EXPECT_EQ(pay.GetKey(), CfgValue(3));

    TurnplateCfgEntry slot;
    slot._mId = 5;
    EXPECT_EQ(slot.GetKey(), CfgValue(5));

    // A row type with no key column has none.
    EXPECT_EQ(LocalizationCfgEntry().GetKey(), std::nullopt);
}

TEST(CfgRows, ColumnCommentsAreFoundByFieldName) {
    EXPECT_EQ(GetColumnComment<I18NCfgEntry>("_mRu"), "Russian");
    EXPECT_EQ(GetColumnComment<GoodsItemCfgEntry>("_mT3Price"), "price (country group T3)");
    // An unknown field gives no value, which differs from a column with an empty comment.
    EXPECT_EQ(GetColumnComment<BoxCfgEntry>("_mNoSuchField"), std::nullopt);
}

template <class Entry>
std::vector<std::string> ColumnNames() {
    // Keeps the order in which the row type lists its columns, so a comparison catches a moved
    // column as well as a missing or renamed one.
    std::vector<std::string> names;
    for (const auto& column : Entry::Columns())
        names.push_back(column.name);
    return names;
}

TEST(CfgRows, ColumnsComeInTheExportedOrder) {
    const std::vector<std::string> text = {"_mKey", "_mType", "_mEn", "_mBr", "_mId", "_mMx",
                                           "_mRu",  "_mIn",   "_mPh", "_mPk", "_mTh", "_mVn",
                                           "_mEg",  "_mNg",   "_mBd", "_mMy"};
    EXPECT_EQ(ColumnNames<I18NCfgEntry>(), text);
    // Row types that share a layout are held to one list, so a column added to just one of them
    // fails here.
    EXPECT_EQ(ColumnNames<TxMultilingualCfgEntry>(), text);
    const std::vector<std::string> reward = {"_mId",       "_mCatalog",  "_mCountry",
                                             "_mName",     "_mType",     "_mProbability",
                                             "_mMinCount", "_mMaxCount", "_mIcon"};
    EXPECT_EQ(ColumnNames<BoxCfgEntry>(), reward);
    EXPECT_EQ(ColumnNames<FlyGiftCfgEntry>(), reward);
    EXPECT_EQ(ColumnNames<TurnplateCfgEntry>(), reward);
    const std::vector<std::string> cash = {"_mKey",   "_mAmount",       "_mAdTime",
                                           "_mQueue", "_mQueueShorten", "_mNaturalQueueShorten"};
    EXPECT_EQ(ColumnNames<TixianCfgEntry>(), cash);
    EXPECT_EQ(ColumnNames<WithdrawCfgEntry>(), cash);
    EXPECT_EQ(ColumnNames<ItemPayCfgEntry>(), cash);
    const std::vector<std::string> goods = {
        "_mId",           "_mPurchaseType", "_mPrice",       "_mUsdProductId", "_mReward",
        "_mBrPrice",      "_mBrProductId",  "_mMxPrice",     "_mMxdProductId", "_mIdPrice",
        "_mIdnProductId", "_mInPrice",      "_mInProductId", "_mPhPrice",      "_mPhProductId",
        "_mT1Price",      "_mT1ProductId",  "_mT2Price",     "_mT2ProductId",  "_mT3Price",
        "_mT3ProductId",  "_mT4Price",      "_mT4ProductId"};
    EXPECT_EQ(ColumnNames<GoodsItemCfgEntry>(), goods);
}

struct SourceCase {
    const char* name;
    const char* path;
    // The expected answer for the path.
    bool source;
};

class SpreadsheetSourceTest : public ::testing::TestWithParam<SourceCase> {};

TEST_P(SpreadsheetSourceTest, Decides) {
    // The last part of the path decides. It must end in a spreadsheet extension in upper or lower
    // case and must not carry the "~$" lock file prefix. So "tables.xlsx/readme" is judged by
    // "readme" and refused, and "book.xlsx.bak" is refused for its final extension.
    EXPECT_EQ(IsSpreadsheetSource(GetParam().path), GetParam().source) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SpreadsheetSourceTest,
    ::testing::Values(SourceCase{"LockFile", "~$book.xlsx", false},
                      SourceCase{"LockFileInAFolder", "tables/~$book.xlsx", false},
                      SourceCase{"Csv", "data.csv", false},
                      SourceCase{"UpperCaseXlsm", "Data.XLSM", true},
                      SourceCase{"XlsxInAFolder", "tables/Reward.xlsx", true},
                      SourceCase{"XlsWithBackslashes", "C:\\tables\\Old.XLS", true},
                      SourceCase{"FolderNamedLikeABook", "tables.xlsx/readme", false},
                      SourceCase{"Backup", "book.xlsx.bak", false},
                      SourceCase{"NoExtension", "book", false}, SourceCase{"Empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CfgSettingsDefaults, MatchTheProjectLayout) {
    // Made directly, with no settings asset read, so these are the values built into the type.
    CfgSettings settings;
    EXPECT_EQ(settings.cfgAssetDir, "Resources/Nectra/Cfgs");
    EXPECT_EQ(settings.cfgCodeNamespace, "Game.Cfg");
    EXPECT_EQ(settings.cfgAssetsLoadPath, "Nectra/Cfgs");
    EXPECT_EQ(settings.localFontsLoadPath, "Nectra/Fonts");
    EXPECT_EQ(settings.SortOrder(), 2);
    EXPECT_EQ(settings.DisplayName(), "游戏配置路径设置");
}

// A settings asset moves the tables elsewhere.
class MovedTablesTest : public CfgTest {
  protected:
    // The settings asset must be in place before the base SetUp starts the framework. The path is
    // built from temp_ because root_, which Resources() relies on, is still empty at this point.
    void SetUp() override {
        std::filesystem::create_directories(temp_.Path() / "resources" / "Nectra" / "Settings");
        std::ofstream(temp_.Path() / "resources" / "Nectra" / "Settings" / "CfgSettings.json")
            << R"({"cfgAssetsLoadPath": "Tables"})";
        CfgTest::SetUp();
    }
};

TEST_F(MovedTablesTest, TablesAndCompanionsAreReadUnderTheConfiguredPath) {
    EXPECT_EQ(Manager().Settings().cfgAssetsLoadPath, "Tables");
    std::filesystem::create_directories(Resources() / "Tables");
    // Written by hand because WriteTable writes to the default table folder.
    std::ofstream(Resources() / "Tables" / "FlyGiftCfg.json") << R"({"_entryList": [{"_mId": 3}]})";
    Capture log;
    auto table = Manager().GetCfg<FlyGiftCfg>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetEntry(0)->_mId, 3);
    // The companion is requested for moved tables as well, and its absence does not harm the
    // table.
    EXPECT_TRUE(log.Contains("Load LocalCfg Asset Error FlyGiftCfg_English"));
}

// Uses no fixture, so no framework runs here. It depends on earlier fixtures having shut theirs
// down, since the manager is reached through a static instance.
TEST(CfgWithoutFramework, ARequestWithNoManagerIsLoggedAndGivesNone) {
    Capture log;
    EXPECT_EQ(GetCfg<I18NCfg>(), nullptr);
    EXPECT_TRUE(log.Contains(Level::Error, "no config manager running"));
}

}  // namespace
