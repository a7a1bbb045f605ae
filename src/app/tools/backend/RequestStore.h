#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

struct sqlite3;

namespace app::backend {

// What the development backend saw, kept in SQLite: devices, logins,
// configuration requests, resource requests and analytics batches. Every
// statement is prepared with bound parameters; request handlers run on the
// server's threads, so each call takes the store's lock.
class RequestStore {
  public:
    // ":memory:" keeps nothing after the run. Throws when the file cannot be
    // opened or its tables cannot be made.
    explicit RequestStore(const std::string& path);
    ~RequestStore();
    RequestStore(const RequestStore&) = delete;
    RequestStore& operator=(const RequestStore&) = delete;

    struct Seen {
        std::string endpoint;   // "pre_login", "colabConf", "download_resource"
        std::string androidId;  // empty when the request does not carry one
        std::string adid;
        std::string cid;
        std::string version;
        nlohmann::json appParams;  // the decoded AutoInfo, or null
        std::string request;       // the decrypted body or query
        // As they came, so a client's bytes can be checked: the body or
        // query text, the "Sign" and "App-Params" headers.
        std::string raw;
        std::string sign;
        std::string appParamsRaw;
        int32_t code = 0;   // the code answered (0: no record answered)
        std::string fault;  // the fault switched on, empty when none
    };
    void RecordRequest(const Seen& seen);
    void RecordAnalyticsBatch(const nlohmann::json& batch);

    // {"devices": [...], "logins": [...], "conf_requests": [...],
    //  "resource_requests": [...], "analytics_batches": [...]}, oldest first.
    nlohmann::json Snapshot();

  private:
    void Exec(const char* sql);
    nlohmann::json Rows(const char* sql);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace app::backend
