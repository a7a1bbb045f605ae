#include "screens/results/LoseScreen.h"

#include <vector>

#include "framework/core/Nectra.h"
#include "framework/widgets/Button.h"
#include "framework/widgets/TweenPresets.h"
#include "host/core/Log.h"
#include "host/scene/Template.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Text.h"
#include "screens/components/PageControls.h"
#include "screens/results/ResultActions.h"

namespace Screens::Results {

using Core::Services::GamePlay::FailReason;
using Core::Services::GamePlay::SoundType;

namespace {

void EnableGroup(host::CanvasGroup* group, bool enabled) {
    if (group)
        group->SetEnabled(enabled);
}

}  // namespace

void LoseScreen::ReadFields(host::FieldReader& reader) {
    PageBase::ReadFields(reader);
    reader.ReadComponent("loseScreenCanvasGroup", loseScreenCanvasGroup);
    reader.ReadComponent("reviveScreenCanvasGroup", reviveScreenCanvasGroup);
}

void LoseScreen::OnInit() {
    PageBase::OnInit();
    host::Node& root = Node();
    loseLayout_ = FindControlNode(root, kTypeName, kLoseLayoutPath);
    rewardText_ = FindControl<host::Text>(root, kTypeName, kRewardTextPath);
    watchAd_ = FindControl<Tessora::UI::Button>(root, kTypeName, kWatchAdPath);
    multiplierText_ = FindControl<host::Text>(root, kTypeName, kMultiplierTextPath);
    retry_ = FindControl<Tessora::UI::Button>(root, kTypeName, kRetryPath);
    reviveLayout_ = FindControlNode(root, kTypeName, kReviveLayoutPath);
    revive_ = FindControl<Tessora::UI::Button>(root, kTypeName, kRevivePath);
    giveUp_ = FindControl<Tessora::UI::Button>(root, kTypeName, kGiveUpPath);
    if (!loseScreenCanvasGroup || !reviveScreenCanvasGroup)
        host::log::Error("{}: a layout's canvas group is not set; that layout gates no input",
                         kTypeName);

    const host::Weak<LoseScreen> self(this);
    auto bind = [self](Tessora::UI::Button* button, void (LoseScreen::*handler)()) {
        if (!button)
            return;
        button->SetClickAction([self, handler] {
            if (self.IsLive())
                (self.Get()->*handler)();
        });
    };
    // Retry and Give up are one action: start the failed level again.
    bind(retry_, &LoseScreen::OnRestartClicked);
    bind(giveUp_, &LoseScreen::OnRestartClicked);
    bind(watchAd_, &LoseScreen::OnGetRewardClicked);
    bind(revive_, &LoseScreen::OnReviveClicked);
}

void LoseScreen::OnOpen(const Tessora::ArgList& args) {
    const RewardArgs read = ReadRewardArgs(args);
    reward = read.reward;
    multiplier = read.multiplier;
    gate_.Reset();
    failType_.reset();
    onRevive_ = nullptr;
    for (Tessora::UI::Button* button : {retry_, revive_, giveUp_, watchAd_}) {
        if (button)
            button->Node().SetActive(true);
    }
    SetRewardButtonsActive(true);
    // No layout shows until Setup names the reason: a reopened cached page
    // must not flash the layout of its last opening.
    if (loseLayout_)
        loseLayout_->SetActive(false);
    if (reviveLayout_)
        reviveLayout_->SetActive(false);
}

void LoseScreen::OnClose() {
    gate_.TryFinish();
}

void LoseScreen::Setup(FailReason failType, std::function<void()> onRevive) {
    failType_ = failType;
    onRevive_ = std::move(onRevive);
    if (rewardText_)
        rewardText_->text = RewardText(FormatMoney(reward));
    if (multiplierText_)
        multiplierText_->text = MultiplierText(multiplier);
    PlaySound(kTypeName, SoundType::LoseSound);

    const std::optional<Results::LoseLayout> layout = LayoutFor(failType);
    if (!layout) {
        // Neither layout fits: an invisible page would swallow every tap, so
        // the page goes instead.
        host::log::Error("{}: Setup with an unknown fail reason {} (failedType); page closed",
                         kTypeName, static_cast<int>(failType));
        gate_.TryFinish();
        EnableGroup(loseScreenCanvasGroup, false);
        EnableGroup(reviveScreenCanvasGroup, false);
        Close();
        return;
    }
    const bool lose = *layout == Results::LoseLayout::Lose;
    host::Node* shown = lose ? loseLayout_ : reviveLayout_;
    host::Node* hidden = lose ? reviveLayout_ : loseLayout_;
    if (hidden)
        hidden->SetActive(false);
    if (shown)
        shown->SetActive(true);
    EnableGroup(lose ? loseScreenCanvasGroup : reviveScreenCanvasGroup, true);
    if (shown)
        Tessora::UI::PopIn(shown, kPopPivot, kPopInSeconds, 0, kPopEndScale);
}

void LoseScreen::OnRestartClicked() {
    if (!gate_.TryFinish())
        return;  // a double tap restarts and pays once
    LoadCurrentLevel(kTypeName);
    PlaySound(kTypeName, SoundType::ButtonClickedSound);
    if (PaysBaseReward(reward))
        GrantReward(kTypeName, reward, FlyStart());
    CloseAfterDelay();
}

void LoseScreen::OnGetRewardClicked() {
    StartAd(AdKind::MultipliedReward);
}

void LoseScreen::OnReviveClicked() {
    StartAd(AdKind::Revive);
}

void LoseScreen::StartAd(AdKind kind) {
    // One video at a time across both reward buttons: while one is awaited
    // they are off, so a second tap neither starts a second ad nor pays twice.
    if (!gate_.TryStartAd())
        return;
    SetRewardButtonsActive(false);
    WatchAd(gate_.Round(), kind).Forget();
}

host::Task<void> LoseScreen::WatchAd(uint64_t round, AdKind kind) {
    const host::Weak<LoseScreen> self(this);
    std::string placement(kind == AdKind::Revive ? kRevivePlacement : kLosePlacement);
    host::Task<bool> show = WatchRewardedVideo(std::string(kTypeName), std::move(placement));
    const bool watched = co_await show;
    if (self.IsLive())
        self->OnAdEnded(round, kind, watched);
}

void LoseScreen::OnAdEnded(uint64_t round, AdKind kind, bool watched) {
    switch (gate_.EndAd(round, watched)) {
        case ResultGate::AdAnswer::Grant:
            if (kind == AdKind::Revive) {
                // Play on: no reload, the opener adds the moves.
                ClosePage();
                if (auto revive = std::move(onRevive_))
                    revive();
                else
                    host::log::Warning("{}: revive watched but no revive action was set",
                                       kTypeName);
            } else {
                GrantReward(kTypeName, AdReward({reward, multiplier}), FlyStart());
                LoadCurrentLevel(kTypeName);
                CloseAfterDelay();
            }
            break;
        case ResultGate::AdAnswer::TryAgain:
            SetRewardButtonsActive(true);
            PlaySound(kTypeName, SoundType::ButtonClickedSound);
            ShowAdFailedTip();
            break;
        case ResultGate::AdAnswer::Drop:
            host::log::Info("{}: rewarded video answered after the page moved on; ignored",
                            kTypeName);
            break;
    }
}

void LoseScreen::SetRewardButtonsActive(bool active) {
    SetRewardButtonActive(watchAd_, active);
    SetRewardButtonActive(revive_, active);
}

void LoseScreen::CloseAfterDelay() {
    const host::Weak<LoseScreen> self(this);
    const uint64_t round = gate_.Round();
    Tessora::Nectra::AddDelayed(kCloseDelaySeconds, [self, round] {
        if (self.IsLive() && self->gate_.Round() == round && !self->IsClosed)
            self->ClosePage();
    });
}

void LoseScreen::ClosePage() {
    struct Shown {
        host::Node* layout;
        host::CanvasGroup* group;
    };
    std::vector<Shown> shown;
    if (loseLayout_ && loseLayout_->ActiveSelf())
        shown.push_back({loseLayout_, loseScreenCanvasGroup});
    if (reviveLayout_ && reviveLayout_->ActiveSelf())
        shown.push_back({reviveLayout_, reviveScreenCanvasGroup});
    if (shown.empty()) {
        Close();
        return;
    }
    const host::Weak<LoseScreen> self(this);
    for (const Shown& s : shown) {
        EnableGroup(s.group, false);
        host::CanvasGroup* group = s.group;
        Tessora::UI::PopOut(s.layout, kPopOutSeconds, 0, [self, group] {
            if (!self.IsLive())
                return;
            EnableGroup(group, false);
            self->Close();
        });
    }
}

host::Vec3 LoseScreen::FlyStart() const {
    return watchAd_ ? watchAd_->Node().Position() : Node().Position();
}

}  // namespace Screens::Results
