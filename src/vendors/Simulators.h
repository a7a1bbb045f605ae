#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "vendors/Sdks.h"
#include "vendors/sim/AdScenario.h"

namespace host {
class Runtime;
}

namespace vendors {

namespace adid {
class AdvertisingIdSimulator;
}
namespace analytics {
class AnalyticsSimulator;
class EventJournal;
}  // namespace analytics
namespace attribution {
class AttributionSimulator;
}
namespace kwai {
class KwaiSimulator;
}
namespace mediation {
class MediationSimulator;
}

struct SimulatorOptions {
    uint64_t seed = 1;
    // Where the install's ids and the analytics log live; empty: nothing is
    // written (tests that need no files).
    std::filesystem::path dataDir;
    // Show rewarded and interstitial ads as the simulated ad page (a window);
    // without, the scenario decides how each ad ends.
    bool adPages = false;
    // The device id the analytics SDK reports (the host's); empty: one is
    // made and stored with the other ids.
    std::string deviceId;
};

// What InstallSimulators installed, for tests and tools that script the
// simulations while the game uses them through Sdks. Uninstalls them all
// when it goes.
struct Simulators {
    mediation::MediationSimulator* mediation = nullptr;
    kwai::KwaiSimulator* kwai = nullptr;
    attribution::AttributionSimulator* attribution = nullptr;
    analytics::AnalyticsSimulator* analytics = nullptr;
    adid::AdvertisingIdSimulator* advertisingId = nullptr;
    std::shared_ptr<analytics::EventJournal> journal;
    SdkInstallation installation;
};

// Installs the simulation of every outside SDK into Sdks, run by `scenario`.
// Keep the result for as long as the runtime lives (and drop it first).
[[nodiscard]] Simulators InstallSimulators(host::Runtime& runtime, const sim::AdScenario& scenario,
                                           const SimulatorOptions& options);
[[nodiscard]] Simulators InstallSimulators(host::Runtime& runtime, const sim::AdScenario& scenario,
                                           uint64_t seed, const std::filesystem::path& dataDir);

}  // namespace vendors
