#include "screens/settings/SettingsRules.h"

namespace Screens::Settings {

std::string VersionText(std::string_view version) {
    std::string text = " ";
    text += version;
    return text;
}

std::string ParameterText(const DeviceFacts& facts) {
    std::string text = "是不是审核人员:";
    text += facts.audit ? "True" : "False";
    text += "  手机AnroidId:";
    text += facts.deviceId;
    text += "  手机CID:";
    text += facts.clientId;
    text += "  谷歌AdID:";
    text += facts.advertisingId;
    return text;
}

}  // namespace Screens::Settings
