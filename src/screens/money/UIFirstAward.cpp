#include "screens/money/UIFirstAward.h"

#include "framework/core/EventNames.h"
#include "framework/core/Nectra.h"
#include "framework/widgets/Button.h"
#include "framework/widgets/TweenPresets.h"
#include "host/core/Node.h"
#include "host/ui/Text.h"
#include "screens/components/PageControls.h"
#include "screens/money/CurrencyFormat.h"
#include "sdk/tracking/AnalyticsEventNames.h"
#include "sdk/tracking/SdkManager.h"

namespace Screens::Money {

namespace {

using Tessora::EventNames;
using Tessora::Nectra;

// This page's own stream of the seeded random numbers.
constexpr uint64_t kAmountStream = 0x46495253'54415744ull;

void ReportPage(std::string_view event) {
    Tessora::Sdk::SdkManager::Report(
        event, {{std::string(UIFirstAward::kButtonScene), std::string(UIFirstAward::kTypeName)}});
}

}  // namespace

void UIFirstAward::OnInit() {
    PageBase::OnInit();
    random_.Seed(GamePlay::Random::MasterSeed() ^ kAmountStream);
    const host::Node& page = Node();
    root_ = FindControlNode(page, kTypeName, kRootPath);
    freeButton_ = FindControl<Tessora::UI::Button>(page, kTypeName, kFreeButtonPath);
    closedBox_ = FindControlNode(page, kTypeName, kClosedBoxPath);
    openBox_ = FindControlNode(page, kTypeName, kOpenBoxPath);
    closeButton_ = FindControl<Tessora::UI::Button>(page, kTypeName, kCloseButtonPath);
    flyPosition_ = FindControlNode(page, kTypeName, kFlyPositionPath);
    cashText_ = FindControl<host::Text>(page, kTypeName, kCashTextPath);
    for (Tessora::UI::Button* button : {freeButton_, closeButton_})
        if (button)
            button->SetClickAction([this] { OnButton(); });
}

void UIFirstAward::ShowButtons(bool shown) {
    for (Tessora::UI::Button* button : {freeButton_, closeButton_})
        if (button)
            button->Node().SetActive(shown);
}

void UIFirstAward::OnOpen(const Tessora::ArgList& args) {
    // The module passes a screen point; the box always pops from its middle.
    (void)args.Get<host::Vec2>(0);
    pivot_ = {0.5f, 0.5f};
    leaving_ = false;
    ShowButtons(false);
    if (root_) {
        root_->SetActive(true);
        host::Weak<UIFirstAward> self(this);
        Tessora::UI::PopIn(root_, pivot_, kPopInSeconds, 0, 1, [self] {
            if (self.IsLive())
                self->ShowButtons(true);
        });
    } else {
        ShowButtons(true);
    }
    if (closedBox_)
        closedBox_->SetActive(true);
    if (openBox_)
        openBox_->SetActive(false);
    amount_ = random_.Range(kMinAmount, kMaxAmount + 1);
    if (cashText_)
        cashText_->text = CurrencyFormat::Format(amount_, false);
    ReportPage(Tessora::Sdk::AnalyticsEventNames::openui);
    showPending_ = true;
}

void UIFirstAward::OnEnabled() {
    PageBase::OnEnabled();
    // The opening has finished once the page is shown; a resume after a
    // popup above it is no new showing.
    if (!showPending_)
        return;
    showPending_ = false;
    Nectra::Publish(EventNames::EventPopUIShow);
}

void UIFirstAward::OnClose() {
    showPending_ = false;
    Nectra::Publish(EventNames::EventPopUIHide);
    ReportPage(Tessora::Sdk::AnalyticsEventNames::closeui);
}

void UIFirstAward::OnButton() {
    if (leaving_)
        return;  // one press is enough; a second would close twice
    leaving_ = true;
    CloseAfterDelay(host::Weak<UIFirstAward>(this)).Forget();
}

host::Task<void> UIFirstAward::CloseAfterDelay(host::Weak<UIFirstAward> self) {
    co_await Nectra::Delay(kCloseDelay);
    if (!self.IsLive() || self->IsClosed)
        co_return;
    UIFirstAward* page = self.Get();
    if (!page->root_) {
        page->Close();
        co_return;
    }
    Tessora::UI::PopOut(page->root_, kPopOutSeconds, 0, [self] {
        if (self.IsLive())
            self->Close();
    });
}

}  // namespace Screens::Money
