/*
 * Turns loaded ads, failure counts and eCPM texts into plain values, without side effects or
 * shared state. An adapter's offers go through the ranking, its failure counters through the delay
 * functions, and the price text of a network through the parser before it becomes a revenue. Odd
 * input leads to an empty result, a clamped delay or 0 rather than an exception.
 */
#include "sdk/ads/AdSelection.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

namespace Tessora::Ads {

Ranking RankCandidates(const std::vector<std::optional<LoadedAdInfo>>& entries) {
    Ranking ranking;
    for (const auto& entry : entries)
        if (entry)
            ranking.candidates.push_back(*entry);
    // Revenues 0.01, absent, 0.03, 0.02 become 0.03, 0.02, 0.01, so win is the 0.03 ad and loss
    // the 0.02 one. The sort has to be stable to keep ties in the order given.
    std::stable_sort(
        ranking.candidates.begin(), ranking.candidates.end(),
        [](const LoadedAdInfo& a, const LoadedAdInfo& b) { return a.revenue > b.revenue; });
    if (!ranking.candidates.empty())
        ranking.win = ranking.candidates.front();
    if (ranking.candidates.size() >= 2)
        ranking.loss = ranking.candidates[1];
    return ranking;
}

namespace {
constexpr int kMaxRetrySteps = 6;
constexpr float kRetryStepSeconds = 5;
constexpr float kInterstitialExtraSeconds = 10;
}  // namespace

float RewardedRetryDelay(int failures) {
    // The clamp bounds both ends: 3 failures give 15 s, 9 give 30 s, and 0 or a negative count
    // gives no wait.
    return static_cast<float>(std::clamp(failures, 0, kMaxRetrySteps)) * kRetryStepSeconds;
}

float MaxInterstitialRetryDelay(int failures) {
    return RewardedRetryDelay(failures) + kInterstitialExtraSeconds;
}

double ParseEcpm(std::string_view text) {
    // isspace and isdigit are undefined for negative values, which a plain char may hold for
    // non-ASCII bytes, hence the casts.
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    // Sign, then digits with ',' group separators in the integer part, an
    // optional fraction and an optional exponent.
    std::string plain;
    // " 1,234.5 " is trimmed, collected in plain as "1234.5" and converted to 1234.5.
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        plain += text[i++];
    bool digits = false;
    bool lastWasSeparator = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            plain += c;
            digits = true;
            lastWasSeparator = false;
        } else if (c == ',' && digits) {
            lastWasSeparator = true;  // group separators are allowed anywhere after a digit
        } else {
            break;
        }
    }
    // A separator may end the text or stand before the point, so "12," gives 12, but "1,e3" gives
    // 0.
    if (lastWasSeparator && i < text.size() && text[i] != '.')
        return 0;
    if (i < text.size() && text[i] == '.') {
        plain += text[i++];
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            plain += text[i];
            digits = true;
        }
    }
    if (!digits)
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain += text[i++];
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            plain += text[i++];
        bool expDigits = false;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            plain += text[i];
            expDigits = true;
        }
        if (!expDigits)
            return 0;
    }
    // Leftover characters void the whole text: "12 USD" gives 0, not 12.
    if (i != text.size())
        return 0;
    // from_chars accepts a leading minus but no leading plus. plain can't be empty here, as a
    // digit was seen.
    if (plain.front() == '+')
        plain.erase(0, 1);
    double value = 0;
    const auto [ptr, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // A number out of double's range, such as "1e999", ends here as 0 too.
    if (ec != std::errc() || ptr != plain.data() + plain.size())
        return 0;
    return value;
}

}  // namespace Tessora::Ads
