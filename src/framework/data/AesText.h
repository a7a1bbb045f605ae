#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Tessora::Data {

// Text forms of the save-file cipher: AES-128-ECB-PKCS7 under the key text's
// UTF-8 bytes, carried as Base64. Empty input gives "" both ways.
struct AesText {
    // nullopt when the text cannot be sealed (a key that is not 16 bytes);
    // a save must then fail rather than write something unreadable.
    static std::optional<std::string> Encrypt(std::string_view plain, std::string_view key);
    // nullopt when the text is not a cipher text under that key. ASCII
    // whitespace anywhere (a trailing newline, CRLF, wrapped lines) is ignored
    // and missing '=' padding is accepted, as other writers and editors
    // produce both; anything else that is not Base64 stays unreadable.
    static std::optional<std::string> Decrypt(std::string_view base64, std::string_view key);
    // Lower-case hex MD5 of the text's bytes.
    static std::string Md5(std::string_view text);

    // The Base64 text with ASCII whitespace removed and the '=' padding
    // restored; nullopt when no padding can make it whole (one character over
    // a group of four).
    static std::optional<std::string> NormalizedBase64(std::string_view text);
};

}  // namespace Tessora::Data
