#pragma once

#include <string>

#include "framework/core/SettingsBase.h"

namespace Tessora::Ads {

// Settings of the ad layer, from "Nectra/Settings/AdSettings".
class AdSettings : public SettingsBase {
  public:
    std::string TypeName() const override { return "AdSettings"; }
    std::string DisplayName() const override { return "广告设置"; }
    void Read(const nlohmann::json& json) override;

    // Opens the mediation debugger once the mediation SDK has started.
    bool debug = false;
    // A show whose SDK reports no outcome ends as not watched after this.
    float showTimeoutSeconds = 120;
};

}  // namespace Tessora::Ads
