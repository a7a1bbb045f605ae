#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Tessora::Data {

// Text forms of the save-file cipher: AES-128-ECB-PKCS7 under the key text's
// UTF-8 bytes, carried as Base64. Empty input gives "" both ways.
struct AesText {
    static std::string Encrypt(std::string_view plain, std::string_view key);
    // nullopt when the text is not a cipher text under that key.
    static std::optional<std::string> Decrypt(std::string_view base64, std::string_view key);
    // Lower-case hex MD5 of the text's bytes.
    static std::string Md5(std::string_view text);
};

}  // namespace Tessora::Data
