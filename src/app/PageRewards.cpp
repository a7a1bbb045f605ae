/*
 * Works out what the result pages should pay, apart from the pages' own sums, and picks which
 * button the bot presses. The page player stores a button's name and its reward in the level's
 * record, and GrantsOf later turns that name back into a button to add up the money. The names
 * from ToString are therefore written and matched alike, and changing one changes how older
 * records are read.
 */
#include "app/PageRewards.h"

namespace app {

namespace {
constexpr int64_t kPerStep = 40;
constexpr int64_t kWinBase = 1600;
constexpr int64_t kFailBase = 400;
constexpr int64_t kSecondLevelBonus = 3000;
constexpr double kAdChance = 0.5;
constexpr double kReviveChance = 0.6;
constexpr int kMaxRevivesPerLevel = 2;
}  // namespace

// Level 3 with 10 passengers gives (3 + 10) * 40 + 1600 = 2120. Level 2 with 10 gives 2080 and the
// bonus of 3000, so 5080.
int64_t WinReward(int64_t levelNumber, int64_t matchingPassengers) {
    const int64_t reward = (levelNumber + matchingPassengers) * kPerStep + kWinBase;
    return levelNumber == 2 ? reward + kSecondLevelBonus : reward;
}

// The same sum on a smaller base, with no bonus on level 2: 10 passengers there give 12 * 40 + 400
// = 880.
int64_t FailReward(int64_t levelNumber, int64_t matchingPassengers) {
    return (levelNumber + matchingPassengers) * kPerStep + kFailBase;
}

std::string_view ToString(ResultPage page) {
    switch (page) {
        case ResultPage::Win:
            return "WinScreen";
        case ResultPage::Lose:
            return "LoseScreen";
        case ResultPage::Revive:
            return "ReviveScreen";
    }
    return "";
}

std::string_view ToString(PageButton button) {
    switch (button) {
        case PageButton::Next:
            return "Next";
        case PageButton::WinAd:
            return "WinWatchAd";
        case PageButton::Retry:
            return "Retry";
        case PageButton::LoseAd:
            return "LoseWatchAd";
        case PageButton::Revive:
            return "Revive";
        case PageButton::GiveUp:
            return "GiveUp";
    }
    return "";
}

// Paths start at the page's own node and must match its tree exactly, or the control is not found
// and no tap is made.
std::string_view ControlPath(PageButton button) {
    switch (button) {
        case PageButton::Next:
            return "root_node/GreyBG/NextButton_btn";
        case PageButton::WinAd:
            return "root_node/GreyBG/GetRwButton_btn";
        case PageButton::Retry:
            return "LoseScreenHolder_node/root/GreyBG/RetryButton_btn";
        case PageButton::LoseAd:
            return "LoseScreenHolder_node/root/GreyBG/GetRwButton_btn";
        case PageButton::Revive:
            return "ReviveScreenHolder_node/root/RwButton_btn";
        case PageButton::GiveUp:
            return "ReviveScreenHolder_node/root/GiveupButton_btn";
    }
    return "";
}

// The empty text is what IsAdButton goes by, so a new ad button needs a case here to be treated as
// one.
std::string_view Placement(PageButton button) {
    switch (button) {
        case PageButton::WinAd:
            return "WinScreen";
        case PageButton::LoseAd:
            return "Lose";
        case PageButton::Revive:
            return "revive";
        default:
            return "";
    }
}

bool IsAdButton(PageButton button) {
    return !Placement(button).empty();
}

int64_t PressGrant(PageButton button, int64_t reward, bool watched) {
    switch (button) {
        case PageButton::Next:
        case PageButton::Retry:
        case PageButton::GiveUp:
            // A reward of 1 or less pays nothing, while 2 pays 2.
            return reward > 1 ? reward : 0;
        case PageButton::WinAd:
        case PageButton::LoseAd:
            return watched ? reward * kAdMultiplier : 0;
        case PageButton::Revive:
            return 0;
    }
    return 0;
}

// An ad left unwatched on this page rules out its ad button, so the bot does not ask for it over
// and over. Otherwise a draw of 0.55 gives Next on the win page, as it is not below 0.5, but
// Revive on the revive page, as it is below 0.6, until the level has had two revives.
PageButton ChooseButton(ResultPage page, int adsNotWatchedHere, int revivesThisLevel,
                        std::mt19937_64& random) {
    std::uniform_real_distribution<double> roll(0, 1);
    const double r = roll(random);  // drawn every time, so a seed replays the same choices
    switch (page) {
        case ResultPage::Win:
            return adsNotWatchedHere == 0 && r < kAdChance ? PageButton::WinAd : PageButton::Next;
        case ResultPage::Lose:
            return adsNotWatchedHere == 0 && r < kAdChance ? PageButton::LoseAd : PageButton::Retry;
        case ResultPage::Revive:
            return adsNotWatchedHere == 0 && revivesThisLevel < kMaxRevivesPerLevel &&
                           r < kReviveChance
                       ? PageButton::Revive
                       : PageButton::GiveUp;
    }
    return PageButton::Next;
}

int64_t GrantsOf(const nlohmann::json& level) {
    // Missing fields count as zero or as an empty list, so a bare record adds up to 0.
    int64_t total = level.value("vehicles", int64_t{0}) * kVehicleGrant;
    for (const auto& press : level.value("presses", nlohmann::json::array())) {
        const std::string name = press.value("button", "");
        const int64_t reward = press.value("reward", int64_t{0});
        const bool watched = press.value("outcome", "") == "watched";
        for (PageButton b : {PageButton::Next, PageButton::WinAd, PageButton::Retry,
                             PageButton::LoseAd, PageButton::Revive, PageButton::GiveUp}) {
            // A name that matches no button adds nothing.
            if (name == ToString(b))
                total += PressGrant(b, reward, watched);
        }
    }
    return total;
}

}  // namespace app
