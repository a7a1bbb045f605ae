/*
 * Wraps the host's AES and MD5 calls. Encrypt returns the host's Base64 as it comes, while Decrypt
 * first passes its input through NormalizedBase64 and gives up if that fails.
 */
#include "framework/data/AesText.h"

#include "host/crypto/Crypto.h"

namespace Tessora::Data {

namespace {

bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::optional<std::string> AesText::Encrypt(std::string_view plain, std::string_view key) {
    if (plain.empty())
        return std::string();
    return host::crypto::AesEncryptBase64(plain, key);
}

std::optional<std::string> AesText::NormalizedBase64(std::string_view text) {
    std::string compact;
    compact.reserve(text.size() + 2);
    for (char c : text) {
        if (!IsAsciiSpace(c))
            compact.push_back(c);
    }
    // Base64 comes in groups of four: "QUI" becomes "QUI=", "QQ" becomes "QQ==", and 5 characters
    // leave a remainder of 1 and are refused.
    switch (compact.size() % 4) {
        case 0:
            break;
        case 2:
            compact += "==";
            break;
        case 3:
            compact += '=';
            break;
        default:
            return std::nullopt;
    }
    return compact;
}

std::optional<std::string> AesText::Decrypt(std::string_view base64, std::string_view key) {
    if (base64.empty())
        return std::string();
    const auto normalized = NormalizedBase64(base64);
    // Text of nothing but whitespace ends up here, unlike truly empty text, which decrypts to an
    // empty string.
    if (!normalized || normalized->empty())
        return std::nullopt;
    return host::crypto::AesDecryptBase64(*normalized, key);
}

std::string AesText::Md5(std::string_view text) {
    return host::crypto::Md5Hex(text);
}

}  // namespace Tessora::Data
