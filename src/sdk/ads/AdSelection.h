#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "sdk/ads/AdTypes.h"

// The ad decisions that can be read as tables: which loaded ad wins, how long
// a failed load waits, what an eCPM text is worth.
namespace Tessora::Ads {

// The candidates of a selection after ranking, with the two bid records.
struct Ranking {
    std::vector<LoadedAdInfo> candidates;  // best revenue first
    std::optional<LoadedAdInfo> win;       // the first, when any
    std::optional<LoadedAdInfo> loss;      // the second, when two or more
};

// Absent entries are left out; the rest are ordered by revenue, highest
// first. Equal revenues keep the given order (either may be shown).
Ranking RankCandidates(const std::vector<std::optional<LoadedAdInfo>>& entries);

// Seconds before a failed load is tried again after `failures` failures in
// a row: 5, 10, … 30 and then 30 for rewarded (and every Kwai) load, 10 more
// for a MAX interstitial.
float RewardedRetryDelay(int failures);
float MaxInterstitialRetryDelay(int failures);

// The value of an eCPM text read as a decimal number in the invariant
// culture: surrounding blanks, a sign, a decimal point, ',' thousands
// separators and an exponent are allowed. Anything else gives 0.
double ParseEcpm(std::string_view text);

}  // namespace Tessora::Ads
