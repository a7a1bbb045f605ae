/*
 * Sends the backend's GET and POST calls and hands back the decrypted answers. Both go through
 * Send, which builds the request, waits for the response and decrypts its body; POST encrypts its
 * arguments first. The caller reads the plain answer and passes a bad code to CheckError, which
 * keeps it in lastErrorCode and lastErrorMsg. The client holds only a reference to web_, so that
 * object must outlive it.
 */
#include "sdk/backend/MetClient.h"

#include <exception>
#include <utility>

#include "host/core/Log.h"
#include "host/net/Url.h"
#include "host/net/WebClient.h"
#include "sdk/backend/MetCodec.h"

namespace Tessora::Platform::Met {

// Slashes at the end are dropped because each path begins with one: a root ending in one or
// several gives the same three addresses as a root with none.
MetEndpoints MetEndpoints::Below(std::string_view rootUrl) {
    std::string root(rootUrl);
    while (!root.empty() && root.back() == '/')
        root.pop_back();
    return {root + std::string(kGlobalConfPath), root + std::string(kPreLoginPath),
            root + std::string(kDownloadResourcePath)};
}

std::string BackendRootFrom(std::string_view value) {
    std::string root(value);
    while (!root.empty() && root.back() == '/')
        root.pop_back();
    const std::string scheme = host::net::SchemeOf(root);
    if (scheme == "http" || scheme == "https")
        return root;
    return "https://" + root;
}

MetClient::MetClient(host::net::WebClient& web, MetIdentity identity,
                     std::function<AutoInfo()> device, TrackSink track)
    : web_(web),
      identity_(std::move(identity)),
      device_(std::move(device)),
      track_(std::move(track)) {}

std::string MetClient::BuildAppParams() const {
    // device_ is called again for each request, so the header follows its current values; without
    // it the params come from a default AutoInfo.
    return AppParamsOf(device_ ? device_() : AutoInfo{});
}

std::optional<std::string> MetClient::EncryptQuery(std::string_view query) const {
    return EncryptText(query, identity_.AESKey);
}

host::Task<std::optional<std::string>> MetClient::RequestGet(std::string actionName,
                                                             std::string url) {
    return Send(std::move(actionName), "GET", std::move(url), {}, {});
}

host::Task<std::optional<std::string>> MetClient::RequestPost(std::string actionName,
                                                              std::string url, std::string sign,
                                                              std::string jsonArgs) {
    std::string body;
    // Empty arguments go out as an empty body and skip encryption, so the key size is not checked
    // until the answer is decrypted.
    if (!jsonArgs.empty()) {
        auto sealed = EncryptText(jsonArgs, identity_.AESKey);
        // This fails before anything is sent, so there is a log line but no http_error event.
        if (!sealed) {
            host::log::Error(
                "MetMgr {}: the request body cannot be encrypted (the AES key is not "
                "16 bytes); not sent",
                actionName);
            co_return std::nullopt;
        }
        body = std::move(*sealed);
    }
    auto answer = co_await Send(std::move(actionName), "POST", std::move(url), std::move(sign),
                                std::move(body));
    co_return answer;
}

host::net::Request MetClient::BuildRequest(const std::string& method, std::string url,
                                           const std::string& sign, std::string body) const {
    host::net::Request request;
    request.method = method;
    request.url = std::move(url);
    request.headers = {{"Content-Type", "application/json"},
                       {"Accept", "application/json"},
                       {"App-Id", std::to_string(identity_.APP_ID)},
                       {"App-Version", identity_.appVersion}};
    // Only POST carries a signature; RequestGet passes an empty one, which is left out of the
    // headers.
    if (method == "POST")
        request.headers.emplace_back("Sign", sign);
    request.headers.emplace_back("App-Params", BuildAppParams());
    request.body = std::move(body);
    request.timeoutSeconds =
        method == "POST" ? identity_.postTimeoutSeconds : identity_.getTimeoutSeconds;
    return request;
}

void MetClient::ReportTransportFailure(const std::string& actionName, long status,
                                       const std::string& error) const {
    if (track_)
        track_("http_error", {{"res_code", static_cast<int64_t>(status)},
                              {"action_name", actionName},
                              {"res_msg", error}});
}

// The coroutine only sends and reads: what it builds is built in plain
// functions (g++ 12 mishandles some temporaries of braced lists in
// coroutine bodies).
host::Task<std::optional<std::string>> MetClient::Send(std::string actionName, std::string method,
                                                       std::string url, std::string sign,
                                                       std::string body) {
    // url is copied because the messages below still need it; body is not used again and is moved.
    host::net::Request request = BuildRequest(method, url, sign, std::move(body));
    // The client must outlive the wait, since the code after it uses members. identity_ is read
    // only then, so the answer is decrypted with the key held at that time.
    const host::net::Response response = co_await web_.Send(std::move(request));
    if (!response.Ok()) {
        host::log::Warning("MetMgr {}: {} {} failed (status {}): {}; the request counts as failed",
                           actionName, method, host::net::UrlForLog(url), response.status,
                           response.error);
        ReportTransportFailure(actionName, response.status, response.error);
        co_return std::nullopt;
    }
    // An empty answer under a 16-byte key gives an empty text, not none, so callers have to handle
    // both.
    auto plain = DecryptText(response.body, identity_.AESKey);
    if (!plain) {
        host::log::Error(
            "MetMgr {}: the answer of {} ({} bytes) does not decrypt (wrong key, "
            "broken Base64 or padding); the request counts as failed",
            actionName, host::net::UrlForLog(url), response.body.size());
        co_return std::nullopt;
    }
    co_return std::move(*plain);
}

// Records an error the caller found in an answer that did arrive. It does not compare the code
// with CODE_SUCCESS, and no later success clears the two fields.
void MetClient::CheckError(std::string_view actionName, int32_t code, std::string_view msg) {
    lastErrorCode = code;
    lastErrorMsg = std::string(msg);
    host::log::Warning("MetMgr {}: the server answered code {} ({})", actionName, code, msg);
    if (track_)
        track_("data_error",
               {{"action_name", actionName}, {"res_code", code}, {"res_msg", lastErrorMsg}});
}

}  // namespace Tessora::Platform::Met
