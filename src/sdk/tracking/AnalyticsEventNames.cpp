#include "sdk/tracking/AnalyticsEventNames.h"

#ifndef PARKLANE_ADJUST_MILESTONE_TOKENS
#error "PARKLANE_ADJUST_MILESTONE_TOKENS (five attribution event tokens) is a build setting"
#endif

namespace Tessora::Sdk {

namespace {
constexpr std::string_view kTokens[] = {PARKLANE_ADJUST_MILESTONE_TOKENS};
static_assert(std::size(kTokens) == AnalyticsEventNames::AdMilestones.size(),
              "one attribution token per ad milestone");
}  // namespace

std::span<const std::string_view> AnalyticsEventNames::AdjustMilestoneTokens() {
    return kTokens;
}

std::string_view AnalyticsEventNames::AdjustMilestoneToken(int adAmount) {
    for (size_t i = 0; i < AdMilestones.size(); ++i)
        if (AdMilestones[i] == adAmount)
            return kTokens[i];
    return {};
}

}  // namespace Tessora::Sdk
