#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The backend's request and answer records. Requests are written with their
// fields in the order the server signs and reads them; answers are read
// strictly: a member of the wrong type, a number out of range or another
// shape is a RecordError, never a guess.
namespace Tessora::Platform::Met {

using OrderedJson = nlohmann::ordered_json;

struct RecordError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// --- requests ---

struct ReqPerLogin {
    std::string adid;
    std::string android_id;
    int32_t app_id = 0;
    std::string cid;
    std::string version;
};

struct ReqDownloadResource {
    static constexpr std::string_view kAppflyerId = "668355";
    static constexpr std::string_view kChannel = "Test";

    std::string adid;
    int32_t app_id = 0;
    std::string appflyer_id{kAppflyerId};
    std::string bundle;
    std::string channel{kChannel};
    std::string version;
};

// The device description of the "App-Params" header; every value a string.
struct AutoInfo {
    std::string app_id, version, bundle, uid, device_id, os, osv, model, contype, gps_id, idfa,
        idfv, device_time, time_zone, locale, mcc, adjust_id, appflyer_id, network_name, simulator,
        vpn, referrer, country_code;
};

OrderedJson ToJson(const ReqPerLogin& request);
OrderedJson ToJson(const ReqDownloadResource& request);
OrderedJson ToJson(const AutoInfo& info);
// Compact JSON, invalid UTF-8 replaced rather than thrown on.
std::string JsonText(const OrderedJson& json);

// The strings the "Sign" header is the MD5 of.
std::string CanonicalString(const ReqPerLogin& request, std::string_view signKey);
std::string CanonicalString(const ReqDownloadResource& request, std::string_view signKey);

// The "App-Params" value: Base64 of the AutoInfo JSON.
std::string AppParamsOf(const AutoInfo& info);

// Readers for the server side (the development backend).
ReqPerLogin ParseReqPerLogin(std::string_view text);
ReqDownloadResource ParseReqDownloadResource(std::string_view text);

// --- answers ---

struct LoginResData {
    bool is_audit = false;
    std::string client_ip;
    std::string country_code;
};

struct LoginRes {
    int32_t code = 0;
    std::string msg;
    LoginResData data;
};

struct ConfResCountryData {
    std::string country_code;
    int32_t days = 0;
};

struct ConfResCellData {
    std::string key;
    bool onoff = false;
    std::vector<ConfResCountryData> confs;
};

struct CountryJoinChannel {
    std::string country;
    std::string channel;
};

struct IAAConf {
    // Absent and empty differ: an absent list falls back to the default mode.
    std::optional<std::vector<std::string>> country_list;
    std::vector<std::string> channel_list;
};

struct IAPConf {
    std::vector<std::string> country_join_channel_list;
    // One slot per joined entry, filled by the client; an unfilled slot is none.
    std::vector<std::optional<CountryJoinChannel>> check_list;
};

struct IAA_IAP_Conf {
    IAAConf IAA;
    IAPConf IAP;
    std::string default_mod = "IAP";
};

struct AbConfData {
    std::string kvs;
    double percent = 0;
    std::string ab_plan;
};

struct ConfResData {
    std::vector<ConfResCellData> onoff_data;
    std::optional<IAA_IAP_Conf> iaa_iap_conf;
    std::optional<AbConfData> define_conf;
};

struct ConfRes {
    int32_t code = 0;
    std::string msg;
    ConfResData data;
};

struct DownloadResourceResData {
    int32_t resource_type = 0;
    std::string resource_url;
};

struct DownloadResourceRes {
    int32_t code = 0;
    std::string msg;
    DownloadResourceResData data;
};

// Each throws RecordError naming the member that is wrong. The data part is
// read only when the code is a success: an error answer may carry none.
LoginRes ParseLoginRes(std::string_view text);
ConfRes ParseConfRes(std::string_view text);
DownloadResourceRes ParseDownloadResourceRes(std::string_view text);
IAA_IAP_Conf ParseIAA_IAP_Conf(std::string_view text);

IAA_IAP_Conf IAA_IAP_ConfFromJson(const nlohmann::json& json);
OrderedJson ToJson(const IAA_IAP_Conf& conf);

}  // namespace Tessora::Platform::Met
