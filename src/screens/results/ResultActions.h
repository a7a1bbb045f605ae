#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/core/Math.h"
#include "host/core/Node.h"
#include "host/core/Task.h"
#include "puzzle/services/GamePlayTypes.h"

namespace Tessora::UI {
class Button;
}

// What the win and lose pages do outside themselves: the puzzle through its
// two services, money through PlayerData and the money bar, ads through the
// ad controller and the ad-failure toast. `page` names the caller in the
// log lines of what could not be done.
namespace Screens::Results {

void PlaySound(std::string_view page, Core::Services::GamePlay::SoundType sound);
// Loads the level the service names as current (the next one after a win,
// the failed one again after a loss).
void LoadCurrentLevel(std::string_view page);
// Books `amount` with the notice to the money bar 0.5 s later, and flies
// the coins from `from` (a world position) to the bar.
void GrantReward(std::string_view page, int32_t amount, const host::Vec3& from);
// The toast "Ads loading failed, Please try again later." in the language
// in effect.
void ShowAdFailedTip();
// A rewarded video for `placement`: true when it was watched to the end.
// No ad controller, or an error out of the ad layer, count as not watched.
host::Task<bool> WatchRewardedVideo(std::string page, std::string placement);

// A reward button that waits for its ad: disabled and drawn at half alpha,
// then back.
void SetRewardButtonActive(Tessora::UI::Button* button, bool active);

// The text of the money amount, as the pages show rewards.
std::string FormatMoney(int64_t amount);

}  // namespace Screens::Results
