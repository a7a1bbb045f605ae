#pragma once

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

// One web request: GET or POST (or any method curl accepts), headers, body
// and a time-out for the whole transfer.
struct Request {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    float timeoutSeconds = 30;
};

struct Response {
    bool networkError = false;   // no HTTP answer: refused, time-out, TLS, bad URL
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
// on the main thread. TLS peers and host names are verified; only http,
// https and file URLs are accepted. Must not outlive its runtime.
class WebClient {
  public:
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
    void Finish(void* easy, int curlCode);

    Runtime& runtime_;
    Subscription pollHook_;
    void* multi_ = nullptr;
    std::map<void*, std::unique_ptr<Active>> active_;
};

}  // namespace net
}  // namespace host
