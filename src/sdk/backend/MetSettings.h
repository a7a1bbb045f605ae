#pragma once

#include <cstdint>
#include <string>

#include "framework/core/SettingsBase.h"

namespace Tessora::Platform::Met {

// The backend client's settings ("Nectra/Settings/MetSettings.json"). The
// SDK parameter file replaces the id, the keys and the address at start;
// these are the deployment's fall-backs. The keys are secrets: never logged.
class MetSettings : public SettingsBase {
  public:
    static constexpr int32_t kDefaultAppId = 620;
    static constexpr const char* kDefaultSignKey = "Wq7nTr2kXb9LmHv4";
    static constexpr const char* kDefaultAesKey = "5e71d0c4b83f962a";

    std::string TypeName() const override { return "MetSettings"; }
    void Read(const nlohmann::json& json) override {
        ReadField(json, "APP_ID", APP_ID);
        ReadField(json, "SignKey", SignKey);
        ReadField(json, "AESKey", AESKey);
        ReadField(json, "RootUrl", RootUrl);
        ReadField(json, "getTimeoutSeconds", getTimeoutSeconds);
        ReadField(json, "postTimeoutSeconds", postTimeoutSeconds);
    }

    int32_t APP_ID = kDefaultAppId;
    std::string SignKey = kDefaultSignKey;
    std::string AESKey = kDefaultAesKey;
    std::string RootUrl = "https://backend.parklane.invalid";
    // A GET that hangs would hold the configuration back for good; it fails
    // like any other transport failure after this long.
    float getTimeoutSeconds = 10;
    float postTimeoutSeconds = 5;
};

}  // namespace Tessora::Platform::Met
