#include "sdk/backend/MetRules.h"

#include <algorithm>
#include <cctype>

namespace Tessora::Platform::Met {

bool ClockBeforeCutoff(int64_t nowUnixSeconds) {
    return nowUnixSeconds < kLoginCutoffUnixSeconds;
}

bool LoadingAdDue(int64_t nowUnixSeconds, int64_t registerTime, int32_t adDelayDays) {
    constexpr int64_t kSecondsPerDay = 86400;
    return (nowUnixSeconds - registerTime) / kSecondsPerDay >= adDelayDays;
}

int32_t NextLoginRetryStep(int32_t step) {
    return std::min(step + 1, kMaxLoginRetryStep);
}

float LoginRetryWaitSeconds(int32_t step) {
    return static_cast<float>(step) * kLoginRetrySecondsPerStep;
}

AdDelayChoice ChooseAdDelay(const std::vector<ConfResCellData>& cells, std::string_view country) {
    AdDelayChoice choice;
    for (const auto& cell : cells) {
        if (cell.key != kMonetizeAdvertising)
            continue;
        choice.found = true;
        if (!cell.onoff) {
            choice.days = kAdDelayDaysOff;
            choice.save = false;
            continue;
        }
        int32_t days = kDefaultAdDelayDays;
        for (const auto& entry : cell.confs) {
            if (entry.country_code == "ALL") {
                days = std::max(entry.days, kDefaultAdDelayDays);
            } else if (entry.country_code == country) {
                // The player's own country ends the walk.
                days = std::max(entry.days, kDefaultAdDelayDays);
                break;
            }
        }
        choice.days = days;
        choice.save = true;
    }
    return choice;
}

std::vector<std::string> SplitUnderscore(std::string_view text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find('_', start);
        pieces.emplace_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos)
            return pieces;
        start = at + 1;
    }
}

AbPlanChoice ChooseAbPlan(std::string_view plan) {
    AbPlanChoice choice;
    choice.storeTiers = !plan.empty();
    choice.newPrice = !plan.empty() && SplitUnderscore(plan).front() == "Price2";
    choice.priceLabel = choice.newPrice ? "Price2" : "Price1";
    return choice;
}

IAA_IAP_Conf WithCheckList(IAA_IAP_Conf conf) {
    auto& iap = conf.IAP;
    iap.check_list.assign(iap.country_join_channel_list.size(), std::nullopt);
    for (size_t i = 0; i < iap.country_join_channel_list.size(); ++i) {
        const auto pieces = SplitUnderscore(iap.country_join_channel_list[i]);
        if (pieces.size() >= 2)
            iap.check_list[i] = CountryJoinChannel{pieces[0], pieces[1]};
    }
    return conf;
}

std::string ToLower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

ModeChoice ChooseMode(const IAA_IAP_Conf& conf, std::string_view countryText,
                      std::string_view mediaText) {
    const std::string country = ToLower(countryText);
    const std::string media = ToLower(mediaText);
    const auto contains = [](const std::string& text, std::string_view part) {
        return text.find(ToLower(part)) != std::string::npos;
    };
    for (const auto& slot : conf.IAP.check_list)
        if (slot && contains(country, slot->country) && contains(media, slot->channel))
            return {false, ModeReason::IapPair};
    for (const auto& channel : conf.IAA.channel_list)
        if (ToLower(channel) == "all" || contains(media, channel))
            return {true, ModeReason::Channel};
    const bool defaultIaa = ToLower(conf.default_mod) == "iaa";
    if (!conf.IAA.country_list)
        return {defaultIaa, ModeReason::DefaultMode};
    for (const auto& entry : *conf.IAA.country_list)
        if (ToLower(entry) == "all" || contains(country, entry))
            return {true, ModeReason::Country};
    return {defaultIaa, ModeReason::DefaultMode};
}

std::string_view IaaNumOf(const ModeChoice& choice) {
    switch (choice.reason) {
        case ModeReason::Channel:
            return "channel";
        case ModeReason::Country:
            return "country";
        default:
            return {};
    }
}

}  // namespace Tessora::Platform::Met
