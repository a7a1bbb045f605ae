#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/ArgList.h"
#include "host/core/Math.h"
#include "puzzle/services/GamePlayTypes.h"

// What the win and lose pages decide, kept apart from the pages so it reads
// (and tests) as tables: the opening arguments, who gets paid what, which
// lose layout a fail reason shows, and which taps a page still takes.
namespace Screens::Results {

inline constexpr int32_t kDefaultReward = 0;
inline constexpr int32_t kDefaultMultiplier = 3;
// Both pages pop their body in and out the same way.
inline constexpr host::Vec2 kPopPivot{0.5f, 0.5f};
inline constexpr float kPopInSeconds = 0.35f;
inline constexpr float kPopOutSeconds = 0.3f;
inline constexpr float kPopEndScale = 1;
// A page closes this long after its level has been (re)loaded.
inline constexpr float kCloseDelaySeconds = 0.5f;
// The money bar hears of a grant this long after it is booked.
inline constexpr float kMoneyNoticeDelaySeconds = 0.5f;

// Placements of the rewarded videos, as the ad reports know them.
inline constexpr std::string_view kWinPlacement = "WinScreen";
inline constexpr std::string_view kLosePlacement = "Lose";
inline constexpr std::string_view kRevivePlacement = "revive";

inline constexpr std::string_view kAdFailedKey = "Ads loading failed, Please try again later.";

// The opening arguments [reward, multiplier].
struct RewardArgs {
    int32_t reward = kDefaultReward;
    int32_t multiplier = kDefaultMultiplier;
};

// Both numbers when the list has more than one element, else the defaults.
RewardArgs ReadRewardArgs(const Tessora::ArgList& args);

// Next, Retry and Give up pay the base reward only above 1.
constexpr bool PaysBaseReward(int32_t reward) {
    return reward > 1;
}

// What a watched ad pays: reward x multiplier, held to the 32-bit range the
// balance is kept in.
int32_t AdReward(const RewardArgs& args);

// "+{0}" with the money text, "x{0}" with the multiplier.
std::string RewardText(std::string_view formattedReward);
std::string MultiplierText(int32_t multiplier);

// The two layouts of the lose page.
enum class LoseLayout { Lose, Revive };

// No space left shows the lose layout (retry or a multiplied reward), no
// moves left the revive layout; any other value has none.
std::optional<LoseLayout> LayoutFor(Core::Services::GamePlay::FailReason reason);

// Which taps a result page still takes. A page is open for taps, waits for
// one rewarded video, or is finishing (paid, level loading, about to close).
// Each opening starts a new round, so the answer of an ad started in an
// earlier opening of a cached page is dropped.
class ResultGate {
  public:
    enum class State { Open, AwaitingAd, Finishing };
    // What to do with the answer of an ad.
    enum class AdAnswer { Grant, TryAgain, Drop };

    // A new opening: open for taps.
    void Reset();
    // A reward button: only while open (no second ad while one is awaited).
    bool TryStartAd();
    // Next, Retry or Give up: once per opening, also while an ad is awaited
    // (the player may leave when an ad never comes back).
    bool TryFinish();
    // The ad of round `round` ended: a watched one finishes the page, one
    // that was not watched opens it again, and an answer that comes after
    // the page moved on is dropped.
    AdAnswer EndAd(uint64_t round, bool watched);

    State Current() const { return state_; }
    uint64_t Round() const { return round_; }

  private:
    State state_ = State::Open;
    uint64_t round_ = 0;
};

}  // namespace Screens::Results
