/*
 * Builds the puzzle's services in a fixed order, once per launcher. Initialize, run directly or
 * through the load hook, seeds the random sources, registers the components, creates the locator
 * and then adds the sound and game-play services. The order matters because building the game-play
 * service already loads a level. The launcher keeps only weak handles to its persistent nodes.
 */
#include "puzzle/services/Launcher.h"

#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/device/Paths.h"
#include "host/render/HostComponents.h"
#include "host/scene/Template.h"
#include "puzzle/RegisterComponents.h"
#include "puzzle/data/Random.h"
#include "puzzle/services/GamePlayService.h"
#include "puzzle/services/ServiceLocator.h"
#include "puzzle/services/SoundService.h"

namespace Core::Launcher {

using Core::Locator::ServiceLocator;
using Core::Services::GamePlay::GamePlayService;
using Core::Services::GamePlay::IGamePlayService;
using Core::Services::GamePlay::ISoundService;
using Core::Services::GamePlay::SoundService;
using Core::Services::GamePlay::SoundServiceContainer;

Launcher::Launcher(host::Runtime& runtime, host::Preferences& preferences, LaunchSettings settings)
    : runtime_(runtime), preferences_(preferences), settings_(std::move(settings)) {}

Launcher::~Launcher() {
    // The services hold on to the preferences and the runtime we were given.
    if (initialized_ && ServiceLocator::Current() == locator_)
        ServiceLocator::Reset();
}

void Launcher::InstallLoadHook() {
    // The hook captures this, so the launcher must still exist when the runtime runs it.
    runtime_.AddLoadHook([this] { Initialize(); });
}

void Launcher::Initialize() {
    if (initialized_)
        return;
    // Set before the work starts, so a second call, even one made from within these steps, returns
    // at once.
    initialized_ = true;
    // Has to come before the services: GamePlayService takes its seed in its constructor.
    if (settings_.seed)
        ::GamePlay::Random::SeedAll(*settings_.seed);
    const std::filesystem::path root =
        settings_.resourcesRoot.empty() ? host::Paths::ResourcesRoot() : settings_.resourcesRoot;
    // Board scenes are built from these as soon as the first level loads.
    host::RegisterHostComponents(runtime_.Templates().Registry());
    ::GamePlay::RegisterComponents(runtime_.Templates().Registry());

    host::log::Info("ServicesInitializeEditor");
    const uint32_t denominator =
        settings_.refreshRateDenominator == 0 ? 1 : settings_.refreshRateDenominator;
    // Whole-number division rounds down: 60000 / 1001 gives 59. A denominator of 0 was replaced by
    // 1 above.
    runtime_.SetTargetFrameRate(static_cast<int>(settings_.refreshRateNumerator / denominator));

    ServiceLocator::Initialize();
    ServiceLocator* locator = ServiceLocator::Current();
    // Remembered only to be compared in the destructor, which leaves a locator made by someone
    // else alone.
    locator_ = locator;

    host::Node* container = SoundServiceContainer::Create(runtime_, root);
    persistent_.emplace_back(container);
    locator->Register<ISoundService>(std::make_shared<SoundService>(container, preferences_, root));

    // Its constructor loads the saved level's scene.
    locator->Register<IGamePlayService>(
        std::make_shared<GamePlayService>(runtime_, preferences_, root));
}

std::vector<host::Node*> Launcher::PersistentObjects() const {
    std::vector<host::Node*> nodes;
    for (const auto& weak : persistent_) {
        // Nodes destroyed elsewhere in the meantime are left out, so callers get no null entries.
        if (weak.IsLive())
            nodes.push_back(weak.Get());
    }
    return nodes;
}

void Launcher::DestroyPersistentObjects() {
    for (auto& weak : persistent_) {
        if (host::Node* node = weak.Get())
            node->Destroy();
    }
    persistent_.clear();
}

}  // namespace Core::Launcher
