/*
 * Checks the game-play screen's rules as plain functions, with no runtime, page or frame, so a
 * failure points at a rule and not at the set-up. The cases cover the rewards, the moves counter,
 * the action that follows a result, and the support mail link. The mail link is made in two
 * stages: SupportMailText fills in the text, and EscapedAbsoluteUri turns it into a link, or into
 * nothing when the text has no scheme.
 */
#include <gtest/gtest.h>

#include <string>

#include "screens/hud/HudRules.h"

namespace {

using Core::Services::GamePlay::FailReason;
using Core::Services::GamePlay::LevelResult;
using namespace Screens::Hud;

TEST(HudRewardTest, WinRewardIsTheStepsPlus1600AndLevelTwoAdds3000) {
    struct Case {
        int32_t level, matching, reward;
    };
    // The reward is (level + matching) * 40 + 1600, and only level 2 adds 3000. Level 2 with 6
    // matching gives 4920, while level 3 with 6 gives 1960.
    for (const Case& c : {
             Case{1, 0, 1640},
             Case{2, 0, 2 * 40 + 1600 + 3000},
             Case{2, 6, (2 + 6) * 40 + 1600 + 3000},
             Case{3, 6, (3 + 6) * 40 + 1600},
             Case{10, 12, 22 * 40 + 1600},
             Case{0, 0, 1600},
         }) {
        EXPECT_EQ(WinReward(c.level, c.matching), c.reward)
            << "level " << c.level << ", matching " << c.matching;
    }
}

TEST(HudRewardTest, FailRewardIsTheStepsPlus400WithNoLevelTwoBonus) {
    struct Case {
        int32_t level, matching, reward;
    };
    for (const Case& c : {Case{1, 0, 440}, Case{2, 0, 480}, Case{2, 6, 720}, Case{7, 3, 800}}) {
        EXPECT_EQ(FailReward(c.level, c.matching), c.reward)
            << "level " << c.level << ", matching " << c.matching;
    }
}

// A reward too large for int32_t stops at INT32_MAX, since a wrapped sum would take money from the
// player. A million and 20 still fits: 1,000,020 * 40 + 1600 is 40,002,400.
TEST(HudRewardTest, HugeLevelNumbersDoNotWrapIntoNegativeRewards) {
    EXPECT_EQ(WinReward(INT32_MAX, INT32_MAX), INT32_MAX);
    EXPECT_EQ(FailReward(INT32_MAX, 1), INT32_MAX);
    EXPECT_GT(WinReward(1'000'000, 20), 0);
}

TEST(HudCounterTest, BlueFromFourMovesRedWithThePulseBelow) {
    struct Case {
        int left, total;
        bool red;
        float fill;
    };
    // Red depends on the number of moves left, not on their share: 4 of 20 is blue, while 3 of 3
    // is red with a full bar. The fill is left / total held to at most 1, so 25 of 20 gives 1 and
    // not 1.25.
    for (const Case& c : {
             Case{20, 20, false, 1}, Case{10, 20, false, 0.5f}, Case{4, 20, false, 0.2f},
             Case{3, 20, true, 0.15f}, Case{1, 20, true, 0.05f}, Case{0, 20, true, 0},
             Case{25, 20, false, 1},  // extra moves never overfill the bar
             Case{3, 3, true, 1},     // a short level starts red
         }) {
        SCOPED_TRACE(std::to_string(c.left) + " of " + std::to_string(c.total));
        const CounterLook look = LookOf(c.left, c.total);
        EXPECT_EQ(look.red, c.red);
        EXPECT_EQ(look.pulse, c.red);
        EXPECT_FLOAT_EQ(look.fill, c.fill);
        EXPECT_EQ(look.text, std::to_string(c.left));
    }
}

// A total of zero or less is not divided by: with moves left the bar is full, with none it is
// empty.
TEST(HudCounterTest, ALevelWithoutABudgetShowsAFullOrEmptyBarAndNoNaN) {
    EXPECT_FLOAT_EQ(LookOf(5, 0).fill, 1);
    EXPECT_FLOAT_EQ(LookOf(0, 0).fill, 0);
    EXPECT_FLOAT_EQ(LookOf(3, -2).fill, 1);
}

// A count already below zero stays as it is and is not lifted to zero.
TEST(HudCounterTest, AMoveNeverTakesTheCountBelowZero) {
    EXPECT_EQ(AfterMove(5), 4);
    EXPECT_EQ(AfterMove(1), 0);
    EXPECT_EQ(AfterMove(0), 0);
    EXPECT_EQ(AfterMove(-3), -3);
}

TEST(HudCounterTest, OutOfMovesOnlyWhileTheLevelIsNotWon) {
    EXPECT_TRUE(IsOutOfMoves(0, false));
    EXPECT_TRUE(IsOutOfMoves(-1, false));
    EXPECT_FALSE(IsOutOfMoves(0, true));
    EXPECT_FALSE(IsOutOfMoves(1, false));
}

// The cast values lie outside the named enumerators, so a value the rules do not know ends in
// Unknown or false and not in a wrong action.
TEST(HudResultTest, EachResultHasItsActionAndAnUnknownOneIsNamedSo) {
    EXPECT_EQ(ActionFor(LevelResult::Fail), ResultAction::OpenLose);
    EXPECT_EQ(ActionFor(LevelResult::Complete), ResultAction::StartWin);
    EXPECT_EQ(ActionFor(LevelResult::Restart), ResultAction::Nothing);
    EXPECT_EQ(ActionFor(static_cast<LevelResult>(7)), ResultAction::Unknown);
    EXPECT_TRUE(IsKnownFailReason(FailReason::Move));
    EXPECT_TRUE(IsKnownFailReason(FailReason::Space));
    EXPECT_FALSE(IsKnownFailReason(static_cast<FailReason>(2)));
}

// The exact link a mail client gets for the shipped form.
constexpr const char* kExpectedMailUri =
    "mailto:help@example.org?subject=Park%20lane&cc=help@example.org&bcc=help@example.org"
    "&body=Hello%EF%BC%81%0A%20%20%20%20Your%20Game%20Information%EF%BC%9A%0A%0A%0A%0A%0A%0A"
    "%20%20%20%0A---------------------%0AThe%20following%20information%20is%20important%20and"
    "%20should%20not%20be%20deleted%EF%BC%9A%0A%20%20Game%20Name%EF%BC%9A%20%0A%20%20Country:"
    "US%0A";

TEST(SupportMailRulesTest, TheLinkFillsTheFormatAndEscapesTheBody) {
    const std::string text = SupportMailText("help@example.org", "Park lane");
    // With position 0, rfind can match only at the start, so a result of 0 means that the text
    // begins with this.
    EXPECT_EQ(text.rfind("mailto:help@example.org?subject=Park lane&cc=help@example.org"
                         "&bcc=help@example.org&body=Hello！\n",
                         0),
              0u);
    EXPECT_TRUE(text.ends_with("  Country:US\n"));
    const auto uri = EscapedAbsoluteUri(text);
    ASSERT_TRUE(uri.has_value());
    // Characters outside ASCII are escaped byte by byte in UTF-8: the full-width exclamation mark
    // becomes %EF%BC%81.
    EXPECT_EQ(*uri, kExpectedMailUri);
}

TEST(SupportMailRulesTest, EscapingKeepsReservedCharactersAndExistingEscapes) {
    struct Case {
        const char* text;
        const char* uri;
    };
    // A percent sign before two hex digits is already an escape and stays, as in 50%25. One that
    // stands alone becomes %25, so 100% ends as 100%25.
    for (const Case& c : {
             Case{"mailto:a@b.c?subject=x&body=y", "mailto:a@b.c?subject=x&body=y"},
             Case{"mailto:a@b.c?subject=50%25", "mailto:a@b.c?subject=50%25"},
             Case{"mailto:a@b.c?subject=100%", "mailto:a@b.c?subject=100%25"},
             Case{"mailto:a@b.c?subject=\"<{|}>\\^`",
                  "mailto:a@b.c?subject=%22%3C%7B%7C%7D%3E%5C%5E%60"},
             Case{"https://x.y/a b", "https://x.y/a%20b"},
             Case{"mailto:x\ty\r", "mailto:x%09y%0D"},
         }) {
        const auto uri = EscapedAbsoluteUri(c.text);
        ASSERT_TRUE(uri.has_value()) << c.text;
        EXPECT_EQ(*uri, c.uri) << c.text;
    }
}

TEST(SupportMailRulesTest, TextWithoutASchemeIsNoUri) {
    // A scheme starts with an ASCII letter and holds no space, so an empty one, a leading digit
    // and an accented letter are refused.
    for (const char* text : {"", "help@example.org", ":x", "1mailto:x", "mail to:x", "é:x"})
        EXPECT_FALSE(EscapedAbsoluteUri(text).has_value()) << text;
}

}  // namespace
