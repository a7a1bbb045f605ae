/*
 * Holds the screen's arithmetic and decisions as functions that depend on their arguments alone
 * and keep no state. Rewards are summed in 64 bits and narrowed once at the end. The support link
 * takes two steps: SupportMailText fills the format, then EscapedAbsoluteUri escapes the result,
 * in that order so that spaces and line breaks brought in by the arguments are escaped too.
 */
#include "screens/hud/HudRules.h"

#include <algorithm>
#include <cctype>

namespace Screens::Hud {

using Core::Services::GamePlay::FailReason;
using Core::Services::GamePlay::LevelResult;

namespace {
// Held to the int32 range: a level number read from an edited save must not
// wrap a reward into a negative grant.
int32_t Clamped(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int64_t StepReward(int32_t levelNumber, int32_t matchingPassengerCount) {
    // Widening the first operand makes the sum and the product 64-bit, so neither can overflow
    // before Clamped sees the total.
    return (static_cast<int64_t>(levelNumber) + matchingPassengerCount) * kMoneyPerLevelStep;
}
}  // namespace

int32_t WinReward(int32_t levelNumber, int32_t matchingPassengerCount) {
    int64_t reward = StepReward(levelNumber, matchingPassengerCount) + kWinBaseReward;
    // The number already names the next level, so 2 means the first level was won: with 10
    // passengers, 12 * 40 + 1600 + 3000 = 5080.
    if (levelNumber == 2)
        reward += kSecondLevelBonus;
    return Clamped(reward);
}

int32_t FailReward(int32_t levelNumber, int32_t matchingPassengerCount) {
    return Clamped(StepReward(levelNumber, matchingPassengerCount) + kFailBaseReward);
}

CounterLook LookOf(int movesLeft, int totalMoves) {
    CounterLook look;
    look.text = std::to_string(movesLeft);
    float ratio = 0;
    if (totalMoves > 0)
        ratio = static_cast<float>(movesLeft) / static_cast<float>(totalMoves);
    else
        ratio = movesLeft > 0 ? 1.0f : 0.0f;
    // Extra moves can lift the count above the budget: 25 of 20 is 1.25 and is held to 1.
    look.fill = std::clamp(ratio, 0.0f, 1.0f);
    // The limit itself is still blue: 4 moves left show blue, 3 show red.
    look.red = movesLeft < kFewMovesLeft;
    look.pulse = look.red;
    return look;
}

int AfterMove(int movesLeft) {
    return movesLeft > 0 ? movesLeft - 1 : movesLeft;
}

bool IsOutOfMoves(int movesLeft, bool levelCompleted) {
    return movesLeft <= 0 && !levelCompleted;
}

ResultAction ActionFor(LevelResult result) {
    // There is no default case: a number outside the three named results drops out of the switch
    // and becomes Unknown.
    switch (result) {
        case LevelResult::Fail:
            return ResultAction::OpenLose;
        case LevelResult::Complete:
            return ResultAction::StartWin;
        case LevelResult::Restart:
            return ResultAction::Nothing;
    }
    return ResultAction::Unknown;
}

bool IsKnownFailReason(FailReason reason) {
    return reason == FailReason::Move || reason == FailReason::Space;
}

std::string SupportMailText(std::string_view address, std::string_view subject) {
    // The position is the placeholder's number, so the address stands at 0, 2 and 3.
    const std::string_view args[] = {address, subject, address, address, kSupportMailBody};
    std::string text;
    const std::string_view format = kSupportMailFormat;
    for (size_t i = 0; i < format.size(); ++i) {
        // The length test comes before the closing brace is read. For {1} the subject is appended
        // and all three characters are passed over; a brace that starts no such placeholder is
        // copied. Inserted text is not scanned again.
        if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' &&
            format[i + 1] >= '0' && format[i + 1] <= '4') {
            text += args[format[i + 1] - '0'];
            i += 2;
        } else {
            text += format[i];
        }
    }
    return text;
}

namespace {
bool IsHex(char c) {
    // The cast matters: a negative char passed to isxdigit is undefined behaviour.
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Unreserved and reserved characters of a URI: they stand as they are.
bool StandsInUri(unsigned char c) {
    if (std::isalnum(c))
        return c < 0x80;
    static constexpr std::string_view kKept = "-._~:/?#[]@!$&'()*+,;=";
    return kKept.find(static_cast<char>(c)) != std::string_view::npos;
}

bool HasScheme(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    if (!std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x80 && (std::isalnum(u) || c == '+' || c == '-' || c == '.');
    });
}
}  // namespace

std::optional<std::string> EscapedAbsoluteUri(std::string_view text) {
    if (!HasScheme(text))
        return std::nullopt;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // An escape such as %41 is copied whole, since escaping its percent sign again would give
        // %2541. A lone % becomes %25.
        if (c == '%' && i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2])) {
            out += text.substr(i, 3);
            i += 2;
        } else if (StandsInUri(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High half first, then low: a space, 0x20, becomes %20.
            out += kDigits[c >> 4];
            out += kDigits[c & 0xF];
        }
    }
    return out;
}

}  // namespace Screens::Hud
