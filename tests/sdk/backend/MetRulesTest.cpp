#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/backend/MetRules.h"

namespace {

using namespace Tessora::Platform::Met;

TEST(MetRules, ClockCutoff) {
    EXPECT_TRUE(ClockBeforeCutoff(1731297599));
    EXPECT_FALSE(ClockBeforeCutoff(1731297600));
    EXPECT_TRUE(ClockBeforeCutoff(0));
}

TEST(MetRules, LoadingAdCountsWholeDays) {
    const int64_t start = 1'800'000'000;
    EXPECT_FALSE(LoadingAdDue(start + 3 * 86400 - 1, start, 3));
    EXPECT_TRUE(LoadingAdDue(start + 3 * 86400, start, 3));
    EXPECT_TRUE(LoadingAdDue(start, start, 0));
    EXPECT_FALSE(LoadingAdDue(start + 400 * 86400, start, kAdDelayDaysOff));
}

TEST(MetRules, LoginRetryWaitsGrowToThirtySeconds) {
    std::vector<float> waits;
    for (int32_t step = 0, i = 0; i < 8; ++i) {
        step = NextLoginRetryStep(step);
        waits.push_back(LoginRetryWaitSeconds(step));
    }
    EXPECT_EQ(waits, (std::vector<float>{5, 10, 15, 20, 25, 30, 30, 30}));
}

ConfResCellData Monetize(bool onoff, std::vector<ConfResCountryData> confs) {
    return {std::string(kMonetizeAdvertising), onoff, std::move(confs)};
}

TEST(MetRules, AdDelayFromMonetizeAdvertising) {
    struct Case {
        const char* name;
        std::vector<ConfResCellData> cells;
        AdDelayChoice expected;
    };
    const Case cases[] = {
        {"ALL 1 is held at 3", {Monetize(true, {{"ALL", 1}})}, {true, 3, true}},
        {"ALL then the country", {Monetize(true, {{"ALL", 7}, {"BR", 5}})}, {true, 5, true}},
        {"the country ends the walk", {Monetize(true, {{"BR", 2}, {"ALL", 9}})}, {true, 3, true}},
        {"other countries do not count", {Monetize(true, {{"US", 9}})}, {true, 3, true}},
        {"switched off", {Monetize(false, {{"ALL", 7}})}, {true, 999, false}},
        {"no cell", {{"otherSwitch", true, {{"ALL", 9}}}}, {false, 0, false}},
        {"country codes are exact", {Monetize(true, {{"br", 8}, {"all", 9}})}, {true, 3, true}},
    };
    for (const auto& c : cases) {
        const AdDelayChoice got = ChooseAdDelay(c.cells, "BR");
        EXPECT_EQ(got.found, c.expected.found) << c.name;
        EXPECT_EQ(got.days, c.expected.days) << c.name;
        EXPECT_EQ(got.save, c.expected.save) << c.name;
    }
}

TEST(MetRules, AbPlan) {
    struct Case {
        const char* plan;
        bool newPrice;
        const char* label;
        bool store;
    };
    const Case cases[] = {
        {"", false, "Price1", false},
        {"Price2", true, "Price2", true},
        {"Price2_10_20_50", true, "Price2", true},
        {"Price1_10", false, "Price1", true},
        {"price2_1", false, "Price1", true},
        {"_Price2", false, "Price1", true},
    };
    for (const auto& c : cases) {
        const AbPlanChoice got = ChooseAbPlan(c.plan);
        EXPECT_EQ(got.newPrice, c.newPrice) << c.plan;
        EXPECT_EQ(got.priceLabel, c.label) << c.plan;
        EXPECT_EQ(got.storeTiers, c.store) << c.plan;
    }
}

TEST(MetRules, CheckListHasOneSlotPerJoinedEntry) {
    IAA_IAP_Conf conf;
    conf.IAP.country_join_channel_list = {"BR_google", "nochannel", "US_face_book", "_x"};
    conf.IAP.check_list = {CountryJoinChannel{"XX", "yy"}};  // what the server sent is replaced
    const IAA_IAP_Conf kept = WithCheckList(conf);
    ASSERT_EQ(kept.IAP.check_list.size(), 4u);
    EXPECT_EQ(kept.IAP.check_list[0]->country, "BR");
    EXPECT_EQ(kept.IAP.check_list[0]->channel, "google");
    EXPECT_FALSE(kept.IAP.check_list[1]);
    EXPECT_EQ(kept.IAP.check_list[2]->channel, "face");
    EXPECT_EQ(kept.IAP.check_list[3]->country, "");
    EXPECT_EQ(kept.IAP.check_list[3]->channel, "x");
}

IAA_IAP_Conf Conf(std::vector<std::string> pairs, std::vector<std::string> channels,
                  std::optional<std::vector<std::string>> countries, std::string mode = "IAP") {
    IAA_IAP_Conf conf;
    conf.IAP.country_join_channel_list = std::move(pairs);
    conf.IAA.channel_list = std::move(channels);
    conf.IAA.country_list = std::move(countries);
    conf.default_mod = std::move(mode);
    return WithCheckList(std::move(conf));
}

TEST(MetRules, ModePrecedence) {
    using R = ModeReason;
    struct Case {
        const char* name;
        IAA_IAP_Conf conf;
        const char* country;
        const char* media;
        bool iaa;
        ModeReason reason;
    };
    const std::vector<std::string> none;
    const Case cases[] = {
        {"an IAP pair beats channel all", Conf({"BR_google"}, {"all"}, none), "br", "google ads",
         false, R::IapPair},
        {"the pair needs both parts", Conf({"BR_google"}, {"all"}, none), "us", "google ads", true,
         R::Channel},
        {"pairs compare in lower case", Conf({"br_GOOGLE"}, {"all"}, none), "BR", "Google Ads",
         false, R::IapPair},
        {"a channel in the media source", Conf({}, {"kwai"}, none), "us", "kwai ads", true,
         R::Channel},
        {"ALL in any case", Conf({}, {"ALL"}, none), "us", "", true, R::Channel},
        {"no country list: the default mode", Conf({}, {"kwai"}, std::nullopt, "IAA"), "us",
         "organic", true, R::DefaultMode},
        {"no country list, IAP default", Conf({}, {}, std::nullopt), "br", "organic", false,
         R::DefaultMode},
        {"a listed country", Conf({}, {"kwai"}, std::vector<std::string>{"BR"}), "br", "organic",
         true, R::Country},
        {"country all", Conf({}, {}, std::vector<std::string>{"all"}), "us", "organic", true,
         R::Country},
        {"an unlisted country: the default", Conf({}, {}, std::vector<std::string>{"BR"}, "iaa"),
         "us", "organic", true, R::DefaultMode},
        {"an unlisted country, IAP default", Conf({}, {}, std::vector<std::string>{"BR"}), "us",
         "organic", false, R::DefaultMode},
    };
    for (const auto& c : cases) {
        const ModeChoice got = ChooseMode(c.conf, c.country, c.media);
        EXPECT_EQ(got.iaa, c.iaa) << c.name;
        EXPECT_EQ(got.reason, c.reason) << c.name;
    }
    EXPECT_EQ(IaaNumOf({true, R::Channel}), "channel");
    EXPECT_EQ(IaaNumOf({true, R::Country}), "country");
    EXPECT_EQ(IaaNumOf({true, R::DefaultMode}), "");
}

}  // namespace
