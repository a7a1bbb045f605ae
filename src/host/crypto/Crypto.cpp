/*
 * Converts between bytes and strict Base64, encrypts and decrypts with AES-128 in ECB mode, and
 * computes MD5 digests as hex, using OpenSSL's EVP functions. The text forms of the AES calls wrap
 * the byte forms, which check sizes before handing over to one routine shared by both directions.
 * Failures are reported as nullopt, or as an empty string for MD5. Where an EVP call fails, the
 * thread's OpenSSL error queue is cleared, so later code does not find a stale entry.
 */
#include "host/crypto/Crypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>

#include "host/core/Log.h"

namespace host::crypto {
namespace {

// EVP_EncodeBlock/EVP_DecodeBlock take int lengths; work in pieces well under
// INT_MAX that keep whole 3-byte / 4-character groups together.
constexpr size_t kEncodeChunkBytes = 3 * (size_t{1} << 20);
constexpr size_t kDecodeChunkChars = 4 * (size_t{1} << 20);

constexpr int kAesBlockSize = 16;

// -1 for characters outside the standard alphabet (including '=').
constexpr std::array<int8_t, 256> MakeBase64Values() {
    std::array<int8_t, 256> values{};
    // Value-initialized entries would be 0, which is the valid value of 'A'.
    values.fill(-1);
    constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (size_t i = 0; i < kAlphabet.size(); ++i) {
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    }
    return values;
}
constexpr std::array<int8_t, 256> kBase64Values = MakeBase64Values();

int Base64Value(char c) {
    // Plain char may be signed, so without the cast a byte above 127 would index before the table.
    return kBase64Values[static_cast<unsigned char>(c)];
}

// EVP_DecodeBlock is lenient (it skips surrounding whitespace and accepts
// padding anywhere in the last group), so the text is checked here first.
bool IsStrictBase64(std::string_view text) {
    // Empty text passes this and every later test, so it counts as valid Base64 for zero bytes.
    if (text.size() % 4 != 0) {
        return false;
    }
    size_t padding = 0;
    if (text.ends_with("==")) {
        padding = 2;
    } else if (text.ends_with('=')) {
        padding = 1;
    }
    const size_t dataChars = text.size() - padding;
    for (size_t i = 0; i < dataChars; ++i) {
        // Since '=' maps to -1, padding anywhere but at the very end is rejected here too.
        if (Base64Value(text[i]) < 0) {
            return false;
        }
    }
    // The bits past the last whole byte must be zero, otherwise two different
    // texts would decode to the same bytes.
    if (padding == 2 && (Base64Value(text[dataChars - 1]) & 0x0F) != 0) {
        // Two characters carry 12 bits for one byte, leaving 4 spare: in "QQ==" the last Q is 16
        // and 16 & 15 is 0, while "QR==" ends in 17, leaves 1 and is refused.
        return false;
    }
    // Three characters carry 18 bits for two bytes, leaving 2 spare: "QUI=" passes (8 & 3 is 0),
    // "QUJ=" does not (9 & 3 is 1).
    if (padding == 1 && (Base64Value(text[dataChars - 1]) & 0x03) != 0) {
        return false;
    }
    return true;
}

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// Must come before RunAes, which passes EVP only the key's pointer; EVP reads 16 bytes from it
// whatever the span's size.
bool CheckKey(size_t keySize) {
    if (keySize != kAesKeySize) {
        // Only the length is logged; the key itself stays out of log files.
        log::Error("AES-128 needs a {}-byte key, got {} bytes", kAesKeySize, keySize);
        return false;
    }
    return true;
}

std::optional<std::vector<uint8_t>> RunAes(std::span<const uint8_t> input,
                                           std::span<const uint8_t> key, bool encrypt) {
    // Lengths go to EVP as int, and the output may be one block longer than the input, so the
    // limit leaves room for that block.
    if (input.size() > static_cast<size_t>(INT_MAX - kAesBlockSize)) {
        log::Error("AES input of {} bytes is too large", input.size());
        return std::nullopt;
    }
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) {
        log::Error("AES: could not allocate a cipher context");
        return std::nullopt;
    }
    // PKCS7 padding is EVP's default for block modes, so it is not set here.
    if (EVP_CipherInit_ex(context.get(), EVP_aes_128_ecb(), nullptr, key.data(), nullptr,
                          encrypt ? 1 : 0) != 1) {
        log::Error("AES: cipher set-up failed");
        ERR_clear_error();
        return std::nullopt;
    }
    // Padding adds 1 to 16 bytes: 20 bytes of plain text become 32, and 16 also become 32.
    std::vector<uint8_t> output(input.size() + kAesBlockSize);
    int written = 0;
    if (EVP_CipherUpdate(context.get(), output.data(), &written, input.data(),
                         static_cast<int>(input.size())) != 1) {
        log::Error("AES: {} failed", encrypt ? "encryption" : "decryption");
        ERR_clear_error();
        return std::nullopt;
    }
    int finalWritten = 0;
    if (EVP_CipherFinal_ex(context.get(), output.data() + written, &finalWritten) != 1) {
        // On decryption this is the padding check; a wrong key lands here too.
        log::Warning("AES: {} failed at the final block (bad padding or wrong key)",
                     encrypt ? "encryption" : "decryption");
        ERR_clear_error();
        return std::nullopt;
    }
    // For 20 bytes encrypted, the update writes 16 and the final call 16 more, so the 36-byte
    // buffer shrinks to 32.
    output.resize(static_cast<size_t>(written) + static_cast<size_t>(finalWritten));
    return output;
}

// Reinterprets without copying, so the span is valid only as long as the text it views.
std::span<const uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::string Base64Encode(std::span<const uint8_t> data) {
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters, and 0 bytes give 0.
    const size_t encodedSize = (data.size() + 2) / 3 * 4;
    // One extra byte for the terminator EVP_EncodeBlock always writes.
    std::string encoded(encodedSize + 1, '\0');
    auto* out = reinterpret_cast<unsigned char*>(encoded.data());
    for (size_t offset = 0; offset < data.size(); offset += kEncodeChunkBytes) {
        const size_t chunk = std::min(kEncodeChunkBytes, data.size() - offset);
        // The returned length leaves out the terminator, so the next chunk overwrites it; the last
        // one is cut off by the resize below. Only the last chunk can be padded, as the others are
        // multiples of 3 bytes.
        out += EVP_EncodeBlock(out, data.data() + offset, static_cast<int>(chunk));
    }
    encoded.resize(encodedSize);
    return encoded;
}

std::string Base64Encode(std::string_view text) {
    return Base64Encode(AsBytes(text));
}

// Empty text yields an empty vector rather than nullopt, so callers must test the optional and not
// the size. Invalid text is refused without logging.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
    if (!IsStrictBase64(text)) {
        return std::nullopt;
    }
    std::vector<uint8_t> decoded(text.size() / 4 * 3);
    uint8_t* out = decoded.data();
    for (size_t offset = 0; offset < text.size(); offset += kDecodeChunkChars) {
        const size_t chunk = std::min(kDecodeChunkChars, text.size() - offset);
        const int written =
            EVP_DecodeBlock(out, reinterpret_cast<const unsigned char*>(text.data() + offset),
                            static_cast<int>(chunk));
        if (written < 0) {
            ERR_clear_error();
            return std::nullopt;
        }
        // Each 4 characters advance this by 3 bytes, padding included, which keeps it in step with
        // the buffer size.
        out += written;
    }
    // EVP_DecodeBlock counts the padding as zero bytes; drop them.
    size_t padding = 0;
    if (text.ends_with("==")) {
        padding = 2;
    } else if (text.ends_with('=')) {
        padding = 1;
    }
    // "QQ==" decodes to 3 bytes, of which 2 are padding, leaving 1.
    decoded.resize(decoded.size() - padding);
    return decoded;
}

std::optional<std::vector<uint8_t>> AesEncrypt(std::span<const uint8_t> plain,
                                               std::span<const uint8_t> key) {
    if (!CheckKey(key.size())) {
        return std::nullopt;
    }
    return RunAes(plain, key, true);
}

std::optional<std::vector<uint8_t>> AesDecrypt(std::span<const uint8_t> cipher,
                                               std::span<const uint8_t> key) {
    if (!CheckKey(key.size())) {
        return std::nullopt;
    }
    // PKCS7 always adds at least one byte, so valid cipher text is one or more
    // whole blocks.
    if (cipher.empty() || cipher.size() % kAesBlockSize != 0) {
        log::Warning("AES: cipher text of {} bytes is not a whole number of blocks", cipher.size());
        return std::nullopt;
    }
    return RunAes(cipher, key, false);
}

std::optional<std::string> AesEncryptBase64(std::string_view plain, std::string_view key) {
    auto cipher = AesEncrypt(AsBytes(plain), AsBytes(key));
    if (!cipher) {
        return std::nullopt;
    }
    return Base64Encode(*cipher);
}

std::optional<std::string> AesDecryptBase64(std::string_view base64Cipher, std::string_view key) {
    // Checked before decoding, so a key of the wrong size is reported as such even when the Base64
    // is also invalid.
    if (!CheckKey(key.size())) {
        return std::nullopt;
    }
    auto cipher = Base64Decode(base64Cipher);
    if (!cipher) {
        log::Warning("AES: cipher text is not valid Base64");
        return std::nullopt;
    }
    auto plain = AesDecrypt(*cipher, AsBytes(key));
    if (!plain) {
        return std::nullopt;
    }
    // Built from the iterator range, so zero bytes in the plain text are kept.
    return std::string(plain->begin(), plain->end());
}

// Gives 32 lowercase hex characters for the 16-byte digest, even for empty text, so an empty
// result can only mean failure.
std::string Md5Hex(std::string_view text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int digestSize = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &digestSize, EVP_md5(), nullptr) != 1) {
        log::Error("MD5 is not available from libcrypto");
        ERR_clear_error();
        return {};
    }
    constexpr std::string_view kHex = "0123456789abcdef";
    std::string hex;
    hex.reserve(digestSize * 2);
    for (unsigned int i = 0; i < digestSize; ++i) {
        // High half first, one character for each half, so leading zeros stay: 0x0A becomes "0a".
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0x0F]);
    }
    return hex;
}

}  // namespace host::crypto
