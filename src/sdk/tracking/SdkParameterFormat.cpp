// The parameter file's format: pure functions shared by the game and the
// build's packer.
#include <cctype>
#include <charconv>

#include "host/crypto/Crypto.h"
#include "sdk/tracking/SdkParameter.h"

namespace Tessora::Sdk {

void to_json(nlohmann::json& json, const ServerItem& item) {
    json = {{"server_name", item.server_name},
            {"server_val", item.server_val},
            {"server_type", item.server_type}};
}

void from_json(const nlohmann::json& json, ServerItem& item) {
    item.server_name = json.value("server_name", std::string());
    item.server_val = json.value("server_val", std::string());
    item.server_type = json.contains("server_type") ? json.at("server_type") : nlohmann::json();
}

void to_json(nlohmann::json& json, const Root& root) {
    json = {{"server", root.server}, {"md5", root.md5}};
}

void from_json(const nlohmann::json& json, Root& root) {
    root.server = json.at("server").get<std::vector<ServerItem>>();
    root.md5 = json.value("md5", std::string());
}

bool SdkParameter::IsWellFormedKey(std::string_view key) {
    if (key.size() != 16)
        return false;
    for (size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        const bool ok = i < 10 ? (c >= '0' && c <= '9') : (c >= 'a' && c <= 'f');
        if (!ok)
            return false;
    }
    return true;
}

std::optional<Root> SdkParameter::Decode(std::string_view fileText, std::string_view key,
                                         std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<Root> {
        if (why)
            *why = std::move(reason);
        return std::nullopt;
    };
    // A text resource may end in a line break; the cipher text has none.
    while (!fileText.empty() && std::isspace(static_cast<unsigned char>(fileText.back())))
        fileText.remove_suffix(1);
    const auto plain = host::crypto::AesDecryptBase64(fileText, key);
    if (!plain)
        return fail("the text is not Base64 of a cipher text under the build's key");
    try {
        const nlohmann::json json = nlohmann::json::parse(*plain);
        if (!json.is_object() || !json.contains("data") || !json.at("data").is_object())
            return fail("the JSON has no object \"data\"");
        return json.at("data").get<Root>();
    } catch (const nlohmann::json::exception& e) {
        return fail(std::string("the JSON cannot be read: ") + e.what());
    }
}

std::optional<std::string> SdkParameter::Encode(const Root& root, std::string_view key) {
    const nlohmann::json json = {{"data", root}};
    return host::crypto::AesEncryptBase64(json.dump(), key);
}

std::string SdkParameter::Lookup(const Root& root, std::string_view name) {
    for (const ServerItem& item : root.server)
        if (item.server_name == name)
            return item.server_val;
    return {};
}

int32_t SdkParameter::ParseInteger(std::string_view text) {
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty() ? value : 0;
}

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

bool IsLoopbackHost(std::string_view rest) {
    // rest: host[:port][/path]
    std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    if (!host.empty() && host.front() == '[') {
        const size_t close = host.find(']');
        return close != std::string_view::npos && host.substr(1, close - 1) == "::1";
    }
    host = host.substr(0, host.find(':'));
    return host == "localhost" || host == "127.0.0.1" || host.starts_with("127.");
}

}  // namespace

std::string SdkParameter::HttpsAddress(std::string_view value) {
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front())))
        value.remove_prefix(1);
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
        value.remove_suffix(1);
    if (value.empty())
        return {};
    if (StartsWithNoCase(value, "https://"))
        return "https://" + std::string(value.substr(8));
    if (StartsWithNoCase(value, "http://")) {
        const std::string_view rest = value.substr(7);
        // Our development services listen on loopback without TLS.
        if (IsLoopbackHost(rest))
            return "http://" + std::string(rest);
        return "https://" + std::string(rest);
    }
    return "https://" + std::string(value);
}

}  // namespace Tessora::Sdk
