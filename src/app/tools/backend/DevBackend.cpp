/*
 * Runs an HTTP server with three encrypted game endpoints, an analytics intake and loopback-only
 * control calls. On the game endpoints a request goes through a fixed path: its raw bytes are
 * noted, a switched-on fault may answer it, the body or query is decrypted, the headers are
 * checked, and the answer is encrypted with the configured AES key. Whatever the outcome, these
 * handlers end by writing what they saw to the store. Configuration and faults can change while
 * requests are served, so both sit behind one mutex, and handlers work on copies of the
 * configuration. Bind has to come before Serve, which blocks until Stop is called.
 */
#include "app/tools/backend/DevBackend.h"

#include <httplib.h>

#include <stdexcept>
#include <utility>

#include "host/crypto/Crypto.h"
#include "sdk/backend/MetClient.h"
#include "sdk/backend/MetCodec.h"
#include "sdk/backend/MetRecords.h"

namespace app::backend {

namespace Met = Tessora::Platform::Met;
using Json = nlohmann::json;

namespace {

constexpr int32_t kSuccess = Met::MetClient::CODE_SUCCESS;
constexpr int32_t kCheckError = Met::MetClient::CODE_CHECK_ERROR;
constexpr int32_t kTokenError = Met::MetClient::CODE_TOKEN_ERROR;
constexpr double kDefaultFaultDelaySeconds = 12;  // past the client's 10 s and 5 s

// Each name here must be present in App-Params with a string value. CheckHeaders walks the list in
// order and reports the first one that fails, so adding a name makes the server refuse clients
// that do not send it.
constexpr const char* kAutoInfoFields[] = {
    "app_id",       "version",   "bundle",  "uid",      "device_id",   "os",
    "osv",          "model",     "contype", "gps_id",   "idfa",        "idfv",
    "device_time",  "time_zone", "locale",  "mcc",      "adjust_id",   "appflyer_id",
    "network_name", "simulator", "vpn",     "referrer", "country_code"};

bool IsLoopback(const std::string& address) {
    return address == "127.0.0.1" || address == "::1" || address == "::ffff:127.0.0.1" ||
           address.rfind("127.", 0) == 0;
}

void SendJson(httplib::Response& res, int status, const Json& body) {
    res.status = status;
    res.set_content(body.dump(2) + "\n", "application/json");
}

// "a=1&b=2" into its pairs (no percent decoding: the client sends none).
std::map<std::string, std::string> QueryPairs(std::string_view query) {
    std::map<std::string, std::string> pairs;
    size_t start = 0;
    // With "a=1&b=2" the pieces are [0,3) and [4,7); start then becomes 8, past the size of 7, and
    // the loop ends. The min turns "no further '&'" into the end of the text. An empty query makes
    // one round with an empty piece and yields no pairs.
    while (start <= query.size()) {
        const size_t end = std::min(query.find('&', start), query.size());
        const std::string_view pair = query.substr(start, end - start);
        const size_t equals = pair.find('=');
        // Only the first '=' splits, so "k=a=b" gives "k" the value "a=b". A piece without '=' is
        // dropped, and a repeated key keeps its last value.
        if (equals != std::string_view::npos)
            pairs[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
        start = end + 1;
    }
    return pairs;
}

std::string ErrorRecordMsg(std::string_view what) {
    return std::string(what);
}

// Called before the fault and the checks, so that a request which is refused or met with a fault
// is still stored with the exact text it came with.
void Witness(const httplib::Request& req, const std::string& raw, RequestStore::Seen& seen) {
    seen.raw = raw;
    seen.sign = req.get_header_value("Sign");
    seen.appParamsRaw = req.get_header_value("App-Params");
}

}  // namespace

// The one table of fault names: ParseFault searches through it, so a new fault needs a case here
// and a place in ParseFault's list. The views point at string literals and stay valid for the
// whole run.
std::string_view FaultName(Fault fault) {
    switch (fault) {
        case Fault::Http500:
            return "http500";
        case Fault::Garbage:
            return "garbage";
        case Fault::Code403:
            return "code403";
        case Fault::Delay:
            return "delay";
        default:
            return "none";
    }
}

// On false, `out` keeps whatever it held before.
bool ParseFault(std::string_view name, Fault& out) {
    for (Fault f : {Fault::None, Fault::Http500, Fault::Garbage, Fault::Code403, Fault::Delay})
        if (FaultName(f) == name) {
            out = f;
            return true;
        }
    return false;
}

// Throws at the first rule that fails, so the message names one problem. It guards both the
// constructor and each patch in HandleConfig, which is why the handlers can read the required keys
// without testing them again.
void CheckConfig(const Json& config) {
    const auto need = [](bool ok, const std::string& what) {
        if (!ok)
            throw std::invalid_argument("backend configuration: " + what);
    };
    // Has to be the first check: value() below throws a JSON type error, not
    // std::invalid_argument, when it is called on something that is not an object.
    need(config.is_object(), "not a JSON object");
    // A missing key reads as null here, so one test covers both an absent and a wrongly typed
    // value. The same holds for the other required keys.
    need(config.value("app_id", Json()).is_number_integer(), "\"app_id\" must be an integer");
    const Json sign = config.value("sign_key", Json());
    need(sign.is_string() && !sign.get<std::string>().empty(),
         "\"sign_key\" must be a string that is not empty");
    const Json aes = config.value("aes_key", Json());
    need(aes.is_string() && aes.get<std::string>().size() == 16,
         "\"aes_key\" must be 16 bytes of text (the AES-128 key)");
    need(config.value("global_conf", Json()).is_object(), "\"global_conf\" must be an object");
    if (config.contains("devices"))
        need(config["devices"].is_object(), "\"devices\" must be an object");
    if (config.contains("faults")) {
        need(config["faults"].is_object(), "\"faults\" must be an object");
        for (const auto& [endpoint, name] : config["faults"].items()) {
            // Only the yes or no of the parse matters here; the constructor parses the names again
            // to fill the map.
            Fault fault;
            need(name.is_string() && ParseFault(name.get<std::string>(), fault),
                 "unknown fault for " + endpoint + ": " + name.dump());
        }
    }
    if (config.contains("fault_delay_seconds"))
        need(config["fault_delay_seconds"].is_number(), "\"fault_delay_seconds\" must be a number");
}

struct DevBackend::Checked {
    std::string error;  // why the request is refused; empty when fine
    Json appParams;     // the decoded device description
    // The "Sign" header, read for POST requests once the headers tested before it have passed;
    // empty for a GET.
    std::string sign;
};

// The members are initialised before the body runs, so the database is already open, with its
// tables made, when the configuration is checked. An exception from the check then closes the
// store through its own destructor.
DevBackend::DevBackend(Json config, const std::string& databasePath)
    : config_(std::move(config)), store_(databasePath) {
    CheckConfig(config_);
    // CheckConfig has accepted every name by now, so the result of ParseFault needs no test.
    // Indexing the map creates the entry, and the parse fills it in place. This happens once;
    // later switches come through HandleFaults.
    if (config_.contains("faults"))
        for (const auto& [endpoint, name] : config_["faults"].items())
            ParseFault(name.get<std::string>(), faults_[endpoint]);
    server_ = std::make_unique<httplib::Server>();
    // A kept-alive connection holds a worker until this runs out, and a stop
    // waits for the workers.
    server_->set_keep_alive_timeout(1);
    Routes();
}

// Wakes any handler still waiting in a delay. The server is the last member declared and so the
// first destroyed, while the store and the mutex that its routes use still exist.
DevBackend::~DevBackend() {
    Stop();
}

// The two library calls answer differently: one gives the port it chose or -1, the other gives
// only success or failure, which is turned into the same form here.
int DevBackend::Bind(const std::string& host, int port) {
    if (port == 0)
        return server_->bind_to_any_port(host);
    return server_->bind_to_port(host, port) ? port : -1;
}

bool DevBackend::Serve() {
    return server_->listen_after_bind();
}

// The flag is set under the mutex so that a handler in ApplyFault cannot test it, find it false
// and then miss the wake-up. The delays are woken before the server is stopped, since their
// workers would otherwise hold up the end for the rest of the delay. Nothing sets the flag back,
// so a delay fault met after this ends at once.
void DevBackend::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    if (server_)
        server_->stop();
}

// Returns a copy made under the lock, so the caller can read it while HandleConfig replaces the
// original. Do not call it, or Answer, which uses it, with mutex_ held: the mutex is not recursive
// and the thread would block on itself.
Json DevBackend::Config() {
    std::lock_guard lock(mutex_);
    return config_;
}

// The handlers capture `this`, so the server must not outlive this object. The two GET routes
// under /dev/ test the peer address here, and the two POST routes do it inside their handlers.
void DevBackend::Routes() {
    server_->Post(std::string(Met::MetEndpoints::kPreLoginPath),
                  [this](const auto& req, auto& res) { HandlePreLogin(req, res); });
    server_->Get(std::string(Met::MetEndpoints::kGlobalConfPath),
                 [this](const auto& req, auto& res) { HandleGlobalConf(req, res); });
    server_->Post(std::string(Met::MetEndpoints::kDownloadResourcePath),
                  [this](const auto& req, auto& res) { HandleDownloadResource(req, res); });
    server_->Post("/analytics/batch",
                  [this](const auto& req, auto& res) { HandleAnalytics(req, res); });
    server_->Get("/dev/requests", [this](const httplib::Request& req, httplib::Response& res) {
        if (!IsLoopback(req.remote_addr))
            return SendJson(res, 403, {{"error", "loopback only"}});
        SendJson(res, 200, store_.Snapshot());
    });
    server_->Get("/dev/faults", [this](const httplib::Request& req, httplib::Response& res) {
        if (!IsLoopback(req.remote_addr))
            return SendJson(res, 403, {{"error", "loopback only"}});
        std::lock_guard lock(mutex_);
        Json view = Json::object();
        // An endpoint is listed once it has been given a fault, and stays in the list as "none"
        // after the fault is switched off.
        for (const auto& [endpoint, fault] : faults_)
            view[endpoint] = FaultName(fault);
        SendJson(res, 200, view);
    });
    server_->Post("/dev/faults", [this](const auto& req, auto& res) { HandleFaults(req, res); });
    server_->Post("/dev/config", [this](const auto& req, auto& res) { HandleConfig(req, res); });
}

// Fills checked.appParams only when everything passes; on false, checked.error holds the reason
// for the caller to send.
bool DevBackend::CheckHeaders(const httplib::Request& req, bool post, Checked& checked) {
    const Json config = Config();
    // The header and App-Params carry the id as text and the configuration as a number, so the
    // number is turned into text once: 1001 is compared as "1001".
    const std::string appId = std::to_string(config["app_id"].get<int64_t>());
    const auto header = [&req](const char* name) { return req.get_header_value(name); };
    // The chain stops at the first bad header, and a header that is absent reads as empty text and
    // fails its comparison. The last branch stores the signature while it tests the length, 32
    // being the hex digits of an MD5. Whether the signature is right is decided later by the
    // handler, which has the decrypted body.
    if (header("Content-Type") != "application/json")
        checked.error = "Content-Type must be application/json";
    else if (header("Accept") != "application/json")
        checked.error = "Accept must be application/json";
    else if (header("App-Id") != appId)
        checked.error = "App-Id '" + header("App-Id") + "' is not " + appId;
    else if (header("App-Version").empty())
        checked.error = "App-Version is missing";
    else if (post && (checked.sign = header("Sign")).size() != 32)
        checked.error = "Sign is missing or not an MD5";
    if (!checked.error.empty())
        return false;
    const auto bytes = host::crypto::Base64Decode(header("App-Params"));
    if (!bytes) {
        checked.error = "App-Params is not Base64";
        return false;
    }
    // With exceptions off, malformed text gives a discarded value. That is not an object either,
    // so one test covers both bad JSON and JSON of another type.
    const Json params = Json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (!params.is_object()) {
        checked.error = "App-Params is not a JSON object";
        return false;
    }
    for (const char* field : kAutoInfoFields) {
        if (!params.contains(field) || !params[field].is_string()) {
            checked.error = std::string("App-Params.") + field + " is missing or not a string";
            return false;
        }
    }
    // The loop above has made sure that this field exists and is a string, which indexing a const
    // object relies on.
    if (params["app_id"] != appId) {
        checked.error = "App-Params.app_id is not " + appId;
        return false;
    }
    checked.appParams = params;
    return true;
}

// True means that `res` is already filled and the handler must go straight to recording. False
// means that the handler answers as usual, which includes the delay fault once its wait is over.
bool DevBackend::ApplyFault(std::string_view endpoint, httplib::Response& res,
                            RequestStore::Seen& seen) {
    Fault fault = Fault::None;
    double delay = kDefaultFaultDelaySeconds;
    {
        // The lock covers only this block. The token error below goes through Answer, which takes
        // the same mutex again in Config.
        std::lock_guard lock(mutex_);
        if (const auto it = faults_.find(endpoint); it != faults_.end())
            fault = it->second;
        delay = config_.value("fault_delay_seconds", kDefaultFaultDelaySeconds);
    }
    // The fault is noted even when the answer that follows is a normal one, as after a delay. For
    // http500 and garbage the code stays 0, because no record is answered.
    seen.fault = fault == Fault::None ? "" : std::string(FaultName(fault));
    switch (fault) {
        case Fault::Http500:
            res.status = 500;
            res.set_content("fault switched on: http500\n", "text/plain");
            return true;
        case Fault::Garbage:
            res.status = 200;
            res.set_content("<html>not an answer</html>", "application/json");
            return true;
        case Fault::Code403:
            seen.code = kTokenError;
            Answer(res, {{"code", kTokenError}, {"msg", "token error"}, {"data", nullptr}});
            return true;
        case Fault::Delay: {
            // Waiting gives the mutex up, so other requests are served during the delay. The
            // predicate ends the wait early when Stop is called and guards against a wake-up
            // without cause.
            std::unique_lock lock(mutex_);
            stopped_.wait_for(lock, std::chrono::duration<double>(delay),
                              [this] { return stopping_; });
            return false;  // then answers as usual, too late for the client
        }
        default:
            return false;
    }
}

// The status is 200 for refusals too: the outcome travels in the record's "code", inside the
// encrypted text. The key is read afresh, so an answer uses the key in force when it is sent.
void DevBackend::Answer(httplib::Response& res, const Json& record) {
    const std::string key = Config()["aes_key"].get<std::string>();
    res.status = 200;
    res.set_content(Met::EncryptText(record.dump(), key).value_or(""), "application/json");
}

// Tests in this order: fault, headers, decryption, shape of the body, app id, signature. The first
// that fails decides the message. There is no early return, so each outcome reaches the recording
// at the end.
void DevBackend::HandlePreLogin(const httplib::Request& req, httplib::Response& res) {
    RequestStore::Seen seen;
    seen.endpoint = std::string(kPreLogin);
    Witness(req, req.body, seen);
    const Json config = Config();
    Checked checked;
    const auto refuse = [&](const std::string& why) {
        seen.code = kCheckError;
        Answer(res, {{"code", kCheckError}, {"msg", ErrorRecordMsg(why)}, {"data", nullptr}});
    };
    if (!ApplyFault(kPreLogin, res, seen)) {
        // Decrypted before the headers are checked but looked at only afterwards, so a request
        // with both problems is refused for its headers.
        const auto plain = Met::DecryptText(req.body, config["aes_key"].get<std::string>());
        if (!CheckHeaders(req, true, checked)) {
            refuse(checked.error);
        } else if (!plain) {
            refuse("the body does not decrypt");
        } else {
            seen.request = *plain;
            seen.appParams = checked.appParams;
            try {
                const Met::ReqPerLogin login = Met::ParseReqPerLogin(*plain);
                // Copied before the app id and the signature are tested, so a login refused by
                // those tests is still stored under its device and updates the devices table.
                seen.androidId = login.android_id;
                seen.adid = login.adid;
                seen.cid = login.cid;
                seen.version = login.version;
                // Worked out from the parsed record and the configured key, not from the bytes of
                // the body, and compared as exact text, so upper and lower case count.
                const std::string expected =
                    Met::SignOf(Met::CanonicalString(login, config["sign_key"].get<std::string>()));
                if (login.app_id != config["app_id"].get<int64_t>()) {
                    refuse("app_id does not match");
                } else if (checked.sign != expected) {
                    refuse("sign error");
                } else {
                    const Json devices = config.value("devices", Json::object());
                    const Json device = devices.value(login.android_id, Json::object());
                    Json data;
                    // The device's own entry wins over the general setting, and that wins over the
                    // built-in default. With a general "is_audit" of true, a device entry of false
                    // answers false, a device without the field gets true, and with neither set
                    // the answer is false. "client_ip" has no value per device and falls back to
                    // the address of the peer.
                    data["is_audit"] = device.value("is_audit", config.value("is_audit", false));
                    data["client_ip"] = config.value("client_ip", req.remote_addr);
                    data["country_code"] = device.value(
                        "country_code", config.value("default_country_code", std::string("US")));
                    seen.code = kSuccess;
                    Answer(res, {{"code", kSuccess}, {"msg", "success"}, {"data", data}});
                }
            } catch (const std::exception& e) {
                refuse(std::string("the body is no login request: ") + e.what());
            }
        }
    }
    store_.RecordRequest(seen);
}

// Follows the steps of HandlePreLogin with the query in place of the body, and asks for no
// signature. No Android id is noted, so these requests add no row to the devices table.
void DevBackend::HandleGlobalConf(const httplib::Request& req, httplib::Response& res) {
    RequestStore::Seen seen;
    seen.endpoint = std::string(kGlobalConf);
    {
        const size_t mark = req.target.find('?');
        Witness(req, mark == std::string::npos ? "" : req.target.substr(mark + 1), seen);
    }
    const Json config = Config();
    Checked checked;
    const auto refuse = [&](const std::string& why) {
        seen.code = kCheckError;
        Answer(res, {{"code", kCheckError}, {"msg", why}, {"data", nullptr}});
    };
    if (!ApplyFault(kGlobalConf, res, seen)) {
        // The raw query: the client sends Base64 unescaped, so '+' is a '+'.
        const size_t mark = req.target.find('?');
        const std::string query = mark == std::string::npos ? "" : req.target.substr(mark + 1);
        const auto plain = Met::DecryptText(query, config["aes_key"].get<std::string>());
        if (!CheckHeaders(req, false, checked)) {
            refuse(checked.error);
        } else if (!plain || plain->empty()) {
            refuse("the query does not decrypt");
        } else {
            seen.request = *plain;
            seen.appParams = checked.appParams;
            // Not const, because indexing inserts an empty value for a missing key. A query
            // without "cid" is recorded with an empty one, and a query without "app_id" fails the
            // comparison below and is refused.
            auto pairs = QueryPairs(*plain);
            seen.cid = pairs["cid"];
            seen.version = pairs["version"];
            if (pairs["app_id"] != std::to_string(config["app_id"].get<int64_t>())) {
                refuse("app_id does not match");
            } else {
                seen.code = kSuccess;
                Answer(res,
                       {{"code", kSuccess}, {"msg", "success"}, {"data", config["global_conf"]}});
            }
        }
    }
    store_.RecordRequest(seen);
}

// Follows HandlePreLogin, except that the app id is checked through the headers alone and no
// Android id is noted, so the devices table is left as it is.
void DevBackend::HandleDownloadResource(const httplib::Request& req, httplib::Response& res) {
    RequestStore::Seen seen;
    seen.endpoint = std::string(kDownloadResource);
    Witness(req, req.body, seen);
    const Json config = Config();
    Checked checked;
    const auto refuse = [&](const std::string& why) {
        seen.code = kCheckError;
        Answer(res, {{"code", kCheckError}, {"msg", why}, {"data", nullptr}});
    };
    if (!ApplyFault(kDownloadResource, res, seen)) {
        const auto plain = Met::DecryptText(req.body, config["aes_key"].get<std::string>());
        if (!CheckHeaders(req, true, checked)) {
            refuse(checked.error);
        } else if (!plain) {
            refuse("the body does not decrypt");
        } else {
            seen.request = *plain;
            seen.appParams = checked.appParams;
            try {
                const auto ask = Met::ParseReqDownloadResource(*plain);
                seen.adid = ask.adid;
                seen.version = ask.version;
                const std::string expected =
                    Met::SignOf(Met::CanonicalString(ask, config["sign_key"].get<std::string>()));
                if (checked.sign != expected) {
                    refuse("sign error");
                } else {
                    seen.code = kSuccess;
                    // Without a "download_resource" entry in the configuration the request still
                    // succeeds, with the fallback record written here.
                    const Json data = config.value(
                        "download_resource", Json{{"resource_type", 0}, {"resource_url", ""}});
                    Answer(res, {{"code", kSuccess}, {"msg", "success"}, {"data", data}});
                }
            } catch (const std::exception& e) {
                refuse(std::string("the body is no resource request: ") + e.what());
            }
        }
    }
    store_.RecordRequest(seen);
}

// Stands apart from the game endpoints: plain JSON both ways, no header checks, no faults and no
// row in the requests table.
void DevBackend::HandleAnalytics(const httplib::Request& req, httplib::Response& res) {
    const Json body = Json::parse(req.body, nullptr, false);
    if (!body.is_object() || !body.contains("batch") || !body["batch"].is_array())
        return SendJson(res, 400, {{"code", 1}, {"msg", "the body must be {\"batch\": [...]}"}});
    store_.RecordAnalyticsBatch(body["batch"]);
    SendJson(res, 200, {{"code", 0}});
}

void DevBackend::HandleFaults(const httplib::Request& req, httplib::Response& res) {
    if (!IsLoopback(req.remote_addr))
        return SendJson(res, 403, {{"error", "loopback only"}});
    const Json body = Json::parse(req.body, nullptr, false);
    Fault fault;
    // The order matters: a missing key reads as null and fails the string test, and the name is
    // parsed only once it is known to be a string. Getting past this condition means that `fault`
    // has been set.
    if (!body.is_object() || !body.value("endpoint", Json()).is_string() ||
        !body.value("fault", Json()).is_string() ||
        !ParseFault(body["fault"].get<std::string>(), fault))
        return SendJson(res, 400,
                        {{"error",
                          "expected {\"endpoint\": \"pre_login|colabConf|download_resource|all\", "
                          "\"fault\": \"none|http500|garbage|code403|delay\"}"}});
    const std::string endpoint = body["endpoint"].get<std::string>();
    const bool all = endpoint == "all";
    if (!all && endpoint != kPreLogin && endpoint != kGlobalConf && endpoint != kDownloadResource)
        return SendJson(res, 400, {{"error", "unknown endpoint " + endpoint}});
    // The faults and the delay change under one lock, and ApplyFault reads both under the same
    // lock, so a request sees either the old pair or the new one.
    std::lock_guard lock(mutex_);
    for (std::string_view name : {kPreLogin, kGlobalConf, kDownloadResource})
        if (all || name == endpoint)
            faults_[std::string(name)] = fault;
    // One delay serves all endpoints. For example, "all" with "delay" and 3 makes each of the
    // three game endpoints wait 3 seconds. Leaving the number out keeps the delay that was set
    // before.
    if (body.contains("delay_seconds") && body["delay_seconds"].is_number())
        config_["fault_delay_seconds"] = body["delay_seconds"];
    SendJson(res, 200, {{"endpoint", endpoint}, {"fault", FaultName(fault)}});
}

void DevBackend::HandleConfig(const httplib::Request& req, httplib::Response& res) {
    if (!IsLoopback(req.remote_addr))
        return SendJson(res, 403, {{"error", "loopback only"}});
    const Json patch = Json::parse(req.body, nullptr, false);
    if (!patch.is_object())
        return SendJson(res, 400, {{"error", "expected a JSON merge patch object"}});
    // Held from the copy to the replacement, so that two patches arriving together are applied one
    // after the other and neither is lost.
    std::lock_guard lock(mutex_);
    // The patch goes into a copy that is checked first, so a refused patch leaves the running
    // configuration untouched. In a merge patch null removes a key: "devices" set to null is
    // accepted because that key is optional, while "sign_key" set to null fails the check and is
    // answered with 400.
    Json next = config_;
    next.merge_patch(patch);
    try {
        CheckConfig(next);
    } catch (const std::invalid_argument& e) {
        return SendJson(res, 400, {{"error", e.what()}});
    }
    config_ = std::move(next);
    SendJson(res, 200, {{"code", 0}});
}

}  // namespace app::backend
