#include <gtest/gtest.h>

#include "config/CfgFixture.h"
#include "config/CfgTables.h"
#include "host/core/Log.h"

namespace {

using namespace Tessora::Cfg;
using host::log::Capture;
using host::log::Level;

// The tables the game ships, read from assets/resources.
class ShippedTablesTest : public cfgtest::CfgTest {
  protected:
    std::filesystem::path Resources() const override { return PARKLANE_ASSETS_DIR; }
};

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
    EXPECT_EQ(Manager().CachedCount(), 9u);
}

TEST_F(ShippedTablesTest, TheAdFailureTextHasItsEnglishWording) {
    auto table = Manager().GetCfg<I18NCfg>();
    ASSERT_NE(table, nullptr);
    const I18NCfgEntry* found = nullptr;
    for (const auto& entry : table->GetEntryList())
        if (entry->_mKey == "Ads loading failed, Please try again later.")
            found = entry.get();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->_mEn, "Ads loading failed, Please try again later.");
    EXPECT_FALSE(found->_mBr.empty());
}

}  // namespace
