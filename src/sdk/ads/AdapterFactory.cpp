/*
 * Builds the function through which the controller gets an adapter for each network. Whether an
 * SDK is present is checked when that function runs, not when it is made, so an SDK installed in
 * between is still found.
 */
#include "sdk/ads/AdapterFactory.h"

#include "host/core/Log.h"
#include "sdk/ads/KwaiAdapter.h"
#include "sdk/ads/MaxAdapter.h"
#include "sdk/tracking/SdkServices.h"

namespace Tessora::Ads {

AdController::AdapterFactory MakeAdapterFactory(Sdk::SdkServices& services) {
    // Captured by reference: the returned function reads services on each call and must not be
    // called after services is gone.
    return [&services](AdNetwork network) -> std::unique_ptr<AdNetworkAdapter> {
        switch (network) {
            case AdNetwork::MAX:
                if (!services.mediation) {
                    host::log::Warning("Ads: no mediation SDK is installed; MAX ads are off");
                    return nullptr;
                }
                return std::make_unique<MaxAdapter>(*services.mediation,
                                                    MaxUnits::FromParameters());
            case AdNetwork::KWAI:
                if (!services.kwai) {
                    host::log::Warning("Ads: no Kwai platform is installed; Kwai ads are off");
                    return nullptr;
                }
                return std::make_unique<KwaiAdapter>(*services.kwai);
            // Networks without an adapter class here give null as well, but without a log line.
            default:
                return nullptr;
        }
    };
}

}  // namespace Tessora::Ads
