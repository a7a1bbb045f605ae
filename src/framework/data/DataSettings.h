#pragma once

#include <string>

#include "framework/core/SettingsBase.h"

namespace Tessora::Data {

// Where save files live and how they are sealed. The key is a setting (not
// a constant in code) so a build can change it without touching the loader.
class DataSettings : public SettingsBase {
  public:
    static constexpr const char* kDefaultAesKey = "Qm7tLx2VbN9sRf4K";

    std::string TypeName() const override { return "DataSettings"; }
    std::string DisplayName() const override { return "存档设置"; }
    int SortOrder() const override { return 1; }
    void Read(const nlohmann::json& json) override {
        ReadField(json, "dataRootPath", dataRootPath);
        ReadField(json, "isAesCrypted", isAesCrypted);
        ReadField(json, "aesCryptKey", aesCryptKey);
    }

    std::string dataRootPath = "GameSaveData";
    bool isAesCrypted = true;
    std::string aesCryptKey = kDefaultAesKey;
};

}  // namespace Tessora::Data
