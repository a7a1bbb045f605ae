#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "FrameworkFixture.h"
#include "framework/core/EventNames.h"
#include "framework/core/Nectra.h"
#include "framework/data/PlayerData.h"
#include "host/device/Preferences.h"

using Tessora::ArgList;
using Tessora::EventData;
using Tessora::Nectra;
using Tessora::PlayerData;
using Tessora::SyncHandler;

namespace {

class PlayerValues : public fwtest::FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        PlayerData::SetPreferences(&prefs_);
        PlayerData::SetSoundPlayer([this](std::string_view name, float volume) {
            sounds_.push_back(std::string(name) + "@" + std::to_string(volume));
        });
        PlayerData::SetDeviceIdSource(nullptr);
    }
    void TearDown() override {
        PlayerData::SetPreferences(nullptr);
        PlayerData::SetSoundPlayer(nullptr);
        PlayerData::SetDeviceIdSource(nullptr);
        FrameworkTest::TearDown();
    }
    std::vector<std::string> Record(std::initializer_list<std::string_view> keys) {
        auto events = std::make_shared<std::vector<std::string>>();
        for (auto k : keys)
            Nectra::Subscribe(
                k, SyncHandler([events](const EventData& d) { events->push_back(d.EventKey()); }));
        events_ = events;
        return {};
    }
    host::MemoryPreferences prefs_;
    std::vector<std::string> sounds_;
    std::shared_ptr<std::vector<std::string>> events_;
};

// Key, its default read through the accessor, and a setter/getter pair.
struct IntKey {
    const char* key;
    int32_t (*get)();
    void (*set)(int32_t);
    int32_t def;
};
struct FlagKey {
    const char* key;
    bool (*get)();
    void (*set)(bool);
    bool def;
};
struct TextKey {
    const char* key;
    std::string (*get)();
    void (*set)(std::string_view);
    std::string def;
};
struct OptTextKey {
    const char* key;
    std::optional<std::string> (*get)();
    void (*set)(std::string_view);
};

const IntKey kInts[] = {
    {"AAUserVersion", &PlayerData::GetAAUserVersion, &PlayerData::SetAAUserVersion, 0},
    {"Vovuro_RvCount", &PlayerData::GetRvCount, &PlayerData::SetRvCount, 0},
    {"Vovuro_IntCount", &PlayerData::GetIntCount, &PlayerData::SetIntCount, 0},
    {"Vovuro_AdAmount", &PlayerData::GetAdAmount, &PlayerData::SetAdAmount, 0},
    {"Vovuro_tx_AdAmount", &PlayerData::GetTxAdAmount, &PlayerData::SetTxAdAmount, 0},
    {"Vovuro_OkSpinOpenDelayDays", &PlayerData::GetOkSpinOpenDelayDays,
     &PlayerData::SetOkSpinOpenDelayDays, 0},
    {"__SimState__", &PlayerData::GetSimState, &PlayerData::SetSimState, 0},
    {"InteractiveOpenDelayHour", &PlayerData::GetInteractiveOpenDelayHour,
     &PlayerData::SetInteractiveOpenDelayHour, 36},
    {"GetTipCoushOutMoney", &PlayerData::GetGetTipCoushOutMoney,
     &PlayerData::SetGetTipCoushOutMoney, 20000},
    {"Money", &PlayerData::GetMoney, &PlayerData::SetMoney, 0},
    {"TotalGetMoney", &PlayerData::GetTotalGetMoney, &PlayerData::SetTotalGetMoney, 0},
    {"total_paycount", &PlayerData::GetTotalPayCount, &PlayerData::SetTotalPayCount, 0},
    {"total_tx_submitted_count", &PlayerData::GetTotalTxSubmittedCount,
     &PlayerData::SetTotalTxSubmittedCount, 0},
    {"total_tx_submitted_amount", &PlayerData::GetTotalTxSubmittedAmount,
     &PlayerData::SetTotalTxSubmittedAmount, 0},
    {"total_tx_succeed_amount", &PlayerData::GetTotalTxSucceedAmount,
     &PlayerData::SetTotalTxSucceedAmount, 0},
    {"total_tx_succeed_count", &PlayerData::GetTotalTxSucceedCount,
     &PlayerData::SetTotalTxSucceedCount, 0},
    {"zel_EnterTxCount", &PlayerData::GetEnterTxCount, &PlayerData::SetEnterTxCount, 0},
};

const FlagKey kFlags[] = {
    {"zel_nuatural", &PlayerData::GetNatural, &PlayerData::SetNatural, true},
    {"VersionChangeNatural", &PlayerData::GetVersionChangeNatural,
     &PlayerData::SetVersionChangeNatural, true},
    {"KivRewardOpen", &PlayerData::GetRewardOpen, &PlayerData::SetRewardOpen, false},
    {"__IsShield__", &PlayerData::GetIsShield, &PlayerData::SetIsShield, false},
    {"__IsSimulator__", &PlayerData::GetIsSimulator, &PlayerData::SetIsSimulator, false},
    {"__IsVpn__", &PlayerData::GetIsVpn, &PlayerData::SetIsVpn, false},
    {"__IsLowEcpm__", &PlayerData::GetIsLowEcpm, &PlayerData::SetIsLowEcpm, false},
    {"jlkg_nature", &PlayerData::GetJlkgNature, &PlayerData::SetJlkgNature, false},
    {"jlkg_vpn", &PlayerData::GetJlkgVpn, &PlayerData::SetJlkgVpn, false},
    {"jlkg_simulator", &PlayerData::GetJlkgSimulator, &PlayerData::SetJlkgSimulator, false},
    {"jlkg_nosim", &PlayerData::GetJlkgNoSim, &PlayerData::SetJlkgNoSim, false},
    {"jlkg_low_ecpm", &PlayerData::GetJlkgLowEcpm, &PlayerData::SetJlkgLowEcpm, false},
    {"HasServiceConfirmCountryCode", &PlayerData::GetHasServiceConfirmCountryCode,
     &PlayerData::SetHasServiceConfirmCountryCode, false},
    {"is_pay", &PlayerData::GetIsPay, &PlayerData::SetIsPay, false},
    {"zel_newtxui", &PlayerData::GetNewTxUi, &PlayerData::SetNewTxUi, false},
    {"IsAbNewPrice", &PlayerData::GetIsAbNewPrice, &PlayerData::SetIsAbNewPrice, false},
    {"_xyHasConfirmCountryCode", &PlayerData::GetXyHasConfirmCountryCode,
     &PlayerData::SetXyHasConfirmCountryCode, false},
    {"__IsAttOpened__", &PlayerData::GetIsAttOpened, &PlayerData::SetIsAttOpened, false},
    {"IsShowReview", &PlayerData::GetIsShowReview, &PlayerData::SetIsShowReview, true},
    {"IsConsume", &PlayerData::GetIsConsume, &PlayerData::SetIsConsume, false},
};

const TextKey kTexts[] = {
    {"zel_adgroup_name", &PlayerData::GetAdgroupName, &PlayerData::SetAdgroupName, ""},
    {"zel_creative_name", &PlayerData::GetCreativeName, &PlayerData::SetCreativeName, ""},
    {"ThinkingDistinctId", &PlayerData::GetThinkingDistinctId, &PlayerData::SetThinkingDistinctId,
     ""},
    {"first_paytime", &PlayerData::GetFirstPayTime, &PlayerData::SetFirstPayTime,
     "01/01/0001 00:00:00"},
    {"first_submitted_time", &PlayerData::GetFirstSubmittedTime, &PlayerData::SetFirstSubmittedTime,
     "01/01/0001 00:00:00"},
    {"TxTierNumStr", &PlayerData::GetTxTierNumStr, &PlayerData::SetTxTierNumStr, ""},
    {"TxCountryGroupT1", &PlayerData::GetTxCountryGroupT1, &PlayerData::SetTxCountryGroupT1, ""},
    {"TxCountryGroupT2", &PlayerData::GetTxCountryGroupT2, &PlayerData::SetTxCountryGroupT2, ""},
    {"TxCountryGroupT3", &PlayerData::GetTxCountryGroupT3, &PlayerData::SetTxCountryGroupT3, ""},
    {"TxCountryGroupT4", &PlayerData::GetTxCountryGroupT4, &PlayerData::SetTxCountryGroupT4, ""},
};

const OptTextKey kOptTexts[] = {
    {"zel_google_adid", &PlayerData::GetGoogleAdid, &PlayerData::SetGoogleAdid},
    {"zel_mediasource", &PlayerData::GetMediaSource, &PlayerData::SetMediaSource},
    {"zel_siteId", &PlayerData::GetSiteId, &PlayerData::SetSiteId},
    {"zel_campaignId", &PlayerData::GetCampaignId, &PlayerData::SetCampaignId},
    {"zel_Campaign", &PlayerData::GetCampaign, &PlayerData::SetCampaign},
    {"KivOsVersion", &PlayerData::GetOsVersion, &PlayerData::SetOsVersion},
    {"KivMacAddr", &PlayerData::GetMacAddr, &PlayerData::SetMacAddr},
    {"KivServiceCountry", &PlayerData::GetServiceCountry, &PlayerData::SetServiceCountry},
    {"KivCountry", &PlayerData::GetCountry, &PlayerData::SetCountry},
    {"ks_config_interactive_all", &PlayerData::GetKsConfigInteractiveAll,
     &PlayerData::SetKsConfigInteractiveAll},
};

TEST_F(PlayerValues, IntegerKeysDefaultAndStoreUnderTheirKey) {
    for (const auto& k : kInts) {
        EXPECT_EQ(k.get(), k.def) << k.key;
        k.set(1234);
        EXPECT_EQ(prefs_.GetInt(k.key, -1), 1234) << k.key;
        EXPECT_EQ(k.get(), 1234) << k.key;
    }
}

TEST_F(PlayerValues, FlagKeysAreIntegersTrueOnlyForOne) {
    for (const auto& k : kFlags) {
        EXPECT_EQ(k.get(), k.def) << k.key;
        k.set(true);
        EXPECT_EQ(prefs_.GetInt(k.key, -1), 1) << k.key;
        EXPECT_TRUE(k.get()) << k.key;
        k.set(false);
        EXPECT_EQ(prefs_.GetInt(k.key, -1), 0) << k.key;
        prefs_.SetInt(k.key, 2);  // anything but 1 reads false
        EXPECT_FALSE(k.get()) << k.key;
    }
}

TEST_F(PlayerValues, TextKeysDefaultAndStore) {
    for (const auto& k : kTexts) {
        EXPECT_EQ(k.get(), k.def) << k.key;
        k.set("v");
        EXPECT_EQ(prefs_.GetString(k.key), "v") << k.key;
        EXPECT_EQ(k.get(), "v") << k.key;
    }
    for (const auto& k : kOptTexts) {
        EXPECT_FALSE(k.get().has_value()) << k.key;
        k.set("w");
        EXPECT_EQ(prefs_.GetString(k.key), "w") << k.key;
        EXPECT_EQ(k.get(), std::optional<std::string>("w")) << k.key;
    }
}

TEST_F(PlayerValues, ExistenceQueries) {
    EXPECT_FALSE(PlayerData::HasGoogleAdid());
    EXPECT_FALSE(PlayerData::HasNatural());
    EXPECT_FALSE(PlayerData::HasIsShield());
    EXPECT_FALSE(PlayerData::HasNewTxUi());
    PlayerData::SetGoogleAdid("id");
    PlayerData::SetNatural(false);
    PlayerData::SetIsShield(false);
    PlayerData::SetNewTxUi(true);
    EXPECT_TRUE(PlayerData::HasGoogleAdid());
    EXPECT_TRUE(PlayerData::HasNatural());
    EXPECT_TRUE(PlayerData::HasIsShield());
    EXPECT_TRUE(PlayerData::HasNewTxUi());
}

TEST_F(PlayerValues, IsShowReviewTrueUntilSomethingElseIsStored) {
    EXPECT_TRUE(PlayerData::GetIsShowReview());
    prefs_.SetInt("IsShowReview", 1);
    EXPECT_TRUE(PlayerData::GetIsShowReview());
    prefs_.SetInt("IsShowReview", 5);
    EXPECT_FALSE(PlayerData::GetIsShowReview());
}

TEST_F(PlayerValues, UserCreateDateKeepsItsFirstValue) {
    EXPECT_EQ(PlayerData::GetUserCreateDate(), 0);
    PlayerData::SetUserCreateDate(1700000000123);
    PlayerData::SetUserCreateDate(5);
    EXPECT_EQ(PlayerData::GetUserCreateDate(), 1700000000123);
    EXPECT_EQ(prefs_.GetString("zel_user_create_date"), "1700000000123");
    prefs_.SetString("zel_user_create_date", "not a number");
    EXPECT_EQ(PlayerData::GetUserCreateDate(), 0);
}

struct MoneyCase {
    const char* name;
    int32_t start, amount;
    int32_t money, total;
};

class PlayerMoney : public PlayerValues, public ::testing::WithParamInterface<MoneyCase> {};

TEST_P(PlayerMoney, AddMoneyMovesBalanceAndPublishesOnce) {
    const auto& c = GetParam();
    PlayerData::SetMoney(c.start);
    PlayerData::SetTotalGetMoney(c.start);
    Record({"EventMoneyUpdate", "EventShowKSTX"});
    PlayerData::AddMoney(c.amount, false, 0);
    EXPECT_EQ(PlayerData::GetMoney(), c.money);
    EXPECT_EQ(PlayerData::GetTotalGetMoney(), c.total);
    EXPECT_EQ(*events_, std::vector<std::string>{"EventMoneyUpdate"});
    ASSERT_EQ(sounds_.size(), 1u);
    EXPECT_EQ(sounds_[0].rfind("Game_money@0.3", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerMoney,
    ::testing::Values(MoneyCase{"Spend", 100, -50, 50, 100}, MoneyCase{"Gain", 100, 40, 140, 140},
                      MoneyCase{"Zero", 10, 0, 10, 10}, MoneyCase{"Overspend", 10, -30, -20, 10},
                      // Held at the limits instead of wrapping.
                      MoneyCase{"GainAtTheTop", INT32_MAX - 10, 100, INT32_MAX, INT32_MAX},
                      MoneyCase{"SpendAtTheBottom", INT32_MIN + 10, -100, INT32_MIN,
                                INT32_MIN + 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerValues, DelayedAddMoneyPublishesBothAfterTheDelay) {
    Record({"EventMoneyUpdate", "EventShowKSTX"});
    PlayerData::AddMoney(100, true, 1.5f);
    EXPECT_EQ(PlayerData::GetMoney(), 100);
    EXPECT_TRUE(events_->empty());
    Frames(14, 0.1f);
    EXPECT_TRUE(events_->empty());
    Frames(2, 0.1f);
    EXPECT_EQ(*events_, (std::vector<std::string>{"EventMoneyUpdate", "EventShowKSTX"}));
}

TEST_F(PlayerValues, ClientIdFromTheDeviceIdCutTo31) {
    PlayerData::SetDeviceIdSource([] { return std::string("0123456789abcdef0123456789abcdef"); });
    EXPECT_EQ(PlayerData::GetClientId(), "0123456789abcdef0123456789abcde");
    EXPECT_EQ(prefs_.GetString("_gcid_cc"), "0123456789abcdef0123456789abcde");
    EXPECT_EQ(prefs_.GetString("vengame_cid"), "0123456789abcdef0123456789abcde");
}

TEST_F(PlayerValues, ClientIdPrefersTheStoredStableId) {
    prefs_.SetString("_gcid_cc", "stable-one");
    PlayerData::SetDeviceIdSource([] { return std::string("short"); });
    EXPECT_EQ(PlayerData::GetClientId(), "stable-one");
    // Once stored, the client id no longer looks at the device.
    prefs_.SetString("_gcid_cc", "changed");
    EXPECT_EQ(PlayerData::GetClientId(), "stable-one");
}

TEST_F(PlayerValues, EmptyDeviceIdGivesAGuid) {
    PlayerData::SetDeviceIdSource([] { return std::string(); });
    const std::string id = PlayerData::GetClientId();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(id[8], '-');
    EXPECT_EQ(id[14], '4');
    EXPECT_EQ(prefs_.GetString("_gcid_cc"), id);
}

TEST_F(PlayerValues, DefaultDeviceIdComesFromTheHost) {
    const std::string id = PlayerData::GetClientId();
    EXPECT_EQ(id.size(), 31u);  // the host's id has 32 hex digits
}

TEST_F(PlayerValues, NoStoreReadsDefaults) {
    PlayerData::SetPreferences(nullptr);
    EXPECT_EQ(PlayerData::GetInteractiveOpenDelayHour(), 36);
    EXPECT_TRUE(PlayerData::GetIsShowReview());
    PlayerData::SetMoney(5);  // dropped, logged
    EXPECT_EQ(PlayerData::GetMoney(), 0);
}

}  // namespace
