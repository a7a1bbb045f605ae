#include "vendors/Sdks.h"

#include <stdexcept>
#include <string>

namespace vendors {

namespace {

// The installed SDKs: one static slot each, like the platform's own
// singletons they stand for.
struct Installed {
    std::unique_ptr<mediation::Mediation> mediation;
    std::unique_ptr<kwai::KwaiPlatformAd> kwai;
    std::unique_ptr<attribution::Attribution> attribution;
    std::unique_ptr<analytics::Analytics> analytics;
    std::unique_ptr<adid::AdvertisingIdClient> adid;
};

Installed& Slots() {
    static Installed installed;
    return installed;
}

template <class T>
T& Get(const std::unique_ptr<T>& slot, const char* what) {
    if (!slot)
        throw std::logic_error(std::string("No ") + what +
                               " SDK is installed; the app installs the SDKs at start-up "
                               "(vendors::InstallSimulators on the desktop)");
    return *slot;
}

}  // namespace

mediation::Mediation& Sdks::Mediation() {
    return Get(Slots().mediation, "ad mediation");
}
kwai::KwaiPlatformAd& Sdks::Kwai() {
    return Get(Slots().kwai, "Kwai ad platform");
}
attribution::Attribution& Sdks::Attribution() {
    return Get(Slots().attribution, "attribution");
}
analytics::Analytics& Sdks::Analytics() {
    return Get(Slots().analytics, "analytics");
}
adid::AdvertisingIdClient& Sdks::AdvertisingId() {
    return Get(Slots().adid, "advertising-id");
}

bool Sdks::HasMediation() {
    return Slots().mediation != nullptr;
}
bool Sdks::HasKwai() {
    return Slots().kwai != nullptr;
}
bool Sdks::HasAttribution() {
    return Slots().attribution != nullptr;
}
bool Sdks::HasAnalytics() {
    return Slots().analytics != nullptr;
}
bool Sdks::HasAdvertisingId() {
    return Slots().adid != nullptr;
}

void Sdks::Install(std::unique_ptr<mediation::Mediation> sdk) {
    Slots().mediation = std::move(sdk);
}
void Sdks::Install(std::unique_ptr<kwai::KwaiPlatformAd> sdk) {
    Slots().kwai = std::move(sdk);
}
void Sdks::Install(std::unique_ptr<attribution::Attribution> sdk) {
    Slots().attribution = std::move(sdk);
}
void Sdks::Install(std::unique_ptr<analytics::Analytics> sdk) {
    Slots().analytics = std::move(sdk);
}
void Sdks::Install(std::unique_ptr<adid::AdvertisingIdClient> sdk) {
    Slots().adid = std::move(sdk);
}

void Sdks::UninstallAll() {
    // The ad SDKs report revenue to the trackers: they go first.
    Installed& slots = Slots();
    slots.mediation.reset();
    slots.kwai.reset();
    slots.attribution.reset();
    slots.analytics.reset();
    slots.adid.reset();
}

}  // namespace vendors
