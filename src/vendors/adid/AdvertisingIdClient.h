#pragma once

#include <functional>
#include <string>

// The platform's advertising-id client (Google's on Android).
namespace vendors::adid {

struct AdvertisingIdInfo {
    std::string id;  // "00000000-0000-0000-0000-000000000000" when tracking is limited
    bool limitAdTracking = false;
};

class AdvertisingIdClient {
  public:
    virtual ~AdvertisingIdClient() = default;
    // The id arrives later, on the main thread.
    virtual void GetAdvertisingIdInfo(std::function<void(const AdvertisingIdInfo&)> callback) = 0;
};

}  // namespace vendors::adid
