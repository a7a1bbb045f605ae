/*
 * Turns the puzzle service's events into a moves counter, delayed rewards and result pages, and
 * button taps into calls on the services. OnInit finds the controls and services first, because
 * BindButtons and Subscribe work on what was found. Each change of the moves left ends in Redraw,
 * which derives the counter's whole look from the two counts. The arithmetic and the choice of
 * action come from HudRules. Button actions, the win timer and the wait for the lose page hold the
 * screen by weak reference, while the subscriptions capture it directly and are kept in subs_.
 */
#include "screens/hud/GamePlayScreen.h"

#include <exception>
#include <string>

#include "config/I18NManager.h"
#include "framework/core/EventNames.h"
#include "framework/core/Nectra.h"
#include "framework/data/PlayerData.h"
#include "framework/widgets/Button.h"
#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Object.h"
#include "host/core/Task.h"
#include "host/ui/Animator.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "puzzle/services/IGamePlayService.h"
#include "puzzle/services/ISoundService.h"
#include "puzzle/services/ServiceLocator.h"
#include "screens/components/PageControls.h"
#include "screens/hud/HudRules.h"
#include "screens/hud/SupportMail.h"
#include "screens/money/UiMoneyBar.h"
#include "screens/results/LoseScreen.h"
#include "sdk/tracking/SdkManager.h"

namespace Screens::Hud {

using Core::Services::GamePlay::FailReason;
using Core::Services::GamePlay::IGamePlayService;
using Core::Services::GamePlay::ISoundService;
using Core::Services::GamePlay::LevelResult;
using Core::Services::GamePlay::SoundType;
using Tessora::Nectra;
using Tessora::Data::PlayerData;

namespace {

constexpr std::string_view kLevelPrefixKey = "LV. ";

// A control missing from the layout is a null pointer here, so callers may pass any field of
// controls_ unchecked.
void Show(Tessora::UI::Button* button, bool shown) {
    if (button)
        button->Node().SetActive(shown);
}

void Show(host::Image* image, bool shown) {
    if (image)
        image->Node().SetActive(shown);
}

// The lose page is opened, then told why; the wait is the page's load.
host::Task<void> OpenLoseScreen(host::Weak<GamePlayScreen> screen, FailReason failType,
                                int32_t reward) {
    // Serves the log lines only; the page gets failType itself through Setup.
    const char* reason = failType == FailReason::Move ? "Move" : "Space";
    Tessora::ArgList args{reward, kRewardAdMultiplier};
    std::string name = "LoseScreen";
    Screens::Results::LoseScreen* page = nullptr;
    // OpenFailScreen starts this task with Forget and awaits nothing, so a failed load is caught
    // here, where the fail reason is still known.
    try {
        auto open = Nectra::OpenPageAsync<Screens::Results::LoseScreen>(std::move(name), nullptr,
                                                                        std::move(args));
        page = co_await open;
    } catch (const std::exception& e) {
        host::log::Error(
            "GamePlayScreen: opening 'LoseScreen' for the {} fail failed: {}; the "
            "fail has no page",
            reason, e.what());
        co_return;
    }
    if (!page) {
        host::log::Error(
            "GamePlayScreen: 'LoseScreen' opened without its page; the {} fail has "
            "no page",
            reason);
        co_return;
    }
    // The page may keep this action longer than the screen lives, so it holds a weak reference and
    // does nothing once the screen is gone.
    page->Setup(failType, [screen] {
        if (screen.IsLive())
            screen->Revive();
    });
}

}  // namespace

GamePlayScreen::GamePlayScreen() = default;
GamePlayScreen::~GamePlayScreen() = default;

void GamePlayScreen::OnInit() {
    PageBase::OnInit();
    FindControls();
    // Without a locator or a registered service the pointers stay null. Every later use checks for
    // that, so the page still opens, with a counter that does not move or buttons that make no
    // sound.
    if (auto* locator = Core::Locator::ServiceLocator::Current()) {
        gamePlay_ = locator->TryGet<IGamePlayService>();
        sound_ = locator->TryGet<ISoundService>();
    }
    if (!gamePlay_)
        host::log::Error("GamePlayScreen: no {} registered; the counter and results stay idle",
                         IGamePlayService::kServiceName);
    if (!sound_)
        host::log::Error("GamePlayScreen: no {} registered; its buttons play no click",
                         ISoundService::kServiceName);
    BindButtons();
    Subscribe();
}

void GamePlayScreen::FindControls() {
    const host::Node& page = Node();
    Controls& c = controls_;
    c.settings = FindControl<Tessora::UI::Button>(page, kTypeName, kSettingsButton);
    c.level = FindControl<host::Text>(page, kTypeName, kLevelText);
    c.counter = FindControlNode(page, kTypeName, kMoveCounter);
    // The pulse animator sits on the counter node itself, so without that node there is none to
    // look for.
    c.pulse = c.counter ? c.counter->GetComponent<host::Animator>() : nullptr;
    if (c.counter && !c.pulse)
        host::log::Error("GamePlayScreen: '{}' has no {}; the counter does not pulse", kMoveCounter,
                         host::Animator::kTypeName);
    c.redProgress = FindControl<host::Image>(page, kTypeName, kRedProgress);
    c.blueProgress = FindControl<host::Image>(page, kTypeName, kBlueProgress);
    c.moveCount = FindControl<host::Text>(page, kTypeName, kMoveCountText);
    c.support = FindControl<Tessora::UI::Button>(page, kTypeName, kSupportButton);
    c.extraMoves = FindControl<Tessora::UI::Button>(page, kTypeName, kExtraMovesButton);
    c.extraMovesText = FindControl<host::Text>(page, kTypeName, kExtraMovesText);
    c.nextLevel = FindControl<Tessora::UI::Button>(page, kTypeName, kNextLevelButton);
    c.previousLevel = FindControl<Tessora::UI::Button>(page, kTypeName, kPreviousLevelButton);
    // The warning pulse runs only while few moves are left.
    if (c.pulse)
        c.pulse->SetEnabled(false);
    if (c.extraMovesText)
        c.extraMovesText->text = std::string("+").append(std::to_string(kExtraMoves));
}

void GamePlayScreen::BindButtons() {
    host::Weak<GamePlayScreen> self(this);
    // Wraps a member function as a click action. A button the layout lacks is skipped, and the
    // weak reference is tested at each tap rather than once at binding.
    const auto bind = [&self](Tessora::UI::Button* button, void (GamePlayScreen::*handler)()) {
        if (!button)
            return;
        button->SetClickAction([self, handler] {
            if (self.IsLive())
                (self.Get()->*handler)();
        });
    };
    bind(controls_.nextLevel, &GamePlayScreen::OnNextLevel);
    bind(controls_.previousLevel, &GamePlayScreen::OnPreviousLevel);
    bind(controls_.settings, &GamePlayScreen::OnSettings);
    bind(controls_.extraMoves, &GamePlayScreen::OnExtraMoves);
    bind(controls_.support, &GamePlayScreen::OnSupport);
}

void GamePlayScreen::Subscribe() {
    // "LV. " is a text of the table: a new language renames the chip.
    subs_.push_back(Nectra::Listen(Tessora::EventNames::EventOnUpdateLanguage,
                                   [this](const Tessora::EventData&) { ShowLevel(); }));
    if (!gamePlay_)
        return;
    subs_.push_back(gamePlay_->LevelResultChanged().Subscribe(
        [this](IGamePlayService*, LevelResult result) { OnLevelResult(result); }));
    // The count drops as soon as a move is made, but running out is judged only when the board has
    // settled, so the last move can still complete the level.
    subs_.push_back(gamePlay_->MoveMade().Subscribe([this](IGamePlayService*) { OnMoveMade(); }));
    subs_.push_back(
        gamePlay_->BoardSettled().Subscribe([this](IGamePlayService*) { OnMoveCheck(); }));
    subs_.push_back(
        gamePlay_->LevelLoaded().Subscribe([this](IGamePlayService*) { ResetCounter(); }));
    subs_.push_back(gamePlay_->VehicleCompleted().Subscribe(
        [this](IGamePlayService*, const host::Vec3& at) { OnVehicleCompleted(at); }));
}

void GamePlayScreen::OnOpen(const Tessora::ArgList& /*args*/) {
    Show(controls_.settings, true);
    Show(controls_.extraMoves, true);
    Show(controls_.support, true);
    // Level skipping is for debug runs; otherwise the buttons stay as laid out.
    const auto* sdk = Tessora::Sdk::SdkManager::Instance();
    if (sdk && sdk->IsShowLog) {
        Show(controls_.nextLevel, true);
        Show(controls_.previousLevel, true);
    }
    // Each opening starts from the current level's full budget without waiting for a LevelLoaded
    // event.
    ResetCounter();
}

void GamePlayScreen::ResetCounter() {
    if (gamePlay_) {
        // Both counts take the same number, so a level with 20 moves starts at 20 / 20, a full
        // bar. Without a service they keep their values, at first 0, and the counter shows 0 on an
        // empty red bar.
        totalMoves_ = movesLeft_ = gamePlay_->CurrentLevel().moveCount;
    }
    Redraw();
    ShowLevel();
}

void GamePlayScreen::ShowLevel() {
    if (controls_.level && gamePlay_) {
        // The prefix is looked up on each call, so calling ShowLevel again is all a language
        // change needs.
        controls_.level->text = Tessora::Cfg::I18NManager::GetValue(kLevelPrefixKey) +
                                std::to_string(gamePlay_->LevelNumber());
    }
}

void GamePlayScreen::Redraw() {
    // With 3 of 20 moves left the look is the text 3, a fill of 0.15, the red bar and the pulse.
    const CounterLook look = LookOf(movesLeft_, totalMoves_);
    Controls& c = controls_;
    if (c.moveCount)
        c.moveCount->text = look.text;
    Show(c.redProgress, look.red);
    Show(c.blueProgress, !look.red);
    // Only the bar that shows is filled. The hidden one keeps an old fill, which does no harm
    // because the redraw that shows it also fills it.
    host::Image* bar = look.red ? c.redProgress : c.blueProgress;
    if (bar)
        bar->fillAmount = look.fill;
    // The animator is touched only when its state has to change, so redraws during a running pulse
    // leave it alone.
    if (c.pulse && c.pulse->Enabled() != look.pulse)
        c.pulse->SetEnabled(look.pulse);
    // Stopping the pulse puts the counter back; a pulse caught mid-grow
    // before the counter had its rest scale must not stick either.
    if (!look.pulse && c.counter)
        c.counter->SetLocalScale({1, 1, 1});
}

void GamePlayScreen::PlayClick() {
    if (sound_)
        sound_->PlaySound(SoundType::ButtonClickedSound);
}

void GamePlayScreen::OnLevelResult(LevelResult result) {
    switch (ActionFor(result)) {
        case ResultAction::OpenLose:
            // A Fail result from the service opens the page for Space; running out of moves does
            // not come this way but through OnMoveCheck.
            OpenFailScreen(FailReason::Space);
            return;
        case ResultAction::StartWin:
            StartWin();
            return;
        case ResultAction::Nothing:
            return;
        case ResultAction::Unknown:
            break;
    }
    // Left alone, an unknown result would leave the board waiting behind no
    // page; it is logged and the screen carries on as it was.
    host::log::Error("GamePlayScreen: unknown level result {} (parameter e); nothing opened",
                     static_cast<int32_t>(result));
}

void GamePlayScreen::OnMoveMade() {
    // At 0 AfterMove would return the same number, so the redraw is spared.
    if (movesLeft_ <= 0)
        return;
    movesLeft_ = AfterMove(movesLeft_);
    Redraw();
}

void GamePlayScreen::OnMoveCheck() {
    if (!gamePlay_ || !IsOutOfMoves(movesLeft_, gamePlay_->IsLevelCompleted()))
        return;
    OpenFailScreen(FailReason::Move);
    // Keeps the board still behind the lose page. Within this screen only Revive turns input on
    // again.
    gamePlay_->SetInputEnabled(false);
}

void GamePlayScreen::StartWin() {
    if (!gamePlay_)
        return;
    // The service has already moved on: n names the next level.
    const int32_t n = gamePlay_->LevelNumber();
    // Computed now and carried into the timer, so the amount belongs to this win even if the
    // service changes level during the delay. For n = 5 and 10 passengers it is (5 + 10) * 40 +
    // 1600 = 2200.
    const int32_t reward = WinReward(n, gamePlay_->CurrentLevel().matchingPassengerCount);
    host::log::Info("level = {}", n);
    host::Weak<GamePlayScreen> self(this);
    // If the screen goes during the delay, the win page is not opened.
    Nectra::AddDelayed(kWinScreenDelay, [self, reward] {
        if (!self.IsLive())
            return;
        Nectra::OpenPage("WinScreen", nullptr, Tessora::ArgList{reward, kRewardAdMultiplier});
    });
}

void GamePlayScreen::OpenFailScreen(FailReason failType) {
    // The lose page has a layout for each known reason only; an unknown one
    // would open an invisible page that swallows every tap.
    if (!IsKnownFailReason(failType)) {
        host::log::Error(
            "GamePlayScreen: unknown fail reason {} (parameter failedType); no lose "
            "page opened",
            static_cast<int32_t>(failType));
        return;
    }
    if (!gamePlay_)
        return;
    // For level 5 with 10 passengers this is (5 + 10) * 40 + 400 = 1000.
    const int32_t reward =
        FailReward(gamePlay_->LevelNumber(), gamePlay_->CurrentLevel().matchingPassengerCount);
    // The caller does not wait for the page to load: OnMoveCheck goes straight on to turn input
    // off.
    OpenLoseScreen(host::Weak<GamePlayScreen>(this), failType, reward).Forget();
}

void GamePlayScreen::Revive() {
    // Added to what is left, not set: a move fail at 0 gives 10, a space fail with 6 left gives
    // 16. totalMoves_ stays the level's budget, so 10 of 20 shows a half-full bar.
    movesLeft_ += kReviveMoves;
    Redraw();
    if (gamePlay_)
        gamePlay_->SetInputEnabled(true);
}

void GamePlayScreen::OnVehicleCompleted(const host::Vec3& /*worldPosition*/) {
    // Earned money is granted even if the screen goes in the meantime.
    Nectra::AddDelayed(kVehicleRewardDelay, [] {
        // The grant comes before the bar is looked up, so the money is added even when there is no
        // bar to show the icons flying.
        PlayerData::AddMoney(kVehicleReward, true, kMoneyNoticeDelay);
        if (auto* bar = Screens::Money::UiMoneyBar::Instance())
            bar->FlyFromScreenCenter(kVehicleReward);
    });
}

void GamePlayScreen::OnNextLevel() {
    PlayClick();
    // The service has to switch first, because ResetCounter reads the level number and the budget
    // from it.
    if (gamePlay_)
        gamePlay_->NextLevel();
    ResetCounter();
}

void GamePlayScreen::OnPreviousLevel() {
    PlayClick();
    if (gamePlay_)
        gamePlay_->PreviousLevel();
    ResetCounter();
}

void GamePlayScreen::OnSettings() {
    PlayClick();
    Nectra::OpenPage("SettingsScreen");
}

void GamePlayScreen::OnExtraMoves() {
    PlayClick();
    // The budget does not grow along. From 2 of 20 this gives 7, which ends the red warning; from
    // 18 it gives 23, where the text says 23 and the fill is held at 1.
    movesLeft_ += kExtraMoves;
    Redraw();
}

void GamePlayScreen::OnSupport() {
    PlayClick();
    // The returned link is not used, as a failure has already been logged by the time the call
    // returns.
    SendSupportMail();
}

}  // namespace Screens::Hud
