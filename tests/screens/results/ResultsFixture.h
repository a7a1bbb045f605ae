/*
 * Supplies the shared ground for tests that open result pages and tap their buttons. SetUp builds
 * the runtime, framework, UI root, fake services and input in that order, and TearDown takes them
 * apart and restores the process-wide settings. A test then calls StartAds if it needs videos,
 * Open to get a page, and Tap and the stepping helpers to play it. Time in the game moves only
 * when a helper steps the runtime, and the fakes record what the pages asked for.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/TempDir.h"
#include "config/I18NManager.h"
#include "config/RegisterComponents.h"
#include "framework/core/Nectra.h"
#include "framework/core/RegisterComponents.h"
#include "framework/data/PlayerData.h"
#include "framework/page/PageManager.h"
#include "framework/res/ResManager.h"
#include "framework/widgets/Button.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/device/Paths.h"
#include "host/device/Preferences.h"
#include "host/physics/PointerInput.h"
#include "host/render/HostComponents.h"
#include "host/scene/SceneManager.h"
#include "host/scene/Template.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasScaler.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiSystem.h"
#include "puzzle/services/IGamePlayService.h"
#include "puzzle/services/ISoundService.h"
#include "puzzle/services/ServiceLocator.h"
#include "screens/RegisterComponents.h"
#include "sdk/ads/AdController.h"
#include "sdk/ads/AdapterFactory.h"
#include "sdk/tracking/SdkParameter.h"
#include "sdk/tracking/SdkServices.h"
#include "vendors/Simulators.h"
#include "vendors/sim/AdScenario.h"

namespace resultstest {

using Core::Services::GamePlay::IGamePlayService;
using Core::Services::GamePlay::ISoundService;
using Core::Services::GamePlay::LevelResult;
using Core::Services::GamePlay::SoundType;

// The level progression as the pages see it: it counts the loads, and each
// load replaces the board scene as the real service does.
class FakeGamePlay : public IGamePlayService {
  public:
    explicit FakeGamePlay(host::Runtime& runtime) : runtime_(runtime) {}

    int loads = 0;
    // Matches the "Level3" scene that SetUp loads, so LoadLevel loads a scene of the same name
    // again unless a test changes the number.
    int32_t levelNumber = 3;

    void SetPaused(bool paused) override { paused_ = paused; }
    bool IsPaused() const override { return paused_; }
    const ::GamePlay::Data::LevelData& CurrentLevel() const override { return level_; }
    int32_t LevelNumber() const override { return levelNumber; }
    void LoadLevel() override {
        ++loads;
        // Nodes that are not persistent go with the old scene, so a page that survives this call
        // does so through the persistent UI root.
        runtime_.Scenes().LoadScene("Level" + std::to_string(levelNumber));
    }
    // Results and board reports are swallowed: no event is raised in answer, and PreviousLevel and
    // NextLevel leave levelNumber as it is.
    void ReportResult(LevelResult) override {}
    void RaiseBoardSettled() override {}
    void RaiseMoveMade() override {}
    void RaiseVehicleCompleted(const host::Vec3&) override {}
    bool IsInputEnabled() const override { return input_; }
    void SetInputEnabled(bool enabled) override { input_ = enabled; }
    bool IsLevelCompleted() const override { return false; }
    void PreviousLevel() override {}
    void NextLevel() override {}
    LevelResultEvent& LevelResultChanged() override { return result_; }
    PlainEvent& BoardSettled() override { return settled_; }
    PlainEvent& LevelLoaded() override { return loaded_; }
    PlainEvent& MoveMade() override { return moved_; }
    PositionEvent& VehicleCompleted() override { return completed_; }

  private:
    // Not owned. TearDown destroys the runtime while the fixture still holds this fake, so
    // LoadLevel must not be called after that.
    host::Runtime& runtime_;
    bool paused_ = false, input_ = true;
    ::GamePlay::Data::LevelData level_;
    LevelResultEvent result_;
    PlainEvent settled_, loaded_, moved_;
    PositionEvent completed_;
};

// Remembers the sounds played, in order.
class FakeSound : public ISoundService {
  public:
    std::vector<SoundType> played;
    void PlaySound(SoundType sound) override { played.push_back(sound); }
    // Sound stays on whatever SetSoundEnabled is told, so `played` records every PlaySound call
    // even after a page has switched sound off.
    bool IsSoundEnabled() const override { return true; }
    void SetSoundEnabled(bool) override {}
    void SetHapticsEnabled(bool) override {}
    int Count(SoundType sound) const {
        // Each comparison adds 0 or 1: with A, B, A played, Count(A) is 2.
        int n = 0;
        for (SoundType s : played)
            n += s == sound;
        return n;
    }
};

// How the simulated rewarded videos go: every load fills at once, and the
// shows end as `shows` lists ("complete", "closed_early"), then complete.
inline nlohmann::json RewardedScenario(const std::vector<std::string>& shows = {},
                                       double durationSeconds = 2) {
    // The JSON library makes an object of a brace list whose elements are all pairs starting with
    // a string, so the extra braces around the network make a list of one object. The other
    // rewarded source and both interstitials have a fill rate of 0, which leaves the mediation's
    // rewarded video as the one that can load. Its start and load times are 0.1 seconds each, well
    // inside the 1.5 seconds StartAds steps.
    return {{"name", "results"},
            {"mediation",
             {{"initSeconds", 0.1},
              {"networks", {{{"name", "AppLovin"}, {"fixedEcpm", 10}, {"latency", {0.1, 0.1}}}}},
              {"rewarded",
               {{"fillRate", 1},
                {"displayFailRate", 0},
                {"shows", shows},
                {"durationSeconds", durationSeconds}}},
              {"interstitial", {{"fillRate", 0}}}}},
            {"kwai",
             {{"initSeconds", 0.1},
              {"rewarded", {{"fillRate", 0}}},
              {"interstitial", {{"fillRate", 0}}}}},
            {"attribution", {{"delaySeconds", -1}}}};
}

// A headless game as far as the result pages need it: the framework with
// the game's asset package, a UI root the pages open under, the UI pointer
// routing in front of the board's tap path, the puzzle's two services as
// fakes, and the ad controller over the simulated SDKs. Frames are stepped
// by hand.
class ResultsTest : public ::testing::Test {
  protected:
    // Sixty steps make one second of game time, so Run(0.6f) takes about 36 of them.
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        // The default ResourcesRoot points here, so the folder has to exist before the paths are
        // configured.
        std::filesystem::create_directories(temp_.Path() / "resources");
        host::Paths::Configure(temp_.Path() / "data", ResourcesRoot());
        runtime_ = std::make_unique<host::Runtime>();
        runtime_->SetScreenSize(ScreenWidth(), ScreenHeight());
        Tessora::Nectra::Initialize(*runtime_);
        // The player's data lives in memory for one test, so money starts afresh and nothing is
        // written to real preferences.
        Tessora::PlayerData::SetPreferences(&prefs_);
        // Rewards show as US money: 100 coins are 5.
        Tessora::Cfg::I18NManager::SetCurrent(Tessora::Cfg::LanguageType::US);
        Tessora::Sdk::SdkParameter::SetForTests(DevParameters());
        auto& registry = runtime_->Templates().Registry();
        host::RegisterHostComponents(registry);
        Tessora::RegisterFrameworkComponents(registry);
        Tessora::Cfg::RegisterConfigComponents(registry);
        Screens::RegisterComponents(registry);

        // An empty board scene, and the pages' root kept across scene loads
        // as the launch keeps it.
        runtime_->Scenes().SetBuilder([](host::Runtime&, const std::string&) { return true; });
        // The builder has to be set first, because this load already uses it. It adds nothing and
        // reports success.
        runtime_->Scenes().LoadScene("Level3");
        ui_ = runtime_->CreateNode("UIRoot");
        ui_->SetPersistent(true);
        ui_->AddComponent<host::RectTransform>();
        ui_->AddComponent<host::Canvas>();
        auto* scaler = ui_->AddComponent<host::CanvasScaler>();
        scaler->referenceResolution = {1080, 1920};
        // Compares the screen's shape with 1080:1920 by cross-multiplying, which avoids division.
        // At 1280x800, 2457600 >= 864000 gives 1, so the height sets the scale: 800 / 1920, about
        // 0.42. At 540x960 both products are 1036800, and either side would give 0.5. A narrower
        // screen gets 0 and is scaled by its width, so the reference area fits in each case.
        scaler->matchWidthOrHeight = ScreenWidth() * 1920 >= ScreenHeight() * 1080 ? 1.0f : 0.0f;
        Tessora::Page::PageManager::Instance()->SetRoot(ui_);
        auto* res = Tessora::Res::ResManager::Instance();
        res->SetPackageRoot(PARKLANE_GAME_PACKAGE_DIR);
        auto init = res->InitAsync();
        // Loading needs stepped frames to finish. A failure here leaves SetUp early with the
        // services and input still null, and TearDown still runs.
        ASSERT_TRUE(Drive(init));

        Core::Locator::ServiceLocator::Initialize();
        game_ = std::make_shared<FakeGamePlay>(*runtime_);
        sound_ = std::make_shared<FakeSound>();
        // The locator shares ownership with the fixture, which keeps its own pointers so that
        // tests can read the load count and the sounds.
        Core::Locator::ServiceLocator::Current()->Register<IGamePlayService>(game_);
        Core::Locator::ServiceLocator::Current()->Register<ISoundService>(sound_);

        uiSystem_ = std::make_unique<host::UiSystem>(*runtime_);
        input_ = std::make_unique<host::PointerInput>(*runtime_);
        uiSystem_->Attach(*input_);
    }

    void TearDown() override {
        // Input goes before the UI system attached to it, so no press can be routed to a destroyed
        // one. The runtime is then shut down while the framework still stands, and destroyed after
        // it.
        input_.reset();
        uiSystem_.reset();
        if (runtime_)
            runtime_->Shutdown();
        Tessora::Nectra::Shutdown();
        runtime_.reset();
        sims_.reset();
        Core::Locator::ServiceLocator::Reset();
        // These settings are static and would carry over into the next test in the process.
        // PlayerData would also keep pointing at prefs_, which dies with this fixture.
        Tessora::PlayerData::SetPreferences(nullptr);
        Tessora::Cfg::I18NManager::ResetForTests();
        Tessora::Sdk::SdkParameter::SetForTests(std::nullopt);
        host::Paths::ResetForTests();
    }

    // SetUp reads these, not the constructor, so a derived fixture's overrides take effect,
    // including ones that depend on a test parameter.
    virtual int ScreenWidth() const { return 1080; }
    virtual int ScreenHeight() const { return 1920; }
    virtual std::filesystem::path ResourcesRoot() const { return temp_.Path() / "resources"; }

    static Tessora::Sdk::Root DevParameters() {
        std::ifstream in(PARKLANE_SDK_PARAMETER_DEV_SOURCE);
        // An unreadable file or a missing "data" entry throws here, so SetUp fails at once instead
        // of going on with empty parameters.
        return nlohmann::json::parse(in).at("data").get<Tessora::Sdk::Root>();
    }

    // The simulated SDKs run by `scenario`, and the ad controller over them
    // with its first rewarded video loaded.
    void StartAds(const nlohmann::json& scenario) {
        std::string error;
        const auto parsed = vendors::sim::ParseAdScenario(scenario, error);
        // A failed ASSERT leaves only StartAds; the calling test goes on unless it checks for a
        // fatal failure itself.
        ASSERT_EQ(error, "") << "the test's ad scenario is bad";
        // The simulators have to be installed before FromInstalled collects the services, and the
        // controller's adapters are made from those services.
        sims_ = std::make_unique<vendors::Simulators>(
            vendors::InstallSimulators(*runtime_, parsed, 5, temp_.Path() / "data"));
        services_ = Tessora::Sdk::SdkServices::FromInstalled();
        ads_ = Tessora::Ads::AdController::Create(*runtime_,
                                                  Tessora::Ads::MakeAdapterFactory(services_));
        Run(1.5f);
        ASSERT_TRUE(ads_->maxAdapter && ads_->maxAdapter->RewardedInfo())
            << "no rewarded video loaded";
    }

    // Steps frames until the task ends. Templates are read on the file
    // worker's thread, so a frame that finds the task waiting gives it a
    // moment.
    template <class T>
    bool Drive(host::Task<T>& task, int limitFrames = 5000) {
        // The sleep gives the worker real time, while each step adds 1/60 second of game time. The
        // default limit is thus about 83 game seconds and at least 5 real ones; running out
        // returns false, which the caller has to check.
        for (int i = 0; i < limitFrames && !task.IsCompleted(); ++i) {
            runtime_->Step(kFrame);
            if (!task.IsCompleted())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return task.IsCompleted();
    }

    // Steps frames until `done` holds (at most `limitSeconds`); whether it did.
    template <class F>
    bool RunUntil(F done, float limitSeconds = 10) {
        // The condition is tested before the first step, so one that already holds costs no frame,
        // and once more after the last. It is called repeatedly and should therefore have no side
        // effects.
        for (float t = 0; !done() && t < limitSeconds; t += kFrame)
            runtime_->Step(kFrame);
        return done();
    }

    void Run(float seconds) {
        // A part of a frame counts as a whole step, and zero seconds step nothing.
        for (float t = 0; t < seconds; t += kFrame)
            runtime_->Step(kFrame);
    }

    template <class T>
    T* Open(const std::string& name, Tessora::ArgList args) {
        // The result is read only from a completed task; otherwise the test is marked failed and
        // null is returned. ASSERT cannot be used in a function that returns a value, so callers
        // check the pointer themselves.
        auto open = Tessora::Nectra::OpenPageAsync<T>(name, nullptr, std::move(args));
        EXPECT_TRUE(Drive(open)) << name << " did not open";
        return open.IsCompleted() ? open.Result() : nullptr;
    }

    // A finger tap in the middle of a control, through the UI's routing.
    void Tap(host::Node* control) {
        ASSERT_NE(control, nullptr);
        // Positions may be out of date since the last change, so they are laid out anew before the
        // corners are read. Corners 0 and 2 are opposite, and their average is the centre: (100,
        // 200) and (300, 280) give (200, 240).
        uiSystem_->Layout();
        const auto corners = control->GetComponent<host::RectTransform>()->WorldCorners();
        const host::Vec2 centre{(corners[0].x + corners[2].x) / 2,
                                (corners[0].y + corners[2].y) / 2};
        input_->Press(centre, 1);
        // No frame passes between press and release, so anything a tap starts over time needs a
        // Run or RunUntil afterwards.
        input_->Release(centre, 1);
    }
    void Tap(Tessora::UI::Button* button) {
        // Checked before Node() is called, since that would already go through the pointer.
        ASSERT_NE(button, nullptr);
        Tap(&button->Node());
    }

    int Money() const { return Tessora::PlayerData::GetMoney(); }
    bool IsOpen(const std::string& page) const {
        return Tessora::Page::PageManager::Instance()->IsPageOpen(page);
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlasts the others
    // that may still use its files.
    testing_support::TempDir temp_{"results"};
    host::MemoryPreferences prefs_;
    std::unique_ptr<host::Runtime> runtime_;
    std::unique_ptr<host::UiSystem> uiSystem_;
    std::unique_ptr<host::PointerInput> input_;
    std::unique_ptr<vendors::Simulators> sims_;
    Tessora::Sdk::SdkServices services_;
    // Null until StartAds has run, and not owned by the fixture.
    Tessora::Ads::AdController* ads_ = nullptr;
    host::Node* ui_ = nullptr;
    std::shared_ptr<FakeGamePlay> game_;
    std::shared_ptr<FakeSound> sound_;
};

}  // namespace resultstest
