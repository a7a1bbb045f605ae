#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/core/Subscription.h"
#include "host/core/Task.h"

namespace host {

class Runtime;

namespace net {

struct CurlLibrary;

// One web request: GET or POST (or any method curl accepts), headers, body
// and its limits. A limit of zero or less takes the default.
struct Request {
    static constexpr float kDefaultTimeoutSeconds = 30;
    static constexpr float kDefaultConnectTimeoutSeconds = 10;
    static constexpr long kDefaultLowSpeedBytesPerSecond = 1024;
    static constexpr long kDefaultLowSpeedSeconds = 20;
    static constexpr size_t kDefaultMaxBodyBytes = size_t{32} << 20;

    std::string method = "GET";
    std::string url;
    // Names and values must not hold CR, LF or NUL (such a request is refused).
    // They go to the host of `url` only, never to another host it redirects to.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The whole transfer must end within this time, unless it is a download.
    float timeoutSeconds = kDefaultTimeoutSeconds;
    // A download (bundles, textures) has no limit on the whole transfer, so a
    // large file on a slow link can finish; it fails when it cannot connect
    // in time or stays below the low speed for the low-speed time instead.
    bool download = false;
    float connectTimeoutSeconds = kDefaultConnectTimeoutSeconds;
    long lowSpeedBytesPerSecond = kDefaultLowSpeedBytesPerSecond;
    long lowSpeedSeconds = kDefaultLowSpeedSeconds;
    // A larger answer body ends the request with a network error.
    size_t maxBodyBytes = kDefaultMaxBodyBytes;
};

// The limits a request runs with, defaults filled in (0 ms = no limit).
struct TransferLimits {
    long timeoutMs = 0;
    long connectTimeoutMs = 0;
    long lowSpeedBytesPerSecond = 0;
    long lowSpeedSeconds = 0;
    size_t maxBodyBytes = 0;
};
TransferLimits LimitsOf(const Request& request);

// Why a redirect to `next` is not followed; empty when it is. A request that
// started on https follows https only; any other follows http and https.
std::string RedirectRefusal(bool startedOnHttps, const std::string& next);

struct Response {
    bool networkError = false;   // no HTTP answer: refused, time-out, TLS, bad URL, too large
    bool protocolError = false;  // an HTTP answer with status 400 or more
    std::string error;           // what went wrong, empty on success
    long status = 0;
    std::string body;
    std::map<std::string, std::string> headers;  // names lower-cased

    bool Ok() const { return !networkError && !protocolError; }
};

// The live state of one request; read it from the main thread.
class Transfer {
  public:
    bool Done() const { return done_; }
    // 0..1 from the bytes received against the announced length (0 when unknown).
    float Progress() const { return progress_; }
    const Response& Result() const { return response_; }

  private:
    friend class WebClient;
    bool done_ = false;
    float progress_ = 0;
    Response response_;
};

// Web requests over one libcurl multi handle that a phase hook advances once
// per frame, so requests never block the frame and every completion is seen
// on the main thread. TLS peers and host names are verified; only http and
// https URLs are accepted. Redirects (at most five) are followed here: from
// an https URL only to https URLs, and custom headers stay behind once a
// redirect leads to another host. Must not outlive its runtime.
class WebClient {
  public:
    static constexpr int kMaxRedirects = 5;

    explicit WebClient(Runtime& runtime);
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    std::shared_ptr<const Transfer> Start(Request request);
    // Resumes on the main thread once the request has finished.
    Task<Response> Send(Request request);

    // Advances every transfer; the phase hook calls it each frame.
    void Poll();
    size_t ActiveCount() const { return active_.size(); }

  private:
    struct Active;
    // Starts the active request's current hop; false (transfer finished with
    // the reason) when curl refuses it.
    bool Launch(std::unique_ptr<Active> active);
    void Finish(void* easy, int curlCode);
    static void Fail(Transfer& transfer, std::string why);

    Runtime& runtime_;
    Subscription pollHook_;
    // Both made by the first request: a client that sends nothing does not
    // load libcurl.
    const CurlLibrary* curl_ = nullptr;
    void* multi_ = nullptr;
    std::map<void*, std::unique_ptr<Active>> active_;
};

}  // namespace net
}  // namespace host
