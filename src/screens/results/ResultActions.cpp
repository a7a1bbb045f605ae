#include "screens/results/ResultActions.h"

#include <exception>

#include "config/I18NManager.h"
#include "framework/data/PlayerData.h"
#include "framework/page/TipPages.h"
#include "framework/widgets/Button.h"
#include "host/core/Log.h"
#include "host/ui/CanvasGroup.h"
#include "puzzle/services/IGamePlayService.h"
#include "puzzle/services/ISoundService.h"
#include "puzzle/services/ServiceLocator.h"
#include "screens/money/CurrencyFormat.h"
#include "screens/money/UiMoneyBar.h"
#include "screens/results/ResultRules.h"
#include "sdk/ads/AdController.h"

namespace Screens::Results {

namespace {

using Core::Locator::ServiceLocator;
using Core::Services::GamePlay::IGamePlayService;
using Core::Services::GamePlay::ISoundService;

constexpr float kDimmedAlpha = 0.5f;

template <class T>
T* Service(std::string_view page, std::string_view what) {
    ServiceLocator* locator = ServiceLocator::Current();
    T* service = locator ? locator->template TryGet<T>() : nullptr;
    if (!service)
        host::log::Error("{}: {} is not registered; {} skipped", page, T::kServiceName, what);
    return service;
}

}  // namespace

void PlaySound(std::string_view page, Core::Services::GamePlay::SoundType sound) {
    if (auto* sounds = Service<ISoundService>(page, "the sound"))
        sounds->PlaySound(sound);
}

void LoadCurrentLevel(std::string_view page) {
    if (auto* game = Service<IGamePlayService>(page, "the level load"))
        game->LoadLevel();
}

void GrantReward(std::string_view page, int32_t amount, const host::Vec3& from) {
    Tessora::PlayerData::AddMoney(amount, true, kMoneyNoticeDelaySeconds);
    if (auto* bar = Money::UiMoneyBar::Instance()) {
        bar->FlyFromWorld(amount, from);
        return;
    }
    host::log::Warning("{}: no money bar to fly {} coins to; the balance has them", page, amount);
}

void ShowAdFailedTip() {
    Tessora::Page::TipService::Instance().ShowTip(
        Tessora::Cfg::I18NManager::GetValue(kAdFailedKey));
}

host::Task<bool> WatchRewardedVideo(std::string page, std::string placement) {
    auto* ads = Tessora::Ads::AdController::Instance();
    if (!ads) {
        host::log::Warning("{}: no ad controller for the rewarded video '{}'; not watched", page,
                           placement);
        co_return false;
    }
    bool watched = false;
    try {
        host::Task<bool> show = ads->ShowRewardVideoAd(placement);
        watched = co_await show;
    } catch (const std::exception& e) {
        // The page must not stay waiting: the player may try again.
        host::log::Error("{}: rewarded video '{}' failed: {}; counted as not watched", page,
                         placement, e.what());
        watched = false;
    }
    co_return watched;
}

void SetRewardButtonActive(Tessora::UI::Button* button, bool active) {
    if (!button)
        return;
    button->SetEnabled(active);
    host::Node& node = button->Node();
    auto* group = node.GetComponent<host::CanvasGroup>();
    if (!group)
        group = node.AddComponent<host::CanvasGroup>();
    group->alpha = active ? 1 : kDimmedAlpha;
}

std::string FormatMoney(int64_t amount) {
    return Money::CurrencyFormat::Format(amount, false);
}

}  // namespace Screens::Results
