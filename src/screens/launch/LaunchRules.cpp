#include "screens/launch/LaunchRules.h"

#include <algorithm>
#include <cmath>

namespace Screens::Launch {

float FillSeconds(int64_t storedMoney) {
    return storedMoney <= 0 ? kFirstRunFillSeconds : kFillSeconds;
}

std::string ProgressText(float fill) {
    const float clamped = std::clamp(fill, 0.0f, 1.0f);
    const int percent = static_cast<int>(std::floor(clamped * 100.0f));
    return std::to_string(percent) + "%";
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    if (from.empty())
        return text;
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

std::string StatementText(std::string_view localized, std::string_view productName,
                          std::string_view platform) {
    std::string text = ReplaceAll(std::string(localized), "[ProductName]", productName);
    return ReplaceAll(std::move(text), "[Platform]", platform);
}

int LaunchStepNumber(std::string_view name) {
    const auto it = std::find(kLaunchSteps.begin(), kLaunchSteps.end(), name);
    return it == kLaunchSteps.end() ? 0 : static_cast<int>(it - kLaunchSteps.begin()) + 1;
}

}  // namespace Screens::Launch
