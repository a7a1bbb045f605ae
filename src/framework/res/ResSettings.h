/*
 * Holds the resource settings with their defaults, which Read passes to ReadField one by one to be
 * filled from JSON.
 */
#pragma once

#include <string>
#include <vector>

#include "framework/core/SettingsBase.h"

namespace Tessora::Res {

class ResSettings : public SettingsBase {
  public:
    std::string TypeName() const override { return "ResSettings"; }
    std::string DisplayName() const override { return "资源管理器设置"; }
    int SortOrder() const override { return 3; }
    void Read(const nlohmann::json& json) override {
        // The keys are part of the file format and match the field names letter for letter,
        // "isShowWarnning" included, so respelling one would miss existing files.
        ReadField(json, "aaRootAssetPath", aaRootAssetPath);
        ReadField(json, "netResCachePath", netResCachePath);
        ReadField(json, "isShowWarnning", isShowWarnning);
        ReadField(json, "commonAssetsGroup", commonAssetsGroup);
    }

    std::string aaRootAssetPath = "AddressablesAssets";
    std::string netResCachePath = "NetResources";
    bool isShowWarnning = true;
    std::vector<std::string> commonAssetsGroup{"Common"};
};

}  // namespace Tessora::Res
