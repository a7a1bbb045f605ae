#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Tessora::Sdk {

// One entry of the SDK parameter file.
struct ServerItem {
    std::string server_name;
    std::string server_val;
    nlohmann::json server_type;  // kept as written; nothing reads it
};

// The member "data" of the parameter file's JSON.
struct Root {
    std::vector<ServerItem> server;
    std::string md5;
};

// Raised on the first use of the parameters when the resource is missing or
// cannot be read: nothing that needs an outside service can start without it.
class SdkParameterError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The keys and addresses of every outside service, from the resource
// "SDKParameter/SDKParameter": Base64 of AES-128-ECB-PKCS7 cipher text of a
// JSON text whose member "data" is a Root. The key text is a build setting
// and is never written to the log. The file is read once, on first access.
class SdkParameter {
  public:
    static constexpr std::string_view kResourcePath = "SDKParameter/SDKParameter";
    static constexpr std::string_view kMissingMessage = "No Parameter，GameError";

    // The key names read by the game.
    static constexpr std::string_view APP_ID = "APP_ID";
    static constexpr std::string_view CASH_MODE = "CASH_MODE";
    static constexpr std::string_view GAME_NAME = "GAME_NAME";
    static constexpr std::string_view GAME_TYPE = "GAME_TYPE";
    static constexpr std::string_view ALIAS = "ALIAS";
    static constexpr std::string_view OS = "OS";
    static constexpr std::string_view BUNDLE_ID = "BUNDLE_ID";
    static constexpr std::string_view EMAIL = "EMAIL";
    static constexpr std::string_view PRIVACY = "PRIVACY";
    static constexpr std::string_view TERMS = "TERMS";
    static constexpr std::string_view TEAM_NAME = "TEAM_NAME";
    static constexpr std::string_view THINKING_APP_KEY = "THINKING_APP_KEY";
    static constexpr std::string_view THINKING_URL = "THINKING_URL";
    static constexpr std::string_view MAX_SDK_KEY = "MAX_SDK_KEY";
    static constexpr std::string_view MAX_RV_ID = "MAX_RV_ID";
    static constexpr std::string_view MAX_IV_ID = "MAX_IV_ID";
    static constexpr std::string_view MAX_BV_ID = "MAX_BV_ID";
    static constexpr std::string_view MAX_OV_ID = "MAX_OV_ID";
    static constexpr std::string_view ADJUST_KEY = "ADJUST_KEY";
    static constexpr std::string_view PAY_APP_ID = "PAY_APP_ID";
    static constexpr std::string_view SECRET_KEY = "SECRET_KEY";
    static constexpr std::string_view AES_KEY = "AES_KEY";
    static constexpr std::string_view PAY_URL = "PAY_URL";
    static constexpr std::string_view HOT_URL = "HOT_URL";
    static constexpr std::string_view AI_HELP_APP_KEY = "AI_HELP_APP_KEY";
    static constexpr std::string_view AI_HELP_APP_ID = "AI_HELP_APP_ID";
    static constexpr std::string_view AI_HELP_OPEN = "AI_HELP_OPEN";
    static constexpr std::string_view AI_HELP_DOMAIN = "AI_HELP_DOMAIN";
    static constexpr std::string_view FB_APP_ID = "FB_APP_ID";
    static constexpr std::string_view FB_KEY = "FB_KEY";
    static constexpr std::string_view APPSFLYER_DEV_KEY = "APPSFLYER_DEV_KEY";
    static constexpr std::string_view ADJUST_PAY_ID = "ADJUST_PAY_ID";

    // --- lookups (the first access reads the file; SdkParameterError with
    // kMissingMessage when it is missing or unreadable) ---
    // The value of the first entry named `name`; "" when there is none.
    static std::string Get(std::string_view name);
    static int32_t AppId();     // "APP_ID", 0 when unparsable
    static int32_t PayAppId();  // "PAY_APP_ID" (the backend's APP_ID), 0 when unparsable
    static std::string Email();
    static std::string Privacy();
    static std::string ThinkingAppKey();
    static std::string ThinkingUrl();  // https address made from "THINKING_URL"
    static std::string PayUrl();       // https address made from "PAY_URL" (backend base)
    static std::string HotUrl();       // https address made from "HOT_URL"
    static std::string SecretKey();    // backend SignKey
    static std::string AesKey();       // backend AESKey
    static std::string AdjustKey();
    static std::string MaxSdkKey();
    static std::string MaxRvId();
    static std::string MaxIvId();
    static std::string MaxBvId();
    static std::string MaxOvId();
    // The whole parsed file.
    static const Root& Data();

    // --- the format, as pure functions ---
    // The build's key text (ten decimal digits, six lower-case hex letters).
    static std::string_view BuildKey();
    // True when `key` has the form above.
    static bool IsWellFormedKey(std::string_view key);
    // The Root of a file's text; nullopt when it does not decrypt under `key`
    // or is not the expected JSON (the reason goes to `why` when given).
    static std::optional<Root> Decode(std::string_view fileText, std::string_view key,
                                      std::string* why = nullptr);
    // The file's text for `root` ({"data": root}), or nullopt for a bad key.
    static std::optional<std::string> Encode(const Root& root, std::string_view key);
    static std::string Lookup(const Root& root, std::string_view name);
    // A whole decimal number, surrounding blanks allowed; 0 otherwise.
    static int32_t ParseInteger(std::string_view text);
    // The https address made from a value: a bare host (and path) gets
    // "https://"; an https address stays; an http address stays only for a
    // loopback host (the development services), any other is made https.
    static std::string HttpsAddress(std::string_view value);

    // Replaces what the file would give (tests and tools); std::nullopt
    // forgets it, so the next access reads the resource again.
    static void SetForTests(std::optional<Root> root);
};

void to_json(nlohmann::json& json, const ServerItem& item);
void from_json(const nlohmann::json& json, ServerItem& item);
void to_json(nlohmann::json& json, const Root& root);
void from_json(const nlohmann::json& json, Root& root);

}  // namespace Tessora::Sdk
