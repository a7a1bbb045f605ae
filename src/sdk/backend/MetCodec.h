#pragma once

#include <optional>
#include <string>
#include <string_view>

// The backend's cipher and signature: AES-128-ECB-PKCS7 under the UTF-8 bytes
// of a 16-character key text, carried as standard Base64, and a lower-case
// hexadecimal MD5 over a canonical string. The server that already answers
// other clients reads exactly these bytes.
namespace Tessora::Platform::Met {

// Base64 of the cipher text of `plain`; an empty text stays empty. None when
// the key is not 16 bytes.
std::optional<std::string> EncryptText(std::string_view plain, std::string_view aesKey);

// The plain text of a Base64 cipher text; an empty text stays empty. None for
// text that is not strict Base64, not whole blocks, badly padded (what a wrong
// key gives) or not UTF-8 once decrypted.
std::optional<std::string> DecryptText(std::string_view cipher, std::string_view aesKey);

// The "Sign" header value for a canonical string.
std::string SignOf(std::string_view canonical);

// True when `text` is well-formed UTF-8.
bool IsUtf8(std::string_view text);

}  // namespace Tessora::Platform::Met
