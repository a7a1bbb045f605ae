#pragma once

#include <string>

#include "framework/core/SettingsBase.h"

namespace Screens::Hud {

// Customer support of the game-play screen, from "Nectra/Settings/SupportSettings".
class SupportSettings : public Tessora::SettingsBase {
  public:
    static constexpr const char* kDefaultSupportEmail = "support@parklane.example";

    std::string TypeName() const override { return "SupportSettings"; }
    std::string DisplayName() const override { return "客服设置"; }
    void Read(const nlohmann::json& json) override;

    // Where the support mail goes (also its copy and blind copy).
    std::string supportEmail = kDefaultSupportEmail;
};

}  // namespace Screens::Hud
