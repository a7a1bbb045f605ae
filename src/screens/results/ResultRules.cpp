#include "screens/results/ResultRules.h"

#include <algorithm>
#include <limits>

namespace Screens::Results {

RewardArgs ReadRewardArgs(const Tessora::ArgList& args) {
    RewardArgs read;
    if (args.Count() > 1) {
        read.reward = args.Get<int32_t>(0);
        read.multiplier = args.Get<int32_t>(1);
    }
    return read;
}

int32_t AdReward(const RewardArgs& args) {
    const int64_t product = static_cast<int64_t>(args.reward) * args.multiplier;
    return static_cast<int32_t>(std::clamp<int64_t>(product, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

std::string RewardText(std::string_view formattedReward) {
    return std::string("+").append(formattedReward);
}

std::string MultiplierText(int32_t multiplier) {
    return std::string("x").append(std::to_string(multiplier));
}

std::optional<LoseLayout> LayoutFor(Core::Services::GamePlay::FailReason reason) {
    using Core::Services::GamePlay::FailReason;
    switch (reason) {
        case FailReason::Space:
            return LoseLayout::Lose;
        case FailReason::Move:
            return LoseLayout::Revive;
    }
    return std::nullopt;
}

void ResultGate::Reset() {
    state_ = State::Open;
    ++round_;
}

bool ResultGate::TryStartAd() {
    if (state_ != State::Open)
        return false;
    state_ = State::AwaitingAd;
    return true;
}

bool ResultGate::TryFinish() {
    if (state_ == State::Finishing)
        return false;
    state_ = State::Finishing;
    return true;
}

ResultGate::AdAnswer ResultGate::EndAd(uint64_t round, bool watched) {
    if (round != round_ || state_ != State::AwaitingAd)
        return AdAnswer::Drop;
    state_ = watched ? State::Finishing : State::Open;
    return watched ? AdAnswer::Grant : AdAnswer::TryAgain;
}

}  // namespace Screens::Results
