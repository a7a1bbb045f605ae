#include "vendors/Simulators.h"

#include "host/core/Log.h"
#include "vendors/adid/AdvertisingIdSimulator.h"
#include "vendors/analytics/AnalyticsSimulator.h"
#include "vendors/analytics/EventJournal.h"
#include "vendors/attribution/AttributionSimulator.h"
#include "vendors/kwai/KwaiSimulator.h"
#include "vendors/mediation/MediationSimulator.h"
#include "vendors/sim/Identity.h"
#include "vendors/sim/Random.h"

namespace vendors {

Simulators InstallSimulators(host::Runtime& runtime, const sim::AdScenario& scenario,
                             const SimulatorOptions& options) {
    Sdks::UninstallAll();
    sim::Random ids(options.seed, "ids");
    const std::string advertisingId =
        sim::StoredId(options.dataDir, "advertising_id", [&] { return ids.Uuid(); });
    const std::string distinctId =
        sim::StoredId(options.dataDir, "distinct_id", [&] { return ids.Uuid(); });
    const std::string adid = sim::StoredId(options.dataDir, "adid", [&] { return ids.Hex(32); });
    const std::string deviceId =
        !options.deviceId.empty()
            ? options.deviceId
            : sim::StoredId(options.dataDir, "device_id", [&] { return ids.Hex(32); });

    Simulators set;
    analytics::EventJournal::Settings journal;
    journal.dataDir = options.dataDir;
    journal.maxLogBytes = scenario.analytics.maxLogBytes;
    journal.batchSeconds = scenario.analytics.batchSeconds;
    journal.batchSize = static_cast<size_t>(scenario.analytics.batchSize);
    set.journal = std::make_shared<analytics::EventJournal>(runtime, journal);

    auto adidSim = std::make_unique<adid::AdvertisingIdSimulator>(runtime, scenario.advertisingId,
                                                                  advertisingId);
    set.advertisingId = adidSim.get();
    auto analyticsSim =
        std::make_unique<analytics::AnalyticsSimulator>(set.journal, distinctId, deviceId);
    set.analytics = analyticsSim.get();
    auto attributionSim = std::make_unique<attribution::AttributionSimulator>(
        runtime, set.journal, scenario.attribution, adid, [id = adidSim->Info().id] { return id; });
    set.attribution = attributionSim.get();
    auto mediationSim = std::make_unique<mediation::MediationSimulator>(
        runtime, scenario.mediation, options.seed, options.adPages);
    set.mediation = mediationSim.get();
    auto kwaiSim = std::make_unique<kwai::KwaiSimulator>(runtime, scenario.kwai, options.seed,
                                                         options.adPages);
    set.kwai = kwaiSim.get();

    Sdks::Install(std::move(adidSim));
    Sdks::Install(std::move(analyticsSim));
    Sdks::Install(std::move(attributionSim));
    Sdks::Install(std::move(mediationSim));
    Sdks::Install(std::move(kwaiSim));
    set.installation = SdkInstallation::Owning();
    host::log::Info("Simulated SDKs installed (scenario '{}', seed {}, {})", scenario.name,
                    options.seed, options.adPages ? "ad pages on screen" : "ads decided at once");
    return set;
}

Simulators InstallSimulators(host::Runtime& runtime, const sim::AdScenario& scenario, uint64_t seed,
                             const std::filesystem::path& dataDir) {
    SimulatorOptions options;
    options.seed = seed;
    options.dataDir = dataDir;
    return InstallSimulators(runtime, scenario, options);
}

}  // namespace vendors
