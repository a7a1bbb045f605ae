/*
 * Runs HTTP requests on curl's multi interface, driven from the runtime's PreUpdate phase without
 * blocking it. Start checks the headers and passes an Active to Launch, which sets up one curl
 * handle and files the Active in active_ under that handle. Poll moves the transfers along and
 * gives each finished one to Finish, which fails it, completes it, or changes the request and
 * calls Launch again for a redirect. The caller watches a shared Transfer that stays the same over
 * all hops and is marked done on success and failure alike.
 */
#include "host/net/WebClient.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "host/core/Await.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/net/CurlLibrary.h"
#include "host/net/Url.h"

namespace host::net {

namespace {

constexpr size_t kMaxHeaderBytes = 256 * 1024;  // all header lines of one answer

// Where curl writes one hop's answer, with the limits it must stay in.
struct Sink {
    Response* response = nullptr;
    size_t maxBody = 0;
    size_t headerBytes = 0;
    bool tooLarge = false;
};

// Called by curl for each piece of the body, possibly many times for one answer.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& sink = *static_cast<Sink*>(user);
    const size_t n = size * count;
    // The room left is computed with a clamp, because a plain unsigned subtraction could wrap to a
    // huge number. With maxBody 100 and 90 bytes stored, 10 are left, so a piece of 20 is refused
    // whole.
    if (n > sink.maxBody - std::min(sink.maxBody, sink.response->body.size())) {
        sink.tooLarge = true;
        return 0;  // anything but n ends the transfer
    }
    sink.response->body.append(data, n);
    return n;
}

// Called by curl once per header line. The status line comes through here too; it normally has no
// colon and is then only counted.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& sink = *static_cast<Sink*>(user);
    const size_t n = size * count;
    sink.headerBytes += n;
    if (sink.headerBytes > kMaxHeaderBytes) {
        sink.tooLarge = true;
        return 0;
    }
    std::string line(data, n);
    const auto colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::string value = line.substr(colon + 1);
        // Trims the line end as well as blanks; a value of nothing but blanks becomes an empty
        // string.
        const auto first = value.find_first_not_of(" \t\r\n");
        const auto last = value.find_last_not_of(" \t\r\n");
        value = first == std::string::npos ? "" : value.substr(first, last - first + 1);
        // Names are stored in lower case, so look them up that way. A repeated header replaces the
        // earlier value; of two Set-Cookie lines the last one stays.
        sink.response->headers[name] = value;
    }
    return n;
}

// While curl does not know the size, total is 0 and the progress keeps its last value. Returning 0
// lets the transfer go on; other values can abort it.
int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* progress = static_cast<float*>(user);
    if (total > 0)
        *progress = std::min(1.0f, static_cast<float>(now) / static_cast<float>(total));
    return 0;
}

long Milliseconds(float seconds, float fallback) {
    // Written as a negation so that NaN also takes the fallback, as zero, negative and infinite
    // values do.
    if (!(seconds > 0) || !std::isfinite(seconds))
        seconds = fallback;
    // Capped at one day before the conversion: 86400 s is 86400000 ms, which fits even a 32-bit
    // long. 2.5 s gives 2500.
    return static_cast<long>(std::min(seconds, 86400.0f) * 1000);
}

// Why a header may not be sent; empty when it may. CR and LF would start a
// new header line, NUL would cut the line short.
std::string HeaderProblem(const std::string& name, const std::string& value) {
    auto bad = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
    if (name.empty() || name.find(':') != std::string::npos ||
        std::any_of(name.begin(), name.end(), bad))
        return fmt::format("header name {:?} is not valid", name);
    if (std::any_of(value.begin(), value.end(), bad))
        return fmt::format("header {:?} holds a line break or NUL", name);
    return {};
}

// Sets curl options and keeps the first failure, naming the option.
class Options {
  public:
    Options(const CurlLibrary& curl, CURL* easy) : curl_(curl), easy_(easy) {}
    template <class T>
    void Set(CURLoption option, T value, const char* name) {
        // After a failure the remaining calls do nothing, so Launch can set everything in a row
        // and check Error once.
        if (!error_.empty())
            return;
        if (const CURLcode code = curl_.easy_setopt(easy_, option, value); code != CURLE_OK)
            error_ = std::string("cannot set ") + name + ": " + curl_.easy_strerror(code);
    }
    const std::string& Error() const { return error_; }

  private:
    const CurlLibrary& curl_;
    CURL* easy_;
    std::string error_;
};

bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

// Empty means the hop may be followed. A target without a scheme is refused like any other scheme
// but http and https.
std::string RedirectRefusal(bool startedOnHttps, const std::string& next) {
    const std::string scheme = SchemeOf(next);
    if (scheme == "https" || (scheme == "http" && !startedOnHttps))
        return {};
    return "redirect to " + UrlForLog(next) + " refused: " +
           (startedOnHttps ? "an https request stays on https"
                           : "only http and https are followed");
}

TransferLimits LimitsOf(const Request& request) {
    TransferLimits limits;
    // For curl, 0 means no limit on the total time. A download may take as long as it needs, and
    // the low-speed limits below are what end a stalled one.
    limits.timeoutMs = request.download
                           ? 0
                           : Milliseconds(request.timeoutSeconds, Request::kDefaultTimeoutSeconds);
    limits.connectTimeoutMs =
        Milliseconds(request.connectTimeoutSeconds, Request::kDefaultConnectTimeoutSeconds);
    limits.lowSpeedBytesPerSecond = request.lowSpeedBytesPerSecond > 0
                                        ? request.lowSpeedBytesPerSecond
                                        : Request::kDefaultLowSpeedBytesPerSecond;
    limits.lowSpeedSeconds =
        request.lowSpeedSeconds > 0 ? request.lowSpeedSeconds : Request::kDefaultLowSpeedSeconds;
    limits.maxBodyBytes =
        request.maxBodyBytes > 0 ? request.maxBodyBytes : Request::kDefaultMaxBodyBytes;
    return limits;
}

// One request over all its hops. It is held by unique_ptr, so its address stays fixed while curl
// keeps pointers to sink and request.
struct WebClient::Active {
    const CurlLibrary* curl = nullptr;  // set with easy
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::shared_ptr<Transfer> transfer;
    Request request;         // the current hop; its body is kept alive for curl while it sends
    std::string firstHost;   // custom headers go to this host only
    bool httpsOnly = false;  // started on https: every hop stays on https
    int redirects = 0;
    Sink sink;

    // Runs between hops and on destruction; the nulled pointers make a second call do nothing. The
    // handle must be out of the multi set before this.
    void Release() {
        if (headers)
            curl->slist_free_all(headers);
        headers = nullptr;
        if (easy)
            curl->easy_cleanup(easy);
        easy = nullptr;
    }
    ~Active() { Release(); }
};

WebClient::WebClient(Runtime& runtime) : runtime_(runtime) {
    pollHook_ = runtime_.AddPhaseHook(Phase::PreUpdate, [this] { Poll(); });
}

WebClient::~WebClient() {
    // Dropped first, so that Poll cannot run while the members below are taken apart.
    pollHook_.Reset();
    for (auto& [easy, active] : active_) {
        curl_->multi_remove_handle(static_cast<CURLM*>(multi_), active->easy);
        // Marks the transfer done, so a task waiting for it ends with an error instead of waiting
        // forever.
        Fail(*active->transfer, "request abandoned");
    }
    // Frees the easy handles, which has to happen before the multi handle is cleaned up.
    active_.clear();
    if (multi_)
        curl_->multi_cleanup(static_cast<CURLM*>(multi_));
}

// Status, headers and body received so far are left in the response.
void WebClient::Fail(Transfer& transfer, std::string why) {
    transfer.response_.networkError = true;
    transfer.response_.protocolError = false;
    transfer.response_.error = std::move(why);
    transfer.progress_ = 1;
    transfer.done_ = true;
}

// The result is never null: a request that is refused or cannot start comes back as a transfer
// that is already done with an error.
std::shared_ptr<const Transfer> WebClient::Start(Request request) {
    auto transfer = std::make_shared<Transfer>();
    for (const auto& [name, value] : request.headers) {
        if (auto problem = HeaderProblem(name, value); !problem.empty()) {
            host::log::Error("web request to {} refused: {}", UrlForLog(request.url), problem);
            Fail(*transfer, "refused: " + problem);
            return transfer;
        }
    }
    auto active = std::make_unique<Active>();
    active->transfer = transfer;
    // The host and scheme are read here because the request is moved away just below. They
    // describe the first URL and do not change on redirects.
    active->firstHost = HostOf(request.url);
    active->httpsOnly = SchemeOf(request.url) == "https";
    active->request = std::move(request);
    Launch(std::move(active));
    return transfer;
}

// Starts one hop. On false the transfer has already been failed, and the Active is destroyed
// together with its handles.
bool WebClient::Launch(std::unique_ptr<Active> active) {
    Transfer& transfer = *active->transfer;
    // Throws away the answer of the previous hop, so the caller gets only the last one's headers
    // and body, and the size limits count from zero again.
    transfer.response_ = Response{};
    transfer.progress_ = 0;
    active->Release();
    const Request& request = active->request;
    const TransferLimits limits = LimitsOf(request);
    active->sink = Sink{&transfer.response_, limits.maxBodyBytes, 0, false};

    // Created by the first request and then shared by all. If creation fails, multi_ stays null
    // and the next request tries again.
    if (!multi_) {
        std::string why;
        curl_ = CurlLibrary::Open(&why);
        multi_ = curl_ ? curl_->multi_init() : nullptr;
        if (!multi_) {
            Fail(transfer, curl_ ? "cannot create the transfer set" : why);
            return false;
        }
    }
    CURL* easy = curl_->easy_init();
    if (!easy) {
        Fail(transfer, "cannot create a request");
        return false;
    }
    active->curl = curl_;
    active->easy = easy;
    const char* protocols = active->httpsOnly ? "https" : "http,https";
    Options o(*curl_, easy);
#define PARKLANE_SET(option, value) o.Set(option, value, #option)
    PARKLANE_SET(CURLOPT_URL, request.url.c_str());
    PARKLANE_SET(CURLOPT_PROTOCOLS_STR, protocols);
    PARKLANE_SET(CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    PARKLANE_SET(CURLOPT_FOLLOWLOCATION, 0L);  // followed in Finish, hop by hop
    PARKLANE_SET(CURLOPT_SSL_VERIFYPEER, 1L);
    PARKLANE_SET(CURLOPT_SSL_VERIFYHOST, 2L);
    PARKLANE_SET(CURLOPT_NOSIGNAL, 1L);
    PARKLANE_SET(CURLOPT_TIMEOUT_MS, limits.timeoutMs);
    PARKLANE_SET(CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    PARKLANE_SET(CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
    PARKLANE_SET(CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
    // Lets curl stop early when the announced length is over the limit; OnBody counts the bytes
    // that really arrive.
    PARKLANE_SET(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    PARKLANE_SET(CURLOPT_WRITEFUNCTION, &OnBody);
    PARKLANE_SET(CURLOPT_WRITEDATA, static_cast<void*>(&active->sink));
    PARKLANE_SET(CURLOPT_HEADERFUNCTION, &OnHeader);
    PARKLANE_SET(CURLOPT_HEADERDATA, static_cast<void*>(&active->sink));
    // Curl calls no progress function unless this is switched off.
    PARKLANE_SET(CURLOPT_NOPROGRESS, 0L);
    PARKLANE_SET(CURLOPT_XFERINFOFUNCTION, &OnProgress);
    PARKLANE_SET(CURLOPT_XFERINFODATA, static_cast<void*>(&transfer.progress_));
    if (request.method == "POST") {
        PARKLANE_SET(CURLOPT_POST, 1L);
        // Curl keeps this pointer and does not copy the data, so the body must not change until
        // the hop is over.
        PARKLANE_SET(CURLOPT_POSTFIELDS, request.body.data());
        PARKLANE_SET(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else if (request.method != "GET") {
        PARKLANE_SET(CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (!request.body.empty()) {
            PARKLANE_SET(CURLOPT_POSTFIELDS, request.body.data());
            PARKLANE_SET(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        }
    }
    for (const auto& [name, value] : request.headers) {
        curl_slist* more = curl_->slist_append(active->headers, (name + ": " + value).c_str());
        if (!more) {
            Fail(transfer, fmt::format("cannot add header {:?}", name));
            return false;
        }
        // Stored only after the null check: a failed append leaves the old list intact, and it is
        // still freed through active->headers.
        active->headers = more;
    }
    if (active->headers)
        PARKLANE_SET(CURLOPT_HTTPHEADER, active->headers);
#undef PARKLANE_SET
    if (!o.Error().empty()) {
        Fail(transfer, o.Error());
        return false;
    }

    const CURLMcode added = curl_->multi_add_handle(static_cast<CURLM*>(multi_), easy);
    if (added != CURLM_OK) {
        Fail(transfer, curl_->multi_strerror(added));
        return false;
    }
    // Only the pointer moves, so the addresses given to curl stay valid. The key lets Finish find
    // the Active from curl's message.
    active_[easy] = std::move(active);
    return true;
}

void WebClient::Poll() {
    if (active_.empty())
        return;
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_->multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_->multi_info_read(multi, &queued)) {
        // Both values are passed by copy, as msg is no longer valid once Finish removes the
        // handle. A redirect may add a new handle during this loop.
        if (msg->msg == CURLMSG_DONE)
            Finish(msg->easy_handle, msg->data.result);
    }
}

void WebClient::Finish(void* easy, int curlCode) {
    auto it = active_.find(easy);
    if (it == active_.end())
        return;
    // Ownership moves to this function, so each early return below also frees the curl handles.
    auto active = std::move(it->second);
    active_.erase(it);
    curl_->multi_remove_handle(static_cast<CURLM*>(multi_), active->easy);
    auto& t = *active->transfer;
    auto& r = t.response_;
    // Tested before the general error, since a callback that stops the transfer makes curl report
    // a write error that says nothing about size.
    if (active->sink.tooLarge || curlCode == CURLE_FILESIZE_EXCEEDED) {
        Fail(t, "the answer is larger than " + std::to_string(active->sink.maxBody) + " bytes");
        return;
    }
    if (curlCode != CURLE_OK) {
        Fail(t, curl_->easy_strerror(static_cast<CURLcode>(curlCode)));
        return;
    }
    curl_->easy_getinfo(active->easy, CURLINFO_RESPONSE_CODE, &r.status);
    char* location = nullptr;
    // A redirect status without a target falls through and is completed as an ordinary answer.
    if (IsRedirect(r.status) &&
        curl_->easy_getinfo(active->easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK &&
        location) {
        // Copied because the text belongs to the easy handle, which Launch releases.
        std::string next = location;
        // Checked before counting: kMaxRedirects hops are followed and the next one fails.
        if (active->redirects >= kMaxRedirects) {
            Fail(t, "more than " + std::to_string(kMaxRedirects) + " redirects");
            return;
        }
        if (auto refusal = RedirectRefusal(active->httpsOnly, next); !refusal.empty()) {
            Fail(t, refusal);
            return;
        }
        ++active->redirects;
        Request& request = active->request;
        // As browsers do: 303 always, and 301/302 after a POST, continue with GET.
        if ((r.status == 303 && request.method != "HEAD") ||
            ((r.status == 301 || r.status == 302) && request.method == "POST")) {
            // In the other cases, such as 307 and 308, the method and body are sent again
            // unchanged.
            request.method = "GET";
            request.body.clear();
        }
        if (HostOf(next) != active->firstHost)
            request.headers.clear();  // for good: they were meant for the first host only
        request.url = std::move(next);
        // The result can be ignored, as Launch has marked the transfer failed if it returns false.
        Launch(std::move(active));
        return;
    }
    // The server did answer, so this is not a network error, and the body stays available to the
    // caller.
    if (r.status >= 400) {
        r.protocolError = true;
        r.error = "HTTP/1.1 " + std::to_string(r.status);
    }
    t.progress_ = 1;
    t.done_ = true;
}

namespace {
// The coroutine holds its own reference, so the raw pointer stays valid even if the client is
// destroyed while it waits.
Task<Response> AwaitTransfer(std::shared_ptr<const Transfer> transfer) {
    const Transfer* t = transfer.get();
    // A named awaiter: g++ 12 mishandles temporaries in a co_await operand.
    auto awaiter = WaitUntil([t] { return t->Done(); });
    co_await awaiter;
    co_return transfer->Result();
}
}  // namespace

// Not a coroutine itself: Start runs during this call, whenever the returned task is awaited.
Task<Response> WebClient::Send(Request request) {
    return AwaitTransfer(Start(std::move(request)));
}

}  // namespace host::net
