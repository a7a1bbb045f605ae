#include "sdk/tracking/SdkParameter.h"

#include <fstream>
#include <sstream>

#include "framework/res/ResManager.h"
#include "host/core/Log.h"
#include "host/device/Paths.h"

#ifndef PARKLANE_SDK_PARAMETER_KEY
#error "PARKLANE_SDK_PARAMETER_KEY (the parameter file's key text) is a build setting"
#endif

namespace Tessora::Sdk {

namespace {

// Read once per process; tests replace it through SetForTests.
std::optional<Root>& Cached() {
    static std::optional<Root> root;
    return root;
}

std::optional<std::string> ReadResourceText() {
    const std::string path(SdkParameter::kResourcePath);
    if (Res::ResManager* resources = Res::ResManager::Instance()) {
        if (const Res::AssetPtr asset = resources->Load(path))
            return asset->Text();
        return std::nullopt;
    }
    // Before the framework starts (tools, backend tests) the same file is
    // read straight from the packaged resources.
    std::filesystem::path file = host::Paths::ResourcesRoot();
    file += "/" + path + ".txt";
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const Root& Loaded() {
    std::optional<Root>& cached = Cached();
    if (cached)
        return *cached;
    const auto text = ReadResourceText();
    if (!text) {
        host::log::Error("SDK parameters: resource '{}' is missing; no outside service can start",
                         SdkParameter::kResourcePath);
        throw SdkParameterError(std::string(SdkParameter::kMissingMessage));
    }
    std::string why;
    auto root = SdkParameter::Decode(*text, SdkParameter::BuildKey(), &why);
    if (!root) {
        host::log::Error(
            "SDK parameters: resource '{}' cannot be read ({}); no outside service "
            "can start",
            SdkParameter::kResourcePath, why);
        throw SdkParameterError(std::string(SdkParameter::kMissingMessage));
    }
    cached = std::move(root);
    host::log::Info(
        "\x1b[32mParameter data is obtained :{}\x1b[0m",
        SdkParameter::ParseInteger(SdkParameter::Lookup(*cached, SdkParameter::APP_ID)));
    return *cached;
}

}  // namespace

std::string_view SdkParameter::BuildKey() {
    return PARKLANE_SDK_PARAMETER_KEY;
}

void SdkParameter::SetForTests(std::optional<Root> root) {
    Cached() = std::move(root);
}

const Root& SdkParameter::Data() {
    return Loaded();
}

std::string SdkParameter::Get(std::string_view name) {
    return Lookup(Loaded(), name);
}

int32_t SdkParameter::AppId() {
    return ParseInteger(Get(APP_ID));
}
int32_t SdkParameter::PayAppId() {
    return ParseInteger(Get(PAY_APP_ID));
}
std::string SdkParameter::Email() {
    return Get(EMAIL);
}
std::string SdkParameter::Privacy() {
    return Get(PRIVACY);
}
std::string SdkParameter::ThinkingAppKey() {
    return Get(THINKING_APP_KEY);
}
std::string SdkParameter::ThinkingUrl() {
    return HttpsAddress(Get(THINKING_URL));
}
std::string SdkParameter::PayUrl() {
    return HttpsAddress(Get(PAY_URL));
}
std::string SdkParameter::HotUrl() {
    return HttpsAddress(Get(HOT_URL));
}
std::string SdkParameter::SecretKey() {
    return Get(SECRET_KEY);
}
std::string SdkParameter::AesKey() {
    return Get(AES_KEY);
}
std::string SdkParameter::AdjustKey() {
    return Get(ADJUST_KEY);
}
std::string SdkParameter::MaxSdkKey() {
    return Get(MAX_SDK_KEY);
}
std::string SdkParameter::MaxRvId() {
    return Get(MAX_RV_ID);
}
std::string SdkParameter::MaxIvId() {
    return Get(MAX_IV_ID);
}
std::string SdkParameter::MaxBvId() {
    return Get(MAX_BV_ID);
}
std::string SdkParameter::MaxOvId() {
    return Get(MAX_OV_ID);
}

}  // namespace Tessora::Sdk
