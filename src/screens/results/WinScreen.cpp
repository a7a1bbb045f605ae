#include "screens/results/WinScreen.h"

#include "framework/core/Nectra.h"
#include "framework/widgets/Button.h"
#include "framework/widgets/TweenPresets.h"
#include "host/core/Log.h"
#include "host/scene/Template.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/ParticleSystem.h"
#include "host/ui/Text.h"
#include "screens/components/PageControls.h"
#include "screens/results/ResultActions.h"

namespace Screens::Results {

using Core::Services::GamePlay::SoundType;

void WinScreen::ReadFields(host::FieldReader& reader) {
    PageBase::ReadFields(reader);
    reader.ReadComponent("canvasGroup", canvasGroup);
    reader.ReadComponent("confetti", confetti);
}

void WinScreen::OnInit() {
    PageBase::OnInit();
    host::Node& root = Node();
    body_ = FindControlNode(root, kTypeName, kBodyPath);
    rewardText_ = FindControl<host::Text>(root, kTypeName, kRewardTextPath);
    multiplierText_ = FindControl<host::Text>(root, kTypeName, kMultiplierTextPath);
    watchAd_ = FindControl<Tessora::UI::Button>(root, kTypeName, kWatchAdPath);
    next_ = FindControl<Tessora::UI::Button>(root, kTypeName, kNextPath);
    if (!canvasGroup)
        host::log::Error("{}: no canvasGroup set; the page cannot gate its input", kTypeName);
    const host::Weak<WinScreen> self(this);
    if (next_)
        next_->SetClickAction([self] {
            if (self.IsLive())
                self->OnNextClicked();
        });
    if (watchAd_)
        watchAd_->SetClickAction([self] {
            if (self.IsLive())
                self->OnGetRewardClicked();
        });
}

void WinScreen::OnOpen(const Tessora::ArgList& args) {
    const RewardArgs read = ReadRewardArgs(args);
    reward = read.reward;
    multiplier = read.multiplier;
    gate_.Reset();

    if (next_)
        next_->Node().SetActive(true);
    if (watchAd_)
        watchAd_->Node().SetActive(true);
    SetRewardButtonActive(watchAd_, true);
    if (body_)
        body_->SetActive(true);
    if (rewardText_)
        rewardText_->text = RewardText(FormatMoney(reward));
    if (multiplierText_)
        multiplierText_->text = MultiplierText(multiplier);
    if (canvasGroup)
        canvasGroup->SetEnabled(true);
    if (!body_)
        return;
    const host::Weak<WinScreen> self(this);
    Tessora::UI::PopIn(body_, kPopPivot, kPopInSeconds, 0, kPopEndScale, [self] {
        if (!self.IsLive())
            return;
        if (self->confetti)
            self->confetti->Play();
        PlaySound(kTypeName, SoundType::WinSound);
    });
}

void WinScreen::OnClose() {
    // A close from outside (a scene change) ends the round too: a late ad
    // answer or close timer of this opening then does nothing.
    gate_.TryFinish();
}

void WinScreen::OnNextClicked() {
    if (!gate_.TryFinish())
        return;  // a second tap of Next while the page is on its way out
    PlaySound(kTypeName, SoundType::ButtonClickedSound);
    LoadCurrentLevel(kTypeName);
    if (PaysBaseReward(reward))
        GrantReward(kTypeName, reward, FlyStart());
    CloseAfterDelay();
}

void WinScreen::OnGetRewardClicked() {
    // While the video is awaited the button is off: a second tap must not
    // start a second ad or pay twice.
    if (!gate_.TryStartAd())
        return;
    SetRewardButtonActive(watchAd_, false);
    WatchAd(gate_.Round()).Forget();
}

host::Task<void> WinScreen::WatchAd(uint64_t round) {
    const host::Weak<WinScreen> self(this);
    host::Task<bool> show = WatchRewardedVideo(std::string(kTypeName), std::string(kWinPlacement));
    const bool watched = co_await show;
    if (self.IsLive())
        self->OnAdEnded(round, watched);
}

void WinScreen::OnAdEnded(uint64_t round, bool watched) {
    switch (gate_.EndAd(round, watched)) {
        case ResultGate::AdAnswer::Grant:
            GrantReward(kTypeName, AdReward({reward, multiplier}), FlyStart());
            LoadCurrentLevel(kTypeName);
            CloseAfterDelay();
            break;
        case ResultGate::AdAnswer::TryAgain:
            SetRewardButtonActive(watchAd_, true);
            ShowAdFailedTip();
            break;
        case ResultGate::AdAnswer::Drop:
            host::log::Info("{}: rewarded video answered after the page moved on; ignored",
                            kTypeName);
            break;
    }
}

void WinScreen::CloseAfterDelay() {
    const host::Weak<WinScreen> self(this);
    const uint64_t round = gate_.Round();
    Tessora::Nectra::AddDelayed(kCloseDelaySeconds, [self, round] {
        if (self.IsLive() && self->gate_.Round() == round && !self->IsClosed)
            self->ClosePage();
    });
}

void WinScreen::ClosePage() {
    if (!body_) {
        if (canvasGroup)
            canvasGroup->SetEnabled(false);
        Close();
        return;
    }
    const host::Weak<WinScreen> self(this);
    Tessora::UI::PopOut(body_, kPopOutSeconds, 0, [self] {
        if (!self.IsLive())
            return;
        if (self->canvasGroup)
            self->canvasGroup->SetEnabled(false);
        self->Close();
    });
}

host::Vec3 WinScreen::FlyStart() const {
    return watchAd_ ? watchAd_->Node().Position() : Node().Position();
}

}  // namespace Screens::Results
