#include "sdk/tracking/SdkSettings.h"

namespace Tessora::Sdk {

void SdkSettings::Read(const nlohmann::json& json) {
    ReadField(json, "isShowLog", isShowLog);
}

}  // namespace Tessora::Sdk
