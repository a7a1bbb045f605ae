/*
 * Builds a running game around each money-screen test: a runtime, the framework and its
 * components, a UI root for pages and the game's package. SetUp goes in order, as later steps use
 * the runtime and the registered components, and TearDown clears the global state so that it does
 * not reach the next test. The tests then move time themselves: Drive steps frames until a task is
 * done, Run steps through a span of seconds, and Tap sends a press and release between frames.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/TempDir.h"
#include "config/CfgManager.h"
#include "config/I18NManager.h"
#include "config/RegisterComponents.h"
#include "framework/core/EventNames.h"
#include "framework/core/Nectra.h"
#include "framework/core/RegisterComponents.h"
#include "framework/data/PlayerData.h"
#include "framework/page/PageManager.h"
#include "framework/res/ResManager.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/device/Paths.h"
#include "host/device/Preferences.h"
#include "host/physics/PointerInput.h"
#include "host/render/HostComponents.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasScaler.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiSystem.h"
#include "screens/RegisterComponents.h"
#include "screens/components/CanvasMatch.h"
#include "screens/effects/UIParticleMove.h"

namespace moneytest {

constexpr float kFrame = 1.0f / 60;

// The game's resources and package, the framework with the config manager,
// in-memory player values, a scaled UI root for the pages, and the shared
// reward-fly effect made as the launch makes it. Frames are stepped by hand.
class MoneyScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::Paths::Configure(temp_ / "data", PARKLANE_RESOURCES_DIR);
        runtime_ = std::make_unique<host::Runtime>();
        runtime_->SetScreenSize(ScreenWidth(), ScreenHeight());
        Tessora::Cfg::CfgManager::RegisterWithFacade();
        Tessora::Nectra::Initialize(*runtime_);
        Tessora::PlayerData::SetPreferences(&prefs_);
        Tessora::PlayerData::SetSoundPlayer(nullptr);
        auto& registry = runtime_->Templates().Registry();
        host::RegisterHostComponents(registry);
        Tessora::RegisterFrameworkComponents(registry);
        Tessora::Cfg::RegisterConfigComponents(registry);
        Screens::RegisterComponents(registry);
        // A subclass can leave this out; uiSystem_ and input_ then stay null and Tap fails its
        // check.
        if (WithUiSystem()) {
            uiSystem_ = std::make_unique<host::UiSystem>(*runtime_);
            input_ = std::make_unique<host::PointerInput>(*runtime_);
            uiSystem_->Attach(*input_);
        }
        ui_ = runtime_->CreateNode("UIRoot");
        ui_->AddComponent<host::RectTransform>();
        ui_->AddComponent<host::Canvas>();
        scaler_ = ui_->AddComponent<host::CanvasScaler>();
        scaler_->referenceResolution = {1080, 1920};
        scaler_->matchWidthOrHeight = Screens::Components::CanvasMatch::MatchFor(
            static_cast<float>(ScreenWidth()), static_cast<float>(ScreenHeight()));
        Tessora::Page::PageManager::Instance()->SetRoot(ui_);
        auto* res = Tessora::Res::ResManager::Instance();
        res->SetPackageRoot(PARKLANE_GAME_PACKAGE_DIR);
        auto init = res->InitAsync();
        // A failed ASSERT ends SetUp here. gtest then skips the test body but still calls
        // TearDown.
        ASSERT_TRUE(Drive(init));
        if (WithEffect()) {
            auto create = Screens::Effects::UIParticleMove::Create(nullptr);
            ASSERT_TRUE(Drive(create));
            effect_ = create.Result();
            ASSERT_NE(effect_, nullptr);
            runtime_->Step(kFrame);  // the effect starts and makes its icons
        }
    }

    void TearDown() override {
        // SetUp may have stopped early, so the runtime is checked before use.
        if (runtime_)
            runtime_->Shutdown();
        Tessora::Nectra::Shutdown();
        Tessora::Nectra::SetConfigManagerFactory({});
        // Released in the reverse order of creation, since the UI system and the input were built
        // on the runtime.
        input_.reset();
        uiSystem_.reset();
        runtime_.reset();
        // PlayerData is global while prefs_ dies with this object, so the pointer must not stay
        // behind.
        Tessora::PlayerData::SetPreferences(nullptr);
        Tessora::Cfg::I18NManager::ResetForTests();
        host::Paths::ResetForTests();
    }

    // SetUp asks these four, so a subclass overrides them to change the screen or leave parts out.
    // This works because SetUp, unlike a constructor, reaches the overrides.
    virtual int ScreenWidth() const { return 1080; }
    virtual int ScreenHeight() const { return 1920; }
    virtual bool WithUiSystem() const { return true; }
    virtual bool WithEffect() const { return true; }

    template <class T>
    bool Drive(host::Task<T>& task) {
        // Gives up after 5000 frames, about 83 s of game time, and returns false, so callers must
        // check the result. The 1 ms sleep gives work on other threads real time to finish, which
        // stepping alone would not.
        for (int i = 0; i < 5000 && !task.IsCompleted(); ++i) {
            runtime_->Step(kFrame);
            if (!task.IsCompleted())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return task.IsCompleted();
    }

    // Opens a page of the package as the game does, and waits for it.
    template <class T>
    T* Open(const std::string& name, Tessora::ArgList args = {}) {
        // A page that does not open in time fails the test and comes back as null, but the test
        // goes on, so callers assert on the pointer before using it.
        auto open = Tessora::Nectra::OpenPageAsync<T>(name, nullptr, std::move(args));
        EXPECT_TRUE(Drive(open)) << name << " did not open";
        return open.IsCompleted() ? open.Result() : nullptr;
    }

    void Run(float seconds) {
        // Runs whole frames, so 0.5 s is about 30 of them. The sum of float steps can fall just
        // short of the limit and add one more, so checks should not depend on an exact frame.
        for (float t = 0; t < seconds; t += kFrame)
            runtime_->Step(kFrame);
    }

    // Counts the publications of `event` while the returned handle is kept.
    host::Subscription Count(std::string_view event, int& count) {
        // Holds a reference to `count`, which must therefore live at least as long as the handle.
        return Tessora::Nectra::Listen(event, [&count](const Tessora::EventData&) { ++count; });
    }

    // A tap at a screen point through the UI pointer routing.
    void Tap(host::Vec2 screen) {
        // ASSERT returns from Tap alone, so the calling test goes on after a failure. Press and
        // release come with no frame between them.
        ASSERT_NE(input_, nullptr);
        input_->Press(screen);
        input_->Release(screen);
    }

    // The centre of a UI node on the screen, in pixels (origin bottom-left).
    static host::Vec2 ScreenCentre(const host::Node& node) {
        // Corners 0 and 2 lie opposite each other, so their mean is the centre. The node must have
        // a RectTransform.
        const auto corners = node.GetComponent<host::RectTransform>()->WorldCorners();
        return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }

    // Icons of the effect in flight.
    int Flying() const {
        // Needs the effect, so it is not for subclasses that turn WithEffect off. Empty icon slots
        // count as 0.
        int flying = 0;
        for (const auto& icon : effect_->Icons())
            flying += icon && icon->ActiveSelf();
        return flying;
    }

    // Declared before the runtime, so the folder and the preferences are destroyed after it.
    testing_support::TempDir temp_{"money"};
    host::MemoryPreferences prefs_;
    std::unique_ptr<host::Runtime> runtime_;
    std::unique_ptr<host::UiSystem> uiSystem_;
    std::unique_ptr<host::PointerInput> input_;
    host::Node* ui_ = nullptr;
    host::CanvasScaler* scaler_ = nullptr;
    Screens::Effects::UIParticleMove* effect_ = nullptr;
};

}  // namespace moneytest
