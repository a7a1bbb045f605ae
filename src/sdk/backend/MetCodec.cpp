/*
 * Puts the backend's checks around the host crypto calls and tests text for UTF-8. Both cipher
 * functions look at the key size first, so a bad key gives none even for empty text, and call the
 * library only for text that is not empty.
 */
#include "sdk/backend/MetCodec.h"

#include <cstdint>

#include "host/crypto/Crypto.h"

namespace Tessora::Platform::Met {

std::optional<std::string> EncryptText(std::string_view plain, std::string_view aesKey) {
    if (aesKey.size() != host::crypto::kAesKeySize)
        return std::nullopt;
    if (plain.empty())
        return std::string();
    return host::crypto::AesEncryptBase64(plain, aesKey);
}

std::optional<std::string> DecryptText(std::string_view cipher, std::string_view aesKey) {
    if (aesKey.size() != host::crypto::kAesKeySize)
        return std::nullopt;
    if (cipher.empty())
        return std::string();
    auto plain = host::crypto::AesDecryptBase64(cipher, aesKey);
    // A wrong key can by chance leave valid padding, so the UTF-8 test is a second filter.
    if (!plain || !IsUtf8(*plain))
        return std::nullopt;
    return plain;
}

std::string SignOf(std::string_view canonical) {
    return host::crypto::Md5Hex(canonical);
}

bool IsUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<uint8_t>(text[i]);
        size_t extra = 0;
        uint32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        // i + extra is the index of the sequence's last byte: a 3-byte sequence starting at index
        // 4 needs a size of at least 7.
        if (i + extra >= text.size())
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point.
        static constexpr uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        // For example, C0 AF decodes to 0x2F, below the two-byte minimum of 0x80, and is refused.
        if (code < kMinimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace Tessora::Platform::Met
