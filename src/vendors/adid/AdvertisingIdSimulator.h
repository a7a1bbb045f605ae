#pragma once

#include <string>

#include "vendors/adid/AdvertisingIdClient.h"
#include "vendors/sim/AdScenario.h"
#include "vendors/sim/CallbackQueue.h"

namespace vendors::adid {

// The advertising-id client on the desktop: the install's stored id (or
// zeros when the scenario limits ad tracking), after a short delay.
class AdvertisingIdSimulator : public AdvertisingIdClient {
  public:
    static constexpr const char* kZeroId = "00000000-0000-0000-0000-000000000000";

    AdvertisingIdSimulator(host::Runtime& runtime, sim::AdvertisingIdScenario scenario,
                           std::string storedId);

    void GetAdvertisingIdInfo(std::function<void(const AdvertisingIdInfo&)> callback) override;
    // What a caller is told (also what the attribution SDK reads).
    AdvertisingIdInfo Info() const;

  private:
    sim::CallbackQueue queue_;
    sim::AdvertisingIdScenario scenario_;
    std::string id_;
};

}  // namespace vendors::adid
