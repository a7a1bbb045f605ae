/*
 * Loads the shipped configuration tables through the shared fixture's manager and checks their
 * contents. One test requires rows, keys and a silent log from each table it loads; the others
 * fetch the text table and search its entries by key for required texts, complete languages and
 * placeholders. The derived fixture only redirects the resource directory, so a failure here
 * points at the data or at how it matches the entry types.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>

#include "config/CfgFixture.h"
#include "config/CfgTables.h"
#include "host/core/Log.h"

namespace {

using namespace Tessora::Cfg;
using host::log::Capture;
using host::log::Level;

// The tables the game ships, read from the resources the build assembles.
class ShippedTablesTest : public cfgtest::CfgTest {
  protected:
    std::filesystem::path Resources() const override { return PARKLANE_RESOURCES_DIR; }
};

// The ASSERT lines return from this helper only, so after a failed table the calling test still
// goes on to the next one. The capture starts before GetCfg so that messages from loading land in
// it, and the final message reads the first log line only when the check failed, that is, when
// there is one.
template <class T>
void ExpectLoadsCleanly(Tessora::Cfg::CfgManager& manager) {
    Capture log;
    auto table = manager.GetCfg<T>();
    ASSERT_NE(table, nullptr) << T::kTypeName;
    EXPECT_GT(table->Count(), 0) << T::kTypeName;
    for (const auto& entry : table->GetEntryList()) {
        ASSERT_NE(entry, nullptr) << T::kTypeName;
        EXPECT_TRUE(entry->GetKey().has_value()) << T::kTypeName;
    }
    // Not a warning either: every column is known and of its type, and the
    // English companion is there.
    EXPECT_TRUE(log.Lines().empty()) << T::kTypeName << ": " << log.Lines().front().text;
}

TEST_F(ShippedTablesTest, EveryTableLoadsWithRowsAndNoComplaint) {
    ExpectLoadsCleanly<I18NCfg>(Manager());
    ExpectLoadsCleanly<TxMultilingualCfg>(Manager());
    ExpectLoadsCleanly<BoxCfg>(Manager());
    ExpectLoadsCleanly<FlyGiftCfg>(Manager());
    ExpectLoadsCleanly<TurnplateCfg>(Manager());
    ExpectLoadsCleanly<TixianCfg>(Manager());
    ExpectLoadsCleanly<WithdrawCfg>(Manager());
    ExpectLoadsCleanly<ItemPayCfg>(Manager());
    ExpectLoadsCleanly<GoodsItemCfg>(Manager());
    // Nine different tables were requested, one cache entry each; a table added above raises this
    // number by one.
    EXPECT_EQ(Manager().CachedCount(), 9u);
}

TEST_F(ShippedTablesTest, TheAdFailureTextHasItsEnglishWording) {
    auto table = Manager().GetCfg<I18NCfg>();
    ASSERT_NE(table, nullptr);
    // Points into an entry that `table` holds, so `table` has to stay alive while it is read.
    const I18NCfgEntry* found = nullptr;
    for (const auto& entry : table->GetEntryList())
        if (entry->_mKey == "Ads loading failed, Please try again later.")
            found = entry.get();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->_mEn, "Ads loading failed, Please try again later.");
    EXPECT_FALSE(found->_mBr.empty());
}

TEST_F(ShippedTablesTest, EveryTextHasEveryLanguageAndOneRowPerKey) {
    auto table = Manager().GetCfg<I18NCfg>();
    ASSERT_NE(table, nullptr);
    ASSERT_GT(table->Count(), 20);
    std::set<std::string> keys;
    for (const auto& entry : table->GetEntryList()) {
        // The `second` of insert is false when the key is already in the set, so a repeated row is
        // reported by name and the loop goes on.
        EXPECT_TRUE(keys.insert(entry->_mKey).second) << "key twice: " << entry->_mKey;
        for (const auto& column : I18NCfgEntry::Columns()) {
            // std::get throws unless the cell holds a string. A cell of spaces alone counts as
            // missing, just like an empty one.
            const auto cell = std::get<std::string>(column.value(*entry));
            EXPECT_NE(cell.find_first_not_of(' '), std::string::npos)
                << "'" << entry->_mKey << "' has no " << column.name;
        }
    }
}

// The texts the pages show, under their English wording.
TEST_F(ShippedTablesTest, ThePagesTextsAreThere) {
    auto table = Manager().GetCfg<I18NCfg>();
    ASSERT_NE(table, nullptr);
    std::set<std::string> keys;
    for (const auto& entry : table->GetEntryList())
        keys.insert(entry->_mKey);
    // Keys are compared exactly, blanks included: "LV. " needs its trailing space.
    for (const char* key :
         {"PlatformDesc",   "Loading",      "LV. ",     "Moves",          "Next",
          "Retry",          "Give up",      "Revive",   "No more moves",  "No space left",
          "Level complete", "Level failed", "Settings", "Sound",          "Music",
          "Vibration",      "Restart",      "Privacy",  "Privacy Policy", "Close",
          "Get x{0}"})
        EXPECT_TRUE(keys.contains(key)) << key;
}

TEST_F(ShippedTablesTest, TheStatementNamesTheProductAndPlatformInEveryLanguage) {
    auto table = Manager().GetCfg<I18NCfg>();
    ASSERT_NE(table, nullptr);
    const I18NCfgEntry* statement = nullptr;
    for (const auto& entry : table->GetEntryList())
        if (entry->_mKey == "PlatformDesc")
            statement = entry.get();
    ASSERT_NE(statement, nullptr);
    for (const auto& column : I18NCfgEntry::Columns()) {
        // Neither column holds wording, so the placeholders are required of the remaining columns
        // only.
        if (column.name == "_mKey" || column.name == "_mType")
            continue;
        const auto text = std::get<std::string>(column.value(*statement));
        EXPECT_NE(text.find("[ProductName]"), std::string::npos) << column.name;
        EXPECT_NE(text.find("[Platform]"), std::string::npos) << column.name;
    }
}

}  // namespace
