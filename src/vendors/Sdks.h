#pragma once

#include <memory>

#include "vendors/adid/AdvertisingIdClient.h"
#include "vendors/analytics/Analytics.h"
#include "vendors/attribution/Attribution.h"
#include "vendors/kwai/KwaiPlatformAd.h"
#include "vendors/mediation/Mediation.h"

namespace vendors {

// Where game code finds the outside SDKs. The app installs one implementation
// of each at start-up (the simulations on the desktop, the platform's bridges
// on a phone); game code asks here and never knows which one it has.
//
// Asking for an SDK that is not installed is a programming error: it throws
// std::logic_error naming the SDK.
class Sdks {
  public:
    static mediation::Mediation& Mediation();
    static kwai::KwaiPlatformAd& Kwai();
    static attribution::Attribution& Attribution();
    static analytics::Analytics& Analytics();
    static adid::AdvertisingIdClient& AdvertisingId();

    static bool HasMediation();
    static bool HasKwai();
    static bool HasAttribution();
    static bool HasAnalytics();
    static bool HasAdvertisingId();

    // Each replaces the one installed before (which is destroyed).
    static void Install(std::unique_ptr<mediation::Mediation> sdk);
    static void Install(std::unique_ptr<kwai::KwaiPlatformAd> sdk);
    static void Install(std::unique_ptr<attribution::Attribution> sdk);
    static void Install(std::unique_ptr<analytics::Analytics> sdk);
    static void Install(std::unique_ptr<adid::AdvertisingIdClient> sdk);

    // Destroys every installed SDK (the app at shut-down, tests after a case).
    static void UninstallAll();
};

// Uninstalls every SDK when it goes; keep it for as long as the runtime the
// SDKs run on.
class [[nodiscard]] SdkInstallation {
  public:
    SdkInstallation() = default;
    SdkInstallation(SdkInstallation&& other) noexcept : owns_(other.owns_) { other.owns_ = false; }
    SdkInstallation& operator=(SdkInstallation&& other) noexcept {
        if (this != &other) {
            Release();
            owns_ = other.owns_;
            other.owns_ = false;
        }
        return *this;
    }
    SdkInstallation(const SdkInstallation&) = delete;
    SdkInstallation& operator=(const SdkInstallation&) = delete;
    ~SdkInstallation() { Release(); }

    static SdkInstallation Owning() {
        SdkInstallation installation;
        installation.owns_ = true;
        return installation;
    }
    void Release() {
        if (owns_)
            Sdks::UninstallAll();
        owns_ = false;
    }

  private:
    bool owns_ = false;
};

}  // namespace vendors
