/*
 * Gives the HUD tests in-memory game-play and sound services and a fixture that runs the
 * framework, the UI and pointer input around them. FakeGamePlay keeps the level state and raises
 * the events that pages listen to, while FakeSound records what was played. The fixture advances
 * time only by stepping the runtime: Drive steps until an asynchronous task is done, Run steps for
 * a length of time, and Tap steps once after a click. Pages can be opened only after SetUp has
 * registered the component types, set the UI root and initialised the package.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "config/I18NManager.h"
#include "config/RegisterComponents.h"
#include "framework/FrameworkFixture.h"
#include "framework/core/Nectra.h"
#include "framework/core/RegisterComponents.h"
#include "framework/data/PlayerData.h"
#include "framework/page/PageManager.h"
#include "framework/res/ResManager.h"
#include "framework/widgets/Button.h"
#include "host/core/Node.h"
#include "host/device/Preferences.h"
#include "host/physics/PointerInput.h"
#include "host/render/HostComponents.h"
#include "host/scene/Template.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasScaler.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiSystem.h"
#include "puzzle/services/IGamePlayService.h"
#include "puzzle/services/ISoundService.h"
#include "puzzle/services/ServiceLocator.h"
#include "screens/RegisterComponents.h"
#include "screens/components/CanvasMatch.h"
#include "screens/effects/UIParticleMove.h"
#include "screens/hud/GamePlayScreen.h"
#include "screens/money/UiMoneyBar.h"
#include "sdk/ads/AdController.h"
#include "sdk/ads/AdNetworkAdapter.h"
#include "sdk/tracking/SdkManager.h"

namespace hudtest {

using Core::Services::GamePlay::IGamePlayService;
using Core::Services::GamePlay::ISoundService;
using Core::Services::GamePlay::LevelResult;
using Core::Services::GamePlay::SoundType;

// The game-play service as the screens see it, with one level in memory:
// loads raise LevelLoaded, a win moves the number on first, as the real one.
class FakeGamePlay : public IGamePlayService {
  public:
    ::GamePlay::Data::LevelData level;
    int32_t number = 1;
    // Acts as an exclusive end: NextLevel stops when number + 1 equals it, so 10 makes 9 the
    // highest level it reaches.
    int32_t levelCount = 10;
    bool inputEnabled = true;
    bool completed = false;
    bool paused = false;
    // Counts each LoadLevel call, including those made through PreviousLevel and NextLevel.
    int loads = 0;

    FakeGamePlay() {
        level.moveCount = 20;
        level.matchingPassengerCount = 6;
    }

    void SetPaused(bool p) override { paused = p; }
    bool IsPaused() const override { return paused; }
    const ::GamePlay::Data::LevelData& CurrentLevel() const override { return level; }
    int32_t LevelNumber() const override { return number; }
    // Resets the flags before raising the event, so listeners already see a playable, uncompleted
    // level.
    void LoadLevel() override {
        ++loads;
        inputEnabled = true;
        completed = false;
        levelLoaded_.Invoke(this);
    }
    // For Complete the state changes come before the event: a listener that hears of a win on
    // level 1 reads level 2 and disabled input. Any other value passes straight through to the
    // listeners.
    void ReportResult(LevelResult result) override {
        if (result == LevelResult::Complete) {
            inputEnabled = false;
            completed = true;
            ++number;
        }
        levelResultChanged_.Invoke(this, result);
    }
    void RaiseBoardSettled() override { boardSettled_.Invoke(this); }
    void RaiseMoveMade() override { moveMade_.Invoke(this); }
    void RaiseVehicleCompleted(const host::Vec3& at) override {
        vehicleCompleted_.Invoke(this, at);
    }
    bool IsInputEnabled() const override { return inputEnabled; }
    void SetInputEnabled(bool enabled) override { inputEnabled = enabled; }
    bool IsLevelCompleted() const override { return completed; }
    void PreviousLevel() override {
        if (number != 1) {
            --number;
            LoadLevel();
        }
    }
    // From 8 it loads 9; at 9 it neither changes the number nor raises LevelLoaded.
    void NextLevel() override {
        if (levelCount != number + 1) {
            ++number;
            LoadLevel();
        }
    }
    LevelResultEvent& LevelResultChanged() override { return levelResultChanged_; }
    PlainEvent& BoardSettled() override { return boardSettled_; }
    PlainEvent& LevelLoaded() override { return levelLoaded_; }
    PlainEvent& MoveMade() override { return moveMade_; }
    PositionEvent& VehicleCompleted() override { return vehicleCompleted_; }

  private:
    // The accessors return references to these members, so subscribers and the Raise calls share
    // the same event objects.
    LevelResultEvent levelResultChanged_;
    PlainEvent boardSettled_, levelLoaded_, moveMade_;
    PositionEvent vehicleCompleted_;
};

// Keeps the sounds in the order they were asked for, so tests can check both count and sequence.
// The setters do nothing, and sound always reports as enabled.
class FakeSound : public ISoundService {
  public:
    std::vector<SoundType> played;
    void PlaySound(SoundType sound) override { played.push_back(sound); }
    bool IsSoundEnabled() const override { return true; }
    void SetSoundEnabled(bool) override {}
    void SetHapticsEnabled(bool) override {}
};

inline constexpr float kFrame = 1.0f / 60;

// The framework over the game's own package, a UI root scaled from the
// 1080 x 1920 reference like the game's, pointer routing through the UI, and
// the two services in the locator. OpenHud opens the shipped page.
class HudTest : public fwtest::FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // PlayerData gets a pointer to a member of this fixture, which is why TearDown sets it
        // back to null.
        Tessora::PlayerData::SetPreferences(&preferences_);
        Core::Locator::ServiceLocator::Initialize();
        // The fakes are made even when they are not registered, so gamePlay_ and sound_ can be
        // used in every test.
        gamePlay_ = std::make_shared<FakeGamePlay>();
        sound_ = std::make_shared<FakeSound>();
        if (RegisterServices()) {
            Core::Locator::ServiceLocator::Current()->Register<IGamePlayService>(gamePlay_);
            Core::Locator::ServiceLocator::Current()->Register<ISoundService>(sound_);
        }
        // scaler_ is still null here, so this call sets only the screen size. 540 x 960 is half
        // the reference size, which puts the middle of the screen at (270, 480).
        SetScreen(540, 960);
        // Pages are built from templates that name their components, so all four groups have to be
        // registered before the first page opens.
        auto& registry = runtime_->Templates().Registry();
        host::RegisterHostComponents(registry);
        Tessora::RegisterFrameworkComponents(registry);
        Tessora::Cfg::RegisterConfigComponents(registry);
        Screens::RegisterComponents(registry);
        ui_ = runtime_->CreateNode("UIRoot");
        ui_->SetPersistent(true);
        ui_->AddComponent<host::RectTransform>();
        ui_->AddComponent<host::Canvas>();
        scaler_ = ui_->AddComponent<host::CanvasScaler>();
        Tessora::Page::PageManager::Instance()->SetRoot(ui_);
        uiSystem_ = std::make_unique<host::UiSystem>(*runtime_);
        input_ = std::make_unique<host::PointerInput>(*runtime_);
        uiSystem_->Attach(*input_);
        auto* res = Tessora::Res::ResManager::Instance();
        res->SetPackageRoot(PARKLANE_GAME_PACKAGE_DIR);
        auto init = res->InitAsync();
        // A package that fails to initialise in time ends SetUp with a fatal failure, and the test
        // body is not run.
        ASSERT_TRUE(Drive(init));
    }

    // Takes things down against the order of construction: the input goes before the UI system it
    // feeds, and both go before the runtime they were built on. The locator is reset only after
    // the shutdown, so the services stay registered while the runtime closes.
    void TearDown() override {
        input_.reset();
        uiSystem_.reset();
        runtime_->Shutdown();
        Core::Locator::ServiceLocator::Reset();
        FrameworkTest::TearDown();
        Tessora::PlayerData::SetPreferences(nullptr);
        Tessora::Cfg::I18NManager::ResetForTests();
    }

    // Called during SetUp; a derived fixture overrides it to open pages with no services
    // registered.
    virtual bool RegisterServices() const { return true; }

    // Wide screens follow the height, as the game's canvas does.
    void SetScreen(int width, int height) {
        runtime_->SetScreenSize(width, height);
        if (scaler_)
            scaler_->matchWidthOrHeight = Screens::Components::CanvasMatch::MatchFor(
                static_cast<float>(width), static_cast<float>(height));
    }

    // The debug switch on: every rewarded video counts as watched, and the
    // ad controller has no networks to ask.
    void WatchEveryAd() {
        host::Node* sdk = runtime_->CreateNode("SdkManager");
        sdk->SetPersistent(true);
        sdk->AddComponent<Tessora::Sdk::SdkManager>()->IsShowLog = true;
        Tessora::Ads::AdController::Create(*runtime_, [](Tessora::Ads::AdNetwork) {
            return std::unique_ptr<Tessora::Ads::AdNetworkAdapter>();
        });
        runtime_->Step(kFrame);
    }

    // The money bar and the reward-fly effect, as the launch makes them.
    Screens::Money::UiMoneyBar* OpenMoneyBar() {
        auto create = Screens::Effects::UIParticleMove::Create(nullptr);
        if (!Drive(create) || !create.Result())
            return nullptr;
        // Kept so that Flying can count this effect's icons.
        effect_ = create.Result();
        auto open = Tessora::Nectra::OpenPageAsync<Screens::Money::UiMoneyBar>("UiMoneyBar");
        if (!Drive(open))
            return nullptr;
        runtime_->Step(kFrame);
        return open.Result();
    }

    // Icons of the reward-fly effect in flight.
    int Flying() const {
        // Stays 0 until OpenMoneyBar has made the effect. Empty icon slots are skipped, and each
        // active icon adds one.
        int flying = 0;
        if (effect_)
            for (const auto& icon : effect_->Icons())
                flying += icon && icon->ActiveSelf();
        return flying;
    }

    // Steps the runtime until the task completes, and gives up after 5000 frames (about 83 s of
    // game time) instead of hanging. The 1 ms sleep gives work on other threads real time to
    // finish between frames. On false the task has no result to read, so callers return early.
    template <class T>
    bool Drive(host::Task<T>& task) {
        for (int i = 0; i < 5000 && !task.IsCompleted(); ++i) {
            runtime_->Step(kFrame);
            if (!task.IsCompleted())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return task.IsCompleted();
    }

    // Rounds up to whole frames: even 0.01 s runs one full frame of 1/60 s. Checks on timed
    // effects therefore need some margin around the expected moment.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += kFrame)
            runtime_->Step(kFrame);
    }

    // Returns null if the page does not open in time, so tests assert on the result first. The
    // extra step matters to Tap, which reads the controls' corners.
    Screens::Hud::GamePlayScreen* OpenHud() {
        auto open = Tessora::Nectra::OpenPageAsync<Screens::Hud::GamePlayScreen>("GamePlayScreen");
        if (!Drive(open))
            return nullptr;
        runtime_->Step(kFrame);  // laid out
        return open.Result();
    }

    // The centre of a control on the screen, in pixels from the bottom left.
    static host::Vec2 CentreOf(const host::Node& node) {
        // Corners 0 and 2 lie diagonally opposite, so their average is the centre: (100, 40) and
        // (200, 80) give (150, 60). The node must have a RectTransform, as the pointer is used
        // unchecked.
        const auto corners = node.GetComponent<host::RectTransform>()->WorldCorners();
        return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }

    // A press and release on the control's centre, through the UI routing.
    void Tap(const host::Node& node) {
        const host::Vec2 at = CentreOf(node);
        // Press and release fall in the same frame; the step that follows lets the runtime act on
        // the click before the test looks.
        input_->Press(at);
        input_->Release(at);
        runtime_->Step(kFrame);
    }
    void Tap(const Tessora::UI::Button* button) {
        // On null this leaves only Tap and marks the test as failed; the calling test carries on
        // with its next line.
        ASSERT_NE(button, nullptr);
        Tap(button->Node());
    }

    // A fresh store for each test, since every test gets its own fixture object, so saved money
    // does not carry over.
    host::MemoryPreferences preferences_;
    std::shared_ptr<FakeGamePlay> gamePlay_;
    std::shared_ptr<FakeSound> sound_;
    host::Node* ui_ = nullptr;
    host::CanvasScaler* scaler_ = nullptr;
    std::unique_ptr<host::UiSystem> uiSystem_;
    std::unique_ptr<host::PointerInput> input_;
    // Not owned here; set only by OpenMoneyBar.
    Screens::Effects::UIParticleMove* effect_ = nullptr;
};

}  // namespace hudtest
