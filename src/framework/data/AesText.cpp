#include "framework/data/AesText.h"

#include "host/crypto/Crypto.h"

namespace Tessora::Data {

std::string AesText::Encrypt(std::string_view plain, std::string_view key) {
    if (plain.empty())
        return {};
    return host::crypto::AesEncryptBase64(plain, key).value_or(std::string());
}

std::optional<std::string> AesText::Decrypt(std::string_view base64, std::string_view key) {
    if (base64.empty())
        return std::string();
    return host::crypto::AesDecryptBase64(base64, key);
}

std::string AesText::Md5(std::string_view text) {
    return host::crypto::Md5Hex(text);
}

}  // namespace Tessora::Data
