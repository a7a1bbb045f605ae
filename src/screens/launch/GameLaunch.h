#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Object.h"
#include "host/core/Subscription.h"
#include "host/core/Task.h"
#include "host/scene/Template.h"

namespace host {
class Node;
}

namespace Screens::Launch {

class LoadingUI;

// What the launch calls outside itself, one entry per call. Game() wires
// the game's own services; a test swaps one entry to see what a slow or
// failing step does to the rest.
struct LaunchSteps {
    std::function<host::Task<void>()> initResources;
    std::function<void()> startSdk;
    std::function<host::Task<void>()> initBackend;
    std::function<std::string()> storedCountry;
    std::function<host::Task<void>(std::string)> initLanguage;
    std::function<std::string(std::string_view)> lookUpText;
    std::function<void()> loadAudioSwitches;
    std::function<host::Task<void>()> createFlyEffect;
    std::function<bool()> rewardMode;
    std::function<bool()> soundEnabled;
    std::function<void()> playBackgroundMusic;
    std::function<host::Task<void>(std::string)> openPage;
    std::function<host::Task<host::TemplateRef>(std::string)> loadTemplate;
    std::function<void()> hideBanner;
    std::string productName;

    static LaunchSteps Game();
};

// The start-up object of the game scene: when the scene starts it brings
// the game up in a fixed order (resources, SDKs, backend, language, the
// loading page's statement, audio, the reward fly-in, a short wait for the
// reward mode, music) and ends by opening the two resident pages.
class GameLaunch : public host::Component {
  public:
    static constexpr std::string_view kTypeName = "GameLaunch";
    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(host::FieldReader& reader) override;

    static constexpr std::string_view kHomePage = "GamePlayScreen";
    static constexpr std::string_view kMoneyBarPage = "UiMoneyBar";

    // Null when none lives.
    static GameLaunch* Instance();

    // Set in the scene.
    host::Node* m_Canvas = nullptr;
    host::Node* marqueePanel = nullptr;
    LoadingUI* _loadingUI = nullptr;

    bool IsLaunched = false;
    bool txLaunchRequested = false;

    LaunchSteps steps = LaunchSteps::Game();

    // The launch sequence, as the scene start runs it; once launched it
    // does nothing.
    host::Task<void> Launch();
    // Creates the cash-out module's launcher once.
    host::Task<void> LoadTx();

    // The step the launch is at (or stopped at): a name of kLaunchSteps.
    std::string_view CurrentStep() const { return currentStep_; }
    bool Failed() const { return failed_; }
    bool RewardWaitRunning() const { return rewardWaitRunning_; }

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    static host::Task<void> RunLaunch(host::Weak<GameLaunch> self);
    static host::Task<void> RegisterRewardWait(host::Weak<GameLaunch> self);
    static host::Task<void> RunLoadTx(host::Weak<GameLaunch> self);
    void EnterStep(std::string_view name);
    void FillStatement();

    std::vector<host::Subscription> subs_;
    std::string_view currentStep_;
    bool failed_ = false;
    bool rewardWaitRunning_ = false;
};

}  // namespace Screens::Launch
