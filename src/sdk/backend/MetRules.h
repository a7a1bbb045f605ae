#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/backend/MetRecords.h"

// The backend session's decisions as plain functions over plain data; the
// session around them only waits, stores and reports.
namespace Tessora::Platform::Met {

// Before this moment (2024-11-11 04:00 UTC) the device clock cannot be right:
// such a device is never logged in.
inline constexpr int64_t kLoginCutoffUnixSeconds = 1731297600;
inline constexpr int32_t kDefaultAdDelayDays = 3;
// What "no post-login ad" is stored as when the server switches the ad off.
inline constexpr int32_t kAdDelayDaysOff = 999;
inline constexpr int32_t kMaxLoginRetryStep = 6;
inline constexpr float kLoginRetrySecondsPerStep = 5;
inline constexpr std::string_view kMonetizeAdvertising = "monetizeAdvertising";

bool ClockBeforeCutoff(int64_t nowUnixSeconds);

// Whole days since the first start (integer division) have reached the delay.
bool LoadingAdDue(int64_t nowUnixSeconds, int64_t registerTime, int32_t adDelayDays);

// The next retry step of the login wait and its wait in seconds.
int32_t NextLoginRetryStep(int32_t step);
float LoginRetryWaitSeconds(int32_t step);

// What the "monetizeAdvertising" cells say about the post-login ad delay for
// `country` ("KivCountry"); `found` is false when no such cell came.
struct AdDelayChoice {
    bool found = false;
    int32_t days = 0;
    // Switched on: the record is saved at once; switched off it waits for
    // the next save.
    bool save = false;
};
AdDelayChoice ChooseAdDelay(const std::vector<ConfResCellData>& cells, std::string_view country);

// The A/B price plan of "define_conf.ab_plan".
struct AbPlanChoice {
    bool newPrice = false;    // "IsAbNewPrice"
    std::string priceLabel;   // "ABtest_Price": "Price1" or "Price2"
    bool storeTiers = false;  // the whole plan goes to "TxTierNumStr",
                              // then "OnTxAbUpdate"
};
AbPlanChoice ChooseAbPlan(std::string_view plan);

// Splits at every '_' (an empty text gives one empty piece).
std::vector<std::string> SplitUnderscore(std::string_view text);

// The configuration as the client keeps it: one check_list slot per
// "country_channel" entry, filled when the entry has both parts.
IAA_IAP_Conf WithCheckList(IAA_IAP_Conf conf);

// The mode an install gets from the kept configuration, its service country
// and its media source; all compared in lower case.
enum class ModeReason { IapPair, Channel, DefaultMode, Country };
struct ModeChoice {
    bool iaa = false;
    ModeReason reason = ModeReason::DefaultMode;
};
ModeChoice ChooseMode(const IAA_IAP_Conf& conf, std::string_view country, std::string_view media);
// The "iaa_num" of "IAP_to_IAA" for a choice that sends it, else empty.
std::string_view IaaNumOf(const ModeChoice& choice);

// How many 0.1 s looks IsIAA(true) makes for a media source before it goes on.
inline constexpr int kMediaWaitLooks = 10;
inline constexpr float kMediaWaitSeconds = 0.1f;

std::string ToLower(std::string_view text);

}  // namespace Tessora::Platform::Met
