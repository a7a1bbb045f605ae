#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/Task.h"
#include "sdk/backend/MetRecords.h"

namespace host::net {
class WebClient;
struct Request;
}  // namespace host::net

namespace Tessora::Platform::Met {

// Where the analytics events of the backend client go ("http_error",
// "data_error", "pre_login", "IAP_to_IAA").
using TrackSink = std::function<void(std::string_view event, const nlohmann::json& properties)>;

// The three endpoints below the base address.
struct MetEndpoints {
    static constexpr std::string_view kGlobalConfPath = "/game-backend/v2/user/global_conf";
    static constexpr std::string_view kPreLoginPath = "/game-backend/v2/user/pre_login";
    static constexpr std::string_view kDownloadResourcePath =
        "/game-backend/v2/user/download_resource";

    std::string globalConf;
    std::string preLogin;
    std::string downloadResource;

    static MetEndpoints Below(std::string_view rootUrl);
};

// A base address from the parameter file: an https address unless the value
// already names http or https (a trailing '/' dropped).
std::string BackendRootFrom(std::string_view value);

// The client's identity and keys for one run.
struct MetIdentity {
    int32_t APP_ID = 0;
    std::string SignKey;
    std::string AESKey;
    std::string appVersion;
    float getTimeoutSeconds = 10;
    float postTimeoutSeconds = 5;
};

// The transport of the backend client: headers, encryption of bodies and
// answers, and the reports of failures. Failures never reach the caller as
// errors: a transport failure is "http_error" and none, an undecryptable
// answer is a log line and none.
class MetClient {
  public:
    static constexpr int32_t Version = 1;
    static constexpr int32_t CODE_SUCCESS = 200;
    static constexpr int32_t CODE_TOKEN_ERROR = 403;
    static constexpr int32_t CODE_CHECK_ERROR = 400;

    MetClient(host::net::WebClient& web, MetIdentity identity, std::function<AutoInfo()> device,
              TrackSink track);

    const MetIdentity& Identity() const { return identity_; }
    void SetIdentity(MetIdentity identity) { identity_ = std::move(identity); }

    // The decrypted answer, or none.
    host::Task<std::optional<std::string>> RequestGet(std::string actionName, std::string url);
    host::Task<std::optional<std::string>> RequestPost(std::string actionName, std::string url,
                                                       std::string sign, std::string jsonArgs);
    void CheckError(std::string_view actionName, int32_t code, std::string_view msg);
    std::string BuildAppParams() const;

    // The encrypted query of a GET, or none when it cannot be sealed.
    std::optional<std::string> EncryptQuery(std::string_view query) const;

    int32_t lastErrorCode = 0;
    std::string lastErrorMsg;

  private:
    host::net::Request BuildRequest(const std::string& method, std::string url,
                                    const std::string& sign, std::string body) const;
    void ReportTransportFailure(const std::string& actionName, long status,
                                const std::string& error) const;
    host::Task<std::optional<std::string>> Send(std::string actionName, std::string method,
                                                std::string url, std::string sign,
                                                std::string body);

    host::net::WebClient& web_;
    MetIdentity identity_;
    std::function<AutoInfo()> device_;
    TrackSink track_;
};

}  // namespace Tessora::Platform::Met
