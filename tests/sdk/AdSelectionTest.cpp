/*
 * Checks the parts of ad selection that need no running SDK: ranking loaded ads, the waits between
 * failed loads, reading eCPM texts and making ad ids. The tests call these functions directly with
 * fixed inputs, mostly from tables, and share no state. Small helpers build ads and reduce results
 * to ids, so that a failure names the ad concerned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "sdk/ads/AdController.h"
#include "sdk/ads/AdSelection.h"

namespace {

using namespace Tessora::Ads;

LoadedAdInfo Ad(std::string id, AdNetwork network, AdKind kind, double revenue) {
    LoadedAdInfo info;
    info.id = std::move(id);
    info.network = network;
    info.kind = kind;
    info.revenue = revenue;
    return info;
}

std::vector<std::string> Ids(const std::vector<LoadedAdInfo>& ads) {
    std::vector<std::string> ids;
    for (const auto& ad : ads)
        ids.push_back(ad.id);
    return ids;
}

// One row of the ranking table. The order holds the expected ids from best to worst, and the
// expected winner is its first entry. The loss is the id of the second-best ad and stays empty
// when fewer than two ads are loaded.
struct RankCase {
    const char* name;
    std::vector<std::optional<LoadedAdInfo>> entries;  // MAX iv, MAX rv, Kwai rv, Kwai iv
    std::vector<std::string> order;
    std::optional<std::string> loss;
};

TEST(AdSelection, RanksCandidatesByRevenueAndKeepsTheBidRecords) {
    // The four revenues all differ, so each row has exactly one right order. With everything
    // loaded, 0.030 > 0.020 > 0.015 > 0.001 puts the Kwai rewarded ad first and makes the MAX
    // interstitial the loss.
    const auto maxIv = Ad("max-iv", AdNetwork::MAX, AdKind::INTER, 0.020);
    const auto maxRv = Ad("max-rv", AdNetwork::MAX, AdKind::REWARDED, 0.015);
    const auto kwaiRv = Ad("kwai-rv", AdNetwork::KWAI, AdKind::REWARDED, 0.030);
    const auto kwaiIv = Ad("kwai-iv", AdNetwork::KWAI, AdKind::INTER, 0.001);
    const std::vector<RankCase> cases = {
        {"nothing loaded", {std::nullopt, std::nullopt, std::nullopt, std::nullopt}, {}, {}},
        {"one candidate has no second bid",
         {std::nullopt, maxRv, std::nullopt, std::nullopt},
         {"max-rv"},
         {}},
        {"all four, best first",
         {maxIv, maxRv, kwaiRv, kwaiIv},
         {"kwai-rv", "max-iv", "max-rv", "kwai-iv"},
         "max-iv"},
        {"an interstitial that pays more leads",
         {maxIv, maxRv, std::nullopt, std::nullopt},
         {"max-iv", "max-rv"},
         "max-rv"},
        {"absent entries are skipped",
         {std::nullopt, maxRv, std::nullopt, kwaiIv},
         {"max-rv", "kwai-iv"},
         "kwai-iv"},
    };
    for (const auto& c : cases) {
        const Ranking r = RankCandidates(c.entries);
        EXPECT_EQ(Ids(r.candidates), c.order) << c.name;
        EXPECT_EQ(r.win.has_value(), !c.order.empty()) << c.name;
        // The guard keeps a wrongly missing winner from being dereferenced, so the remaining rows
        // still run after such a failure.
        if (r.win) {
            EXPECT_EQ(r.win->id, c.order.front()) << c.name;
        }
        // Turning the loss into an optional id lets an absent runner-up compare equal to a row
        // that expects none.
        EXPECT_EQ(r.loss ? std::optional<std::string>(r.loss->id) : std::nullopt, c.loss) << c.name;
    }
}

TEST(AdSelection, EqualRevenuesMayBeShownInEitherOrder) {
    const auto a = Ad("a", AdNetwork::MAX, AdKind::REWARDED, 0.01);
    const auto b = Ad("b", AdNetwork::KWAI, AdKind::REWARDED, 0.01);
    const Ranking r = RankCandidates({std::nullopt, a, b, std::nullopt});
    ASSERT_EQ(r.candidates.size(), 2u);
    const auto ids = Ids(r.candidates);
    // A set ignores the order, which is left open for equal revenues. The size check above is
    // still needed, because a set would hide a duplicate.
    const std::set<std::string> both(ids.begin(), ids.end());
    EXPECT_EQ(both, (std::set<std::string>{"a", "b"}));
    ASSERT_TRUE(r.win && r.loss);
    EXPECT_NE(r.win->id, r.loss->id);
}

TEST(AdSelection, FailedLoadsWaitLongerUpToACap) {
    // The wait is 5 s per failure in a row, capped at 30: three failures give 15, and seven give
    // 30 instead of 35. MAX interstitials wait 10 s longer throughout, so their longest wait is 40
    // s.
    const std::vector<std::pair<int, float>> rewarded = {{1, 5},  {2, 10}, {3, 15}, {4, 20},
                                                         {5, 25}, {6, 30}, {7, 30}, {40, 30}};
    for (const auto& [failures, seconds] : rewarded) {
        EXPECT_EQ(RewardedRetryDelay(failures), seconds) << failures << " failures";
        EXPECT_EQ(MaxInterstitialRetryDelay(failures), seconds + 10) << failures << " failures";
    }
}

TEST(AdSelection, EcpmTextsAreReadInTheInvariantCulture) {
    // A text that cannot be read in full gives 0 rather than an error or a partial number, so
    // "1.2.3" is not read as 1.2. Commas are accepted as group separators after a first digit,
    // never as a decimal point, and spaces only around the number.
    const std::vector<std::pair<const char*, double>> cases = {
        {"1,234.5", 1234.5}, {"8.52", 8.52}, {"  12.5  ", 12.5}, {"+3", 3},
        {"-2.5", -2.5},      {"1.5e2", 150}, {"2E-1", 0.2},      {"1,000,000", 1000000},
        {".5", 0.5},         {"7.", 7},      {"n/a", 0},         {"", 0},
        {"12,5 EUR", 0},     {"1.2.3", 0},   {"e5", 0},          {"1e", 0},
        {",5", 0},           {"--1", 0},     {"0x10", 0},        {"1 234", 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(ParseEcpm(text), value) << "'" << text << "'";
    // The network pays eCPM / 1000 per impression.
    EXPECT_DOUBLE_EQ(ParseEcpm("1,234.5") / 1000, 1.2345);
}

// "xxxxxxxx-xxxx-4xxx-[89ab]xxx-xxxxxxxxxxxx" in lower-case hex.
bool IsGuid(std::string_view text) {
    // The length is checked first because the fixed positions read below must exist.
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Groups of 8, 4, 4, 4 and 12 digits put the dashes at 8, 13, 18 and 23. Index 14 then
        // starts the third group and index 19 the fourth.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return text[14] == '4' && std::string_view("89ab").find(text[19]) != std::string_view::npos;
}

TEST(AdSelection, AdIdsAreThePrefixAndALowerCaseGuid) {
    const std::string first = AdController::MakeAdId("REWARDED");
    // This has to be an assertion that stops the test: substr(8) below skips the eight letters of
    // the prefix and throws on a shorter string.
    ASSERT_EQ(first.rfind("REWARDED", 0), 0u) << first;
    EXPECT_TRUE(IsGuid(std::string_view(first).substr(8))) << first;
    // Both bad samples are 36 characters long, so they get past the length check. The first fails
    // on its dash at index 7, the second on its last character.
    EXPECT_FALSE(IsGuid("0000000-0000-4000-8000-0000000000000"));
    EXPECT_FALSE(IsGuid("00000000-0000-4000-8000-00000000000G"));
    EXPECT_EQ(first.size(), std::string("REWARDED").size() + 36);
    EXPECT_NE(AdController::MakeAdId("REWARDED"), first);
}

}  // namespace
