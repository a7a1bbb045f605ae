#pragma once

#include "sdk/ads/AdController.h"

namespace Tessora::Sdk {
struct SdkServices;
}

namespace Tessora::Ads {

// Makes the MAX adapter over the mediation SDK (its keys from the SDK
// parameter file) and the Kwai adapter over the platform bridge, from the
// SDKs in `services` (which must outlive the controller). A network whose
// SDK is missing is left out, with a log line.
AdController::AdapterFactory MakeAdapterFactory(Sdk::SdkServices& services);

}  // namespace Tessora::Ads
