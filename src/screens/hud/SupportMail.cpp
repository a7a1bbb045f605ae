/*
 * Gathers the address and the game's name, builds and escapes the mail link and hands it to the
 * device. Each failure is logged and ends in an empty string, so a returned link is one the opener
 * accepted.
 */
#include "screens/hud/SupportMail.h"

#include <exception>

#include "framework/core/Nectra.h"
#include "host/core/Log.h"
#include "host/device/UrlOpener.h"
#include "screens/hud/HudRules.h"
#include "screens/hud/SupportSettings.h"
#include "sdk/tracking/SdkParameter.h"

namespace Screens::Hud {

std::string SendSupportMail() {
    // The settings and parameter lookups are inside too, so an exception from them does not reach
    // the button handler.
    try {
        const std::string address = Tessora::Nectra::GetSettingsOf<SupportSettings>().supportEmail;
        // The subject names the game, as the parameter file spells it.
        const std::string subject =
            Tessora::Sdk::SdkParameter::Get(Tessora::Sdk::SdkParameter::GAME_NAME);
        const std::string text = SupportMailText(address, subject);
        const auto uri = EscapedAbsoluteUri(text);
        if (!uri) {
            host::log::Error("Support mail: the link for '{}' is not a URI; no mail opened",
                             address);
            return {};
        }
        if (!host::OpenUrl(*uri)) {
            host::log::Error("Support mail: the mail client did not take the link to '{}'",
                             address);
            return {};
        }
        return *uri;
    } catch (const std::exception& e) {
        host::log::Error("Support mail: composing or opening it failed: {}; no mail opened",
                         e.what());
    } catch (...) {
        host::log::Error("Support mail: composing or opening it failed; no mail opened");
    }
    return {};
}

}  // namespace Screens::Hud
