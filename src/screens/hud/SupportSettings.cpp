/*
 * Reads the support address from JSON and puts the built-in one in place of an empty result, so
 * Read leaves an address set.
 */
#include "screens/hud/SupportSettings.h"

#include "host/core/Log.h"

namespace Screens::Hud {

void SupportSettings::Read(const nlohmann::json& json) {
    ReadField(json, "supportEmail", supportEmail);
    if (supportEmail.empty()) {
        host::log::Warning(
            "SupportSettings: supportEmail is empty; the support mail goes to {} instead",
            kDefaultSupportEmail);
        supportEmail = kDefaultSupportEmail;
    }
}

}  // namespace Screens::Hud
