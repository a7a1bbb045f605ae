#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "app/tools/backend/RequestStore.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace app::backend {

// A fault the server can be told to answer an endpoint with.
enum class Fault { None, Http500, Garbage, Code403, Delay };
std::string_view FaultName(Fault fault);
// "none", "http500", "garbage", "code403", "delay"; false for anything else.
bool ParseFault(std::string_view name, Fault& out);

// The development backend: speaks the game backend's wire format on its three
// endpoints (headers checked, "App-Params" decoded, "Sign" verified, bodies
// and queries decrypted, answers encrypted), answers from a JSON
// configuration, keeps what it saw in SQLite, and takes an analytics
// stand-in's batches. Loopback-only calls under /dev/ switch faults on and
// change the configuration while it runs.
class DevBackend {
  public:
    // Endpoint names, as the client's action names.
    static constexpr std::string_view kPreLogin = "pre_login";
    static constexpr std::string_view kGlobalConf = "colabConf";
    static constexpr std::string_view kDownloadResource = "download_resource";

    // Throws std::invalid_argument for a configuration it cannot serve
    // (keys of the wrong length, a fault name it does not know).
    DevBackend(nlohmann::json config, const std::string& databasePath);
    ~DevBackend();
    DevBackend(const DevBackend&) = delete;
    DevBackend& operator=(const DevBackend&) = delete;

    // Binds `host`:`port` (0: a free port); the bound port, or -1.
    int Bind(const std::string& host, int port);
    // Serves until Stop (blocking).
    bool Serve();
    void Stop();

  private:
    struct Checked;

    void Routes();
    void HandlePreLogin(const httplib::Request& req, httplib::Response& res);
    void HandleGlobalConf(const httplib::Request& req, httplib::Response& res);
    void HandleDownloadResource(const httplib::Request& req, httplib::Response& res);
    void HandleAnalytics(const httplib::Request& req, httplib::Response& res);
    void HandleFaults(const httplib::Request& req, httplib::Response& res);
    void HandleConfig(const httplib::Request& req, httplib::Response& res);

    // The headers every endpoint needs; false with the reason when one is bad.
    bool CheckHeaders(const httplib::Request& req, bool post, Checked& checked);
    // Applies the endpoint's fault; true when it has answered already.
    bool ApplyFault(std::string_view endpoint, httplib::Response& res, RequestStore::Seen& seen);
    void Answer(httplib::Response& res, const nlohmann::json& record);
    nlohmann::json Config();

    std::mutex mutex_;
    nlohmann::json config_;
    std::map<std::string, Fault, std::less<>> faults_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    RequestStore store_;
    std::unique_ptr<httplib::Server> server_;
};

// The configuration the shipped default file holds, checked for what the
// server needs; throws std::invalid_argument naming what is wrong.
void CheckConfig(const nlohmann::json& config);

}  // namespace app::backend
