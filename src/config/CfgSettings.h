#pragma once

#include <string>

#include "framework/core/SettingsBase.h"

namespace Tessora::Cfg {

// Where the exported config tables are written and read.
class CfgSettings : public SettingsBase {
  public:
    std::string TypeName() const override { return "CfgSettings"; }
    std::string DisplayName() const override { return "游戏配置路径设置"; }
    int SortOrder() const override { return 2; }
    void Read(const nlohmann::json& json) override {
        ReadField(json, "cfgAssetDir", cfgAssetDir);
        ReadField(json, "cfgCodeNamespace", cfgCodeNamespace);
        ReadField(json, "cfgAssetsLoadPath", cfgAssetsLoadPath);
        ReadField(json, "localFontsLoadPath", localFontsLoadPath);
    }

    // Folder in the project where the exporter writes the table assets.
    std::string cfgAssetDir = "Resources/Nectra/Cfgs";
    // Namespace of the generated table classes.
    std::string cfgCodeNamespace = "Game.Cfg";
    // Load path prefix of the table assets at run time.
    std::string cfgAssetsLoadPath = "Nectra/Cfgs";
    // Load path prefix of the per-language font folders.
    std::string localFontsLoadPath = "Nectra/Fonts";
};

}  // namespace Tessora::Cfg
