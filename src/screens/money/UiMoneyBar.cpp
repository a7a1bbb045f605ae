#include "screens/money/UiMoneyBar.h"

#include <algorithm>

#include "framework/core/EventNames.h"
#include "framework/core/Nectra.h"
#include "framework/data/PlayerData.h"
#include "framework/widgets/Button.h"
#include "framework/widgets/TweenPresets.h"
#include "host/core/Await.h"
#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/ui/Text.h"
#include "screens/components/PageControls.h"
#include "screens/effects/UIParticleMove.h"
#include "screens/money/CurrencyFormat.h"
#include "sdk/tracking/SdkManager.h"

namespace Screens::Money {

namespace {

using Tessora::EventNames;
using Tessora::Nectra;

host::Weak<UiMoneyBar>& LiveBar() {
    static host::Weak<UiMoneyBar> bar;
    return bar;
}

bool RewardMode() {
    return Tessora::Sdk::SdkManager::IsRewardMode();
}

}  // namespace

UiMoneyBar* UiMoneyBar::Instance() {
    UiMoneyBar* bar = LiveBar().Get();
    return bar && !bar->IsDestroyRequested() ? bar : nullptr;
}

int UiMoneyBar::CenterCoinCount(int32_t amount) {
    return amount < 100 ? 3 : 8;
}

int UiMoneyBar::WorldCoinCount(int32_t amount) {
    if (amount >= 10000)
        return 22;
    return amount < 100 ? 3 : 12;
}

int64_t UiMoneyBar::CountUpStep(int64_t gained) {
    return gained < 10 ? gained : gained / 9;
}

float UiMoneyBar::MoneyFontSize(std::string_view text) {
    size_t characters = 0;
    for (char c : text)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (characters <= kMoneyFullSizeLength)
        return kMoneyFontSize;
    return kMoneyFontSize * static_cast<float>(kMoneyFullSizeLength) /
           static_cast<float>(characters);
}

void UiMoneyBar::OnInit() {
    PageBase::OnInit();
    LiveBar() = this;
    const host::Node& page = Node();
    root_ = FindControlNode(page, kTypeName, kRootPath);
    entryButton_ = FindControl<Tessora::UI::Button>(page, kTypeName, kEntryButtonPath);
    coinIcon_ = FindControlNode(page, kTypeName, kCoinIconPath);
    plusBadge_ = FindControlNode(page, kTypeName, kPlusBadgePath);
    moneyText_ = FindControl<host::Text>(page, kTypeName, kMoneyTextPath);
    if (entryButton_)
        entryButton_->SetClickAction([this] { OnEntryClicked(); });
    subscriptions_.push_back(Nectra::Listen(
        EventNames::EventMoneyUpdate, [this](const Tessora::EventData& e) { OnMoneyUpdate(e); }));
    subscriptions_.push_back(Nectra::Listen(EventNames::EventOnSyncRenderWithRewardStatus,
                                            [this](const Tessora::EventData&) { Refresh(); }));
    subscriptions_.push_back(Nectra::Listen(EventNames::EventShowKSTX,
                                            [this](const Tessora::EventData&) { OnShowKstx(); }));
    RegisterFlyTarget();
}

void UiMoneyBar::OnDestroyed() {
    subscriptions_.clear();
    if (LiveBar().Get() == this)
        LiveBar() = {};
}

void UiMoneyBar::OnOpen(const Tessora::ArgList& /*args*/) {
    if (root_)
        root_->SetActive(true);
    if (entryButton_)
        entryButton_->Node().SetActive(true);
    if (root_) {
        host::Weak<UiMoneyBar> self(this);
        // Once the chip has settled, its coin is where the coins should land.
        Tessora::UI::MoveIn(root_, kMoveInOffset, {0, 0, 0}, kMoveInSeconds, 0, [self] {
            if (self.IsLive())
                self->RegisterFlyTarget();
        });
    }
    Refresh();
}

void UiMoneyBar::Refresh() {
    const bool rewardMode = RewardMode();
    if (plusBadge_)
        plusBadge_->SetActive(rewardMode);
    if (entryButton_)
        entryButton_->SetEnabled(rewardMode);
    ++countUpGeneration_;  // the balance as it is now wins over a count-up
    ShowMoney(Tessora::PlayerData::GetMoney());
}

void UiMoneyBar::ShowMoney(int64_t coins) {
    if (!moneyText_)
        return;
    moneyText_->text = CurrencyFormat::Format(coins, false);
    moneyText_->fontSize = MoneyFontSize(moneyText_->text);
}

void UiMoneyBar::OnEntryClicked() {
    if (RewardMode())
        Nectra::Publish(EventNames::EventShowTixian, {host::Vec2(0.5f, 0.5f)});
}

void UiMoneyBar::OnShowKstx() {
    if (RewardMode())
        Nectra::Publish(EventNames::EventShowKuaisuTixianTip, {false, coinIcon_});
}

void UiMoneyBar::OnMoneyUpdate(const Tessora::EventData& data) {
    const int64_t gained = data.Count() > 0 ? data.Get<int64_t>(0) : 0;
    const int64_t balance = Tessora::PlayerData::GetMoney();
    const int generation = ++countUpGeneration_;
    const int64_t start = balance - gained;
    if (gained > 0 && start > 0) {
        ShowMoney(start);
        CountUp(host::Weak<UiMoneyBar>(this), start, gained, generation).Forget();
        return;
    }
    ShowMoney(balance);
}

host::Task<void> UiMoneyBar::CountUp(host::Weak<UiMoneyBar> self, int64_t start, int64_t gained,
                                     int generation) {
    auto stillCounting = [&self, generation] {
        return self.IsLive() && self->countUpGeneration_ == generation;
    };
    const int64_t step = CountUpStep(gained);
    co_await Nectra::Delay(kCountUpDelay);
    int64_t shown = start;
    int64_t remainder = gained;
    while (stillCounting()) {
        // Never past the grant: the last step lands on it.
        shown = std::min(shown + step, start + gained);
        remainder -= step;
        self->ShowMoney(shown);
        if (remainder <= 0)
            break;
        co_await host::NextFrame();
    }
    if (stillCounting())
        self->ShowMoney(Tessora::PlayerData::GetMoney());
}

host::Vec3 UiMoneyBar::CoinTarget() const {
    return coinIcon_ ? coinIcon_->Position() : Node().Position();
}

void UiMoneyBar::RegisterFlyTarget() {
    auto* effect = Effects::UIParticleMove::Instance();
    if (!effect) {
        host::log::Warning(
            "UiMoneyBar: no reward-fly effect yet; the coin target is given "
            "with each fly instead");
        return;
    }
    effect->RegisterTarget(Effects::ParticleType::Money, CoinTarget());
}

void UiMoneyBar::Fly(int count, const host::Vec3& from) {
    auto* effect = Effects::UIParticleMove::Instance();
    if (!effect) {
        host::log::Warning("UiMoneyBar: no reward-fly effect; {} coins do not fly", count);
        return;
    }
    effect->Fly(Effects::ParticleType::Money, count, from, CoinTarget());
}

void UiMoneyBar::FlyFromScreenCenter(int32_t amount) {
    const host::Runtime& runtime = host::Runtime::Current();
    const host::Vec3 centre{static_cast<float>(runtime.ScreenWidth() / 2),
                            static_cast<float>(runtime.ScreenHeight() / 2), 0};
    Fly(CenterCoinCount(amount), centre);
}

void UiMoneyBar::FlyFromWorld(int32_t amount, const host::Vec3& worldPosition) {
    Fly(WorldCoinCount(amount), worldPosition);
}

}  // namespace Screens::Money
