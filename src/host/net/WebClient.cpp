#include "host/net/WebClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "host/core/Await.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"

namespace host::net {

namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    std::string line(data, size * count);
    const auto colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::string value = line.substr(colon + 1);
        const auto first = value.find_first_not_of(" \t");
        const auto last = value.find_last_not_of(" \t\r\n");
        value = first == std::string::npos ? "" : value.substr(first, last - first + 1);
        (*static_cast<std::map<std::string, std::string>*>(user))[name] = value;
    }
    return size * count;
}

int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* progress = static_cast<float*>(user);
    if (total > 0)
        *progress = std::min(1.0f, static_cast<float>(now) / static_cast<float>(total));
    return 0;
}

}  // namespace

struct WebClient::Active {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::shared_ptr<Transfer> transfer;
    std::string body;  // kept alive for curl while it sends
    ~Active() {
        if (headers)
            curl_slist_free_all(headers);
        if (easy)
            curl_easy_cleanup(easy);
    }
};

WebClient::WebClient(Runtime& runtime) : runtime_(runtime) {
    GlobalInit();
    multi_ = curl_multi_init();
    pollHook_ = runtime_.AddPhaseHook(Phase::PreUpdate, [this] { Poll(); });
}

WebClient::~WebClient() {
    pollHook_.Reset();
    for (auto& [easy, active] : active_) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), active->easy);
        auto& t = *active->transfer;
        t.response_.networkError = true;
        t.response_.error = "request abandoned";
        t.done_ = true;
    }
    active_.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::shared_ptr<const Transfer> WebClient::Start(Request request) {
    auto transfer = std::make_shared<Transfer>();
    auto active = std::make_unique<Active>();
    active->transfer = transfer;
    active->body = std::move(request.body);
    CURL* easy = curl_easy_init();
    if (!easy) {
        transfer->response_.networkError = true;
        transfer->response_.error = "cannot create a request";
        transfer->done_ = true;
        return transfer;
    }
    active->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(std::max(0.0f, request.timeoutSeconds) * 1000));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->response_.body);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer->response_.headers);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer->progress_);
    if (request.method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, active->body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(active->body.size()));
    } else if (request.method != "GET") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (!active->body.empty()) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, active->body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(active->body.size()));
        }
    }
    for (const auto& [name, value] : request.headers)
        active->headers = curl_slist_append(active->headers, (name + ": " + value).c_str());
    if (active->headers)
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, active->headers);

    const CURLMcode added = curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
    if (added != CURLM_OK) {
        transfer->response_.networkError = true;
        transfer->response_.error = curl_multi_strerror(added);
        transfer->done_ = true;
        return transfer;
    }
    active_[easy] = std::move(active);
    return transfer;
}

void WebClient::Poll() {
    if (active_.empty())
        return;
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg == CURLMSG_DONE)
            Finish(msg->easy_handle, msg->data.result);
    }
}

void WebClient::Finish(void* easy, int curlCode) {
    auto it = active_.find(easy);
    if (it == active_.end())
        return;
    auto active = std::move(it->second);
    active_.erase(it);
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), active->easy);
    auto& t = *active->transfer;
    auto& r = t.response_;
    if (curlCode != CURLE_OK) {
        r.networkError = true;
        r.error = curl_easy_strerror(static_cast<CURLcode>(curlCode));
    } else {
        curl_easy_getinfo(active->easy, CURLINFO_RESPONSE_CODE, &r.status);
        const bool file = r.status == 0;  // file:// has no status
        if (!file && r.status >= 400) {
            r.protocolError = true;
            r.error = "HTTP/1.1 " + std::to_string(r.status);
        }
    }
    t.progress_ = 1;
    t.done_ = true;
}

namespace {
Task<Response> AwaitTransfer(std::shared_ptr<const Transfer> transfer) {
    const Transfer* t = transfer.get();
    // A named awaiter: g++ 12 mishandles temporaries in a co_await operand.
    auto awaiter = WaitUntil([t] { return t->Done(); });
    co_await awaiter;
    co_return transfer->Result();
}
}  // namespace

Task<Response> WebClient::Send(Request request) {
    return AwaitTransfer(Start(std::move(request)));
}

}  // namespace host::net
