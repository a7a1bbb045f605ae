#pragma once

#include <cstdint>
#include <random>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app {

// The money the game grants, written out again here so a run can be checked
// against the balance it leaves: what the pages pay must add up to what the
// player holds.
inline constexpr int64_t kVehicleGrant = 40;
inline constexpr int64_t kAdMultiplier = 3;

// The win page's reward for the level number the game reports after the win
// (it already names the next level): (n + matching) x 40 + 1600, and 3000
// more when n is 2.
int64_t WinReward(int64_t levelNumber, int64_t matchingPassengers);
// The lose and revive pages' base reward: (n + matching) x 40 + 400.
int64_t FailReward(int64_t levelNumber, int64_t matchingPassengers);

// The result pages as the bot meets them, and their buttons.
enum class ResultPage { Win, Lose, Revive };
enum class PageButton { Next, WinAd, Retry, LoseAd, Revive, GiveUp };
std::string_view ToString(ResultPage page);
std::string_view ToString(PageButton button);
// The control path of a button under its page.
std::string_view ControlPath(PageButton button);
// The rewarded-video placement a button asks for; empty for plain buttons.
std::string_view Placement(PageButton button);
bool IsAdButton(PageButton button);

// What one press pays: a plain button the base reward when it is above 1, a
// watched ad on the win or lose page the reward times three, a revive
// nothing, an ad that was not watched nothing.
int64_t PressGrant(PageButton button, int64_t reward, bool watched);

// The bot's choice on a result page, seeded: the watch-ad button half the
// time on the win and lose pages, a revive six times in ten, and never an ad
// again on a page where one was not watched (nor a third revive in a level),
// so a run whose ads never fill still moves on.
PageButton ChooseButton(ResultPage page, int adsNotWatchedHere, int revivesThisLevel,
                        std::mt19937_64& random);

// A level record's grants from what it says happened: 40 per completed
// vehicle plus what each press paid ("vehicles", "presses" with "button",
// "reward" and "outcome").
int64_t GrantsOf(const nlohmann::json& level);

}  // namespace app
