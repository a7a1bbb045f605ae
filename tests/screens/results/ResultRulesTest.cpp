/*
 * Checks the result pages' decisions as plain values, with no page, runtime or ad system behind
 * them. The first group feeds free functions with argument lists, rewards and fail reasons and
 * compares what comes back. The second group drives a ResultGate through its states: Reset opens a
 * round, TryStartAd waits for a video, and EndAd or TryFinish settles it. The round number ties an
 * ad's answer to the opening that asked for it, so an answer can be told from one meant for an
 * earlier opening.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "screens/results/ResultRules.h"

namespace {

using Core::Services::GamePlay::FailReason;
using Screens::Results::LoseLayout;
using Screens::Results::ResultGate;
using Screens::Results::RewardArgs;
using Tessora::ArgList;

// The list is read as a pair or not at all: from {1800} alone the 1800 is dropped and the defaults
// 0 and 3 come back. Elements past the second are ignored, and texts holding numbers are
// converted.
TEST(ResultRulesTest, BothArgumentsAreTakenOnlyFromAListOfMoreThanOne) {
    struct Case {
        const char* what;
        ArgList args;
        int32_t reward, multiplier;
    };
    const Case cases[] = {
        {"no list", ArgList{}, 0, 3},
        {"one element", ArgList{1800}, 0, 3},
        {"reward and multiplier", ArgList{1800, 3}, 1800, 3},
        {"another multiplier", ArgList{520, 5}, 520, 5},
        {"extra elements", ArgList{700, 2, 99}, 700, 2},
        {"numbers as texts", ArgList{std::string("640"), std::string("4")}, 640, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RewardArgs read = Screens::Results::ReadRewardArgs(c.args);
        EXPECT_EQ(read.reward, c.reward);
        EXPECT_EQ(read.multiplier, c.multiplier);
    }
}

// The limit lies between 1 and 2, so a reward of exactly 1 is refused just as zero and negative
// ones are.
TEST(ResultRulesTest, OnlyARewardAboveOneIsPaidWithoutAnAd) {
    struct Case {
        int32_t reward;
        bool paid;
    };
    for (const Case& c :
         {Case{-5, false}, Case{0, false}, Case{1, false}, Case{2, true}, Case{1720, true}}) {
        EXPECT_EQ(Screens::Results::PaysBaseReward(c.reward), c.paid) << c.reward;
    }
}

// The ad path has no lower limit of its own: a reward of 1 pays 1 x 3 = 3, although PaysBaseReward
// refuses it. The largest int32_t times 3 does not fit the type, so the expected result is that
// maximum, not a wrapped number.
TEST(ResultRulesTest, AWatchedAdPaysRewardTimesMultiplierHeldToTheBalanceRange) {
    struct Case {
        RewardArgs args;
        int32_t paid;
    };
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    for (const Case& c : {Case{{1720, 3}, 5160}, Case{{1, 3}, 3}, Case{{0, 3}, 0},
                          Case{{1000, 0}, 0}, Case{{kMax, 3}, kMax}}) {
        EXPECT_EQ(Screens::Results::AdReward(c.args), c.paid)
            << c.args.reward << " x " << c.args.multiplier;
    }
}

// The money comes in as finished text, so its grouping comma is the caller's work and only the
// sign is added here.
TEST(ResultRulesTest, TheTextsArePlusTheMoneyAndXTheMultiplier) {
    EXPECT_EQ(Screens::Results::RewardText("1,720"), "+1,720");
    EXPECT_EQ(Screens::Results::RewardText("0"), "+0");
    EXPECT_EQ(Screens::Results::MultiplierText(3), "x3");
    EXPECT_EQ(Screens::Results::MultiplierText(12), "x12");
}

TEST(ResultRulesTest, NoSpaceShowsTheLoseLayoutNoMovesTheReviveLayoutAndNothingElseFits) {
    EXPECT_EQ(Screens::Results::LayoutFor(FailReason::Space), LoseLayout::Lose);
    EXPECT_EQ(Screens::Results::LayoutFor(FailReason::Move), LoseLayout::Revive);
    // Values outside the two known reasons give an empty optional instead of falling back to a
    // layout, so a caller has to handle having none.
    EXPECT_EQ(Screens::Results::LayoutFor(static_cast<FailReason>(7)), std::nullopt);
    EXPECT_EQ(Screens::Results::LayoutFor(static_cast<FailReason>(-1)), std::nullopt);
}

TEST(ResultGateTest, ASecondAdOrASecondFinishIsRefused) {
    ResultGate gate;
    gate.Reset();
    EXPECT_TRUE(gate.TryStartAd());
    EXPECT_FALSE(gate.TryStartAd()) << "a second video while one is awaited";
    EXPECT_EQ(gate.Current(), ResultGate::State::AwaitingAd);
    // An unwatched video returns the gate to Open within the same round, which is why the next
    // TryStartAd succeeds without a Reset.
    EXPECT_EQ(gate.EndAd(gate.Round(), false), ResultGate::AdAnswer::TryAgain);
    EXPECT_EQ(gate.Current(), ResultGate::State::Open);
    EXPECT_TRUE(gate.TryStartAd()) << "after a video that was not watched the player may retry";
    EXPECT_EQ(gate.EndAd(gate.Round(), true), ResultGate::AdAnswer::Grant);
    EXPECT_EQ(gate.Current(), ResultGate::State::Finishing);
    EXPECT_FALSE(gate.TryStartAd());
    EXPECT_FALSE(gate.TryFinish()) << "Next after the reward was paid";
}

TEST(ResultGateTest, AnAnswerAfterThePageMovedOnIsDropped) {
    struct Case {
        const char* what;
        bool finishFirst;  // Next (or a close) while the video runs
        bool reopenFirst;  // the cached page opened again meanwhile
        bool watched;
        ResultGate::AdAnswer answer;
    };
    const Case cases[] = {
        {"watched", false, false, true, ResultGate::AdAnswer::Grant},
        {"not watched", false, false, false, ResultGate::AdAnswer::TryAgain},
        {"left with Next, then watched", true, false, true, ResultGate::AdAnswer::Drop},
        {"left with Next, then not watched", true, false, false, ResultGate::AdAnswer::Drop},
        {"reopened, then watched", false, true, true, ResultGate::AdAnswer::Drop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResultGate gate;
        gate.Reset();
        ASSERT_TRUE(gate.TryStartAd());
        // Kept before the page moves on, as a pending video would keep it. Read after the Reset
        // below, it would be the new round's number and the reopened case would no longer test a
        // late answer.
        const uint64_t round = gate.Round();
        if (c.finishFirst) {
            // Leaving is allowed while a video is awaited, and from then on even a watched one is
            // dropped.
            EXPECT_TRUE(gate.TryFinish());
        }
        if (c.reopenFirst)
            gate.Reset();
        EXPECT_EQ(gate.EndAd(round, c.watched), c.answer);
    }
}

// Finishing is final within a round: the second TryFinish fails until Reset. A page that is kept
// and shown again therefore needs a Reset at each opening, or its buttons would stay refused.
TEST(ResultGateTest, EveryOpeningIsANewRoundOpenForTaps) {
    ResultGate gate;
    gate.Reset();
    const uint64_t first = gate.Round();
    EXPECT_TRUE(gate.TryFinish());
    EXPECT_FALSE(gate.TryFinish());
    gate.Reset();
    EXPECT_NE(gate.Round(), first);
    EXPECT_EQ(gate.Current(), ResultGate::State::Open);
    EXPECT_TRUE(gate.TryFinish());
}

}  // namespace
