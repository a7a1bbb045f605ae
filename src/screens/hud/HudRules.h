#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "puzzle/services/GamePlayTypes.h"

namespace Screens::Hud {

// The game-play screen's fixed numbers.
inline constexpr int kMoneyPerLevelStep = 40;  // per level number and matching passenger
inline constexpr int kWinBaseReward = 1600;
inline constexpr int kFailBaseReward = 400;
inline constexpr int kSecondLevelBonus = 3000;  // the first win is made to feel big
inline constexpr int kRewardAdMultiplier = 3;
inline constexpr int kFewMovesLeft = 4;  // below this the counter turns red and pulses
inline constexpr int kExtraMoves = 5;
inline constexpr int kReviveMoves = 10;
inline constexpr int kVehicleReward = 40;
inline constexpr float kWinScreenDelay = 1.3f;
inline constexpr float kVehicleRewardDelay = 0.2f;
inline constexpr float kMoneyNoticeDelay = 0.5f;

// Win reward for the level number the service reports after the win (it
// already names the next level).
int32_t WinReward(int32_t levelNumber, int32_t matchingPassengerCount);
// Base reward of a failed level, paid on retry or give-up.
int32_t FailReward(int32_t levelNumber, int32_t matchingPassengerCount);

// How the moves counter looks for a count.
struct CounterLook {
    bool red = false;    // the red bar shows (the blue one otherwise)
    bool pulse = false;  // the warning pulse runs
    float fill = 0;      // fill of the bar that shows, 0..1
    std::string text;    // the number
};
// Fill is movesLeft / totalMoves held to 0..1; a level without a budget
// shows a full bar while moves are left and an empty one otherwise.
CounterLook LookOf(int movesLeft, int totalMoves);

// Moves after one move is made: one fewer, never below 0.
int AfterMove(int movesLeft);
// The board has settled with no moves left on a level that is not won.
bool IsOutOfMoves(int movesLeft, bool levelCompleted);

// What a level result makes the screen do.
enum class ResultAction { OpenLose, StartWin, Nothing, Unknown };
ResultAction ActionFor(Core::Services::GamePlay::LevelResult result);

// The fail reasons the lose page has a layout for.
bool IsKnownFailReason(Core::Services::GamePlay::FailReason reason);

// --- support mail ---
inline constexpr std::string_view kSupportMailFormat =
    "mailto:{0}?subject={1}&cc={2}&bcc={3}&body={4}";
// The body the player fills in; the full-width marks belong to the text.
inline constexpr std::string_view kSupportMailBody =
    "Hello！\n    Your Game Information：\n\n\n\n\n\n   \n---------------------\n"
    "The following information is important and should not be deleted：\n  Game Name： \n"
    "  Country:US\n";
// The mail link's text before escaping.
std::string SupportMailText(std::string_view address, std::string_view subject);
// A link's text as an absolute URI: bytes that may not stand in a URI
// (spaces, line breaks, quotes, brackets, non-ASCII) written as %XX of their
// UTF-8 bytes; reserved characters and existing %XX escapes kept. Nullopt
// when the text has no scheme ("name:" first).
std::optional<std::string> EscapedAbsoluteUri(std::string_view text);

}  // namespace Screens::Hud
