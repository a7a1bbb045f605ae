/*
 * Answers a request for the advertising id after the scenario's delay, with the same record that
 * Info() hands out directly.
 */
#include "vendors/adid/AdvertisingIdSimulator.h"

namespace vendors::adid {

AdvertisingIdSimulator::AdvertisingIdSimulator(host::Runtime& runtime,
                                               sim::AdvertisingIdScenario scenario,
                                               std::string storedId)
    : queue_(runtime), scenario_(scenario), id_(std::move(storedId)) {}

AdvertisingIdInfo AdvertisingIdSimulator::Info() const {
    if (scenario_.limitAdTracking)
        return {kZeroId, true};
    return {id_, false};
}

void AdvertisingIdSimulator::GetAdvertisingIdInfo(
    std::function<void(const AdvertisingIdInfo&)> callback) {
    if (!callback)
        return;
    // The answer is made at the call and carried by value, so the delay changes when it arrives,
    // not what it says.
    queue_.After(scenario_.delaySeconds,
                 [info = Info(), callback = std::move(callback)] { callback(info); });
}

}  // namespace vendors::adid
