#pragma once

#include <string>

#include "framework/core/SettingsBase.h"

namespace Tessora::Sdk {

// Settings of the SDK layer, from "Nectra/Settings/SdkSettings".
class SdkSettings : public SettingsBase {
  public:
    std::string TypeName() const override { return "SdkSettings"; }
    std::string DisplayName() const override { return "SDK设置"; }
    void Read(const nlohmann::json& json) override;

    // SdkManager.IsShowLog at start-up (the command line's --debug sets it too).
    bool isShowLog = false;
};

}  // namespace Tessora::Sdk
