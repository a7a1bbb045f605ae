#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Screens::Launch {

// The loading bar's fill time: a first run (no money yet) takes longer, so
// the first impression is the loading page rather than a flash of it.
inline constexpr float kFirstRunFillSeconds = 6.0f;
inline constexpr float kFillSeconds = 3.0f;
float FillSeconds(int64_t storedMoney);

// "37%" for a fill of 0.375: the integer part of fill x 100.
std::string ProgressText(float fill);

// Every occurrence of `from` in `text` replaced by `to`.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);
// The loading page's statement: "[ProductName]" and "[Platform]" filled in.
inline constexpr std::string_view kStatementKey = "PlatformDesc";
inline constexpr std::string_view kPlatformName = "Google";
std::string StatementText(std::string_view localized, std::string_view productName,
                          std::string_view platform = kPlatformName);

// The launch sequence's steps in order, by the names its log lines use.
inline constexpr std::array<std::string_view, 15> kLaunchSteps = {
    "already launched", "resources",        "start marker",   "SDK start",         "backend",
    "language",         "statement text",   "audio switches", "reward-fly effect", "loaded marker",
    "reward-mode wait", "background music", "GamePlayScreen", "UiMoneyBar",        "launched",
};
// 1-based step number of a name in kLaunchSteps; 0 when it is not one.
int LaunchStepNumber(std::string_view name);

// The cash-out module's launcher, loaded only in the reward mode.
inline constexpr std::string_view kTxLaunchTemplate = "Tixian_TxLaunch";
// The two markers of the device log, written at error level.
inline constexpr std::string_view kStartMarker = "------开始加载...";
inline constexpr std::string_view kLoadedMarker = "------加载完成...";
// The seconds the home pages wait for the reward mode, and its poll.
inline constexpr float kRewardModeWaitSeconds = 3.0f;
inline constexpr float kRewardPollSeconds = 0.1f;
inline constexpr float kAfterTxLoadSeconds = 0.5f;

}  // namespace Screens::Launch
