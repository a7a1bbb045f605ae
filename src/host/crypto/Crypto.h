#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Small wrappers over OpenSSL's libcrypto for what the game needs: Base64 for
// text transport, AES-128-ECB for the save/backend payload format the server
// expects, and MD5 for request signatures. None of these throw; failures come
// back as std::nullopt (or an empty string for Md5Hex) and are logged.
namespace host::crypto {

// Standard alphabet with '=' padding, no line breaks.
std::string Base64Encode(std::span<const uint8_t> data);
std::string Base64Encode(std::string_view text);

// Strict decoding: length a multiple of 4, standard alphabet only, '=' only as
// the final one or two characters, unused bits of the last group zero. Anything
// else (whitespace, URL-safe alphabet, garbage) gives std::nullopt.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

// AES-128-ECB with PKCS7 padding. The key must be exactly 16 bytes; any other
// length is an error rather than being padded or cut, so a wrong key shows up
// at once instead of as unreadable data later.
inline constexpr size_t kAesKeySize = 16;

std::optional<std::vector<uint8_t>> AesEncrypt(std::span<const uint8_t> plain,
                                               std::span<const uint8_t> key);
// std::nullopt for a wrong key length, a cipher text that is not a whole number
// of blocks, or bad padding (which is also what a wrong key usually produces).
std::optional<std::vector<uint8_t>> AesDecrypt(std::span<const uint8_t> cipher,
                                               std::span<const uint8_t> key);

// Text versions: the key's UTF-8 bytes are the raw key (16 bytes, not 16
// characters), and the cipher text travels as Base64.
std::optional<std::string> AesEncryptBase64(std::string_view plain, std::string_view key);
std::optional<std::string> AesDecryptBase64(std::string_view base64Cipher, std::string_view key);

// Lower-case hex MD5 digest (32 characters). Empty only if libcrypto cannot
// provide MD5 at all (e.g. a FIPS-only configuration).
std::string Md5Hex(std::string_view text);

}  // namespace host::crypto
