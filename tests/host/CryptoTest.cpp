#include "host/crypto/Crypto.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/Log.h"

namespace host::crypto {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

std::string Text(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

std::vector<uint8_t> Sequence(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    }
    return bytes;
}

struct Base64Case {
    std::string plain;
    std::string encoded;
};

// Generated with: printf '<plain>' | base64   (and printf '\x00\xff\xfe\x01\x80' | base64)
const Base64Case kBase64Cases[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {std::string("\x00\xff\xfe\x01\x80", 5), "AP/+AYA="},
};

TEST(CryptoBase64, EncodesKnownVectors) {
    for (const auto& c : kBase64Cases) {
        EXPECT_EQ(Base64Encode(c.plain), c.encoded) << "plain: " << c.plain;
        EXPECT_EQ(Base64Encode(std::span<const uint8_t>(Bytes(c.plain))), c.encoded);
    }
}

TEST(CryptoBase64, DecodesKnownVectors) {
    for (const auto& c : kBase64Cases) {
        auto decoded = Base64Decode(c.encoded);
        ASSERT_TRUE(decoded.has_value()) << "encoded: " << c.encoded;
        EXPECT_EQ(Text(*decoded), c.plain) << "encoded: " << c.encoded;
    }
}

TEST(CryptoBase64, RoundTripsEveryLengthAndByteValue) {
    for (size_t size = 0; size <= 300; ++size) {
        const auto bytes = Sequence(size);
        const std::string encoded = Base64Encode(bytes);
        EXPECT_EQ(encoded.size(), (size + 2) / 3 * 4);
        auto decoded = Base64Decode(encoded);
        ASSERT_TRUE(decoded.has_value()) << "size " << size;
        EXPECT_EQ(*decoded, bytes) << "size " << size;
    }
}

TEST(CryptoBase64, RejectsAnythingButStrictStandardBase64) {
    const std::string kBad[] = {
        "Z",                          // not a multiple of 4
        "Zg",                         // padding left off
        "Zg=",                        // padding short
        "Zm9vY",                      // stray character
        "Zm9v\n",                     // trailing newline
        " Zm9v",                      // leading space
        "Zm9v ",                      // trailing space
        "Zm 9",                       // space inside
        "Zm9vYg==\n",                 // newline after padding
        "Zm-v",                       // URL-safe alphabet
        "Zm_v",                       // URL-safe alphabet
        "Zm9*",                       // not in any alphabet
        "=Zm9",                       // padding first
        "Zm=v",                       // padding in the middle
        "Zg==Zm9v",                   // padding before more data
        "Z===",                       // three padding characters
        "====",                       // padding only
        "Zh==",                       // non-zero bits after the last byte
        "Zm9=",                       // non-zero bits after the last byte
        std::string("Zm9v\0AAA", 8),  // embedded NUL
        "Zm9v\xc3\xa9"
        "AA",  // non-ASCII
        "not base64 at all, is it?",
    };
    for (const auto& text : kBad) {
        EXPECT_FALSE(Base64Decode(text).has_value()) << "accepted: " << text;
    }
}

constexpr std::string_view kKey = "0123456789abcdef";       // hex 30313233343536373839616263646566
constexpr std::string_view kOtherKey = "Sixteen byte key";  // hex 5369787465656e2062797465206b6579
// 16 bytes of UTF-8 but only 12 characters: the length rule counts bytes.
constexpr std::string_view kUtf8Key = "ключ12345678";  // hex d0bad0bbd18ed1873132333435363738

struct AesCase {
    std::string plain;
    std::string_view key;
    std::string cipherBase64;
};

// Generated with: printf '<plain>' | openssl enc -aes-128-ecb -K <hex of key> -nosalt | base64 -w0
const AesCase kAesCases[] = {
    {"", kKey, "N3Ii4GGpJMWRzZwn6hY+1A=="},
    {"hello", kKey, "Z0x+8454yr2c7JwSWCOmOQ=="},
    // A full block still gets a whole block of padding.
    {"exactly16bytes!!", kKey, "vySh1i6plfqwFBKXZlyeIjdyIuBhqSTFkc2cJ+oWPtQ="},
    {"Parklane level 7: 3 stars, 1200 coins", kKey,
     "Eyy6fg71AtyCea0uDqv+jZu9/mxLJ3sHJRKahVfkIXfE9khtHVevk/eTQhaRYwPl"},
    // printf '\x00\x01\x02\xff\xfe' | openssl enc ...
    {std::string("\x00\x01\x02\xff\xfe", 5), kKey, "WeF4NeoAiFDZVxKrlS3JnA=="},
    {"{\"coins\":250}", kOtherKey, "L0QaFL042l1nkzJlbkm/Sw=="},
    {"Привет, мир", kUtf8Key, "MN/0I5l0ga6QOzFWGI/VimEvQvJmD92sNHhnGhG3/9s="},
};

TEST(CryptoAes, EncryptsLikeOpensslCommandLine) {
    for (const auto& c : kAesCases) {
        auto cipher = AesEncryptBase64(c.plain, c.key);
        ASSERT_TRUE(cipher.has_value()) << "plain: " << c.plain;
        EXPECT_EQ(*cipher, c.cipherBase64) << "plain: " << c.plain;
    }
}

TEST(CryptoAes, DecryptsOpensslCommandLineOutput) {
    for (const auto& c : kAesCases) {
        auto plain = AesDecryptBase64(c.cipherBase64, c.key);
        ASSERT_TRUE(plain.has_value()) << "cipher: " << c.cipherBase64;
        EXPECT_EQ(*plain, c.plain);
    }
}

TEST(CryptoAes, ByteLevelCallsMatchTextCalls) {
    const auto& c = kAesCases[3];
    auto cipher = AesEncrypt(Bytes(c.plain), Bytes(c.key));
    ASSERT_TRUE(cipher.has_value());
    EXPECT_EQ(Base64Encode(*cipher), c.cipherBase64);
    auto plain = AesDecrypt(*cipher, Bytes(c.key));
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(Text(*plain), c.plain);
}

TEST(CryptoAes, RoundTripsAcrossBlockBoundaries) {
    for (size_t size = 0; size <= 49; ++size) {
        const auto plain = Sequence(size);
        auto cipher = AesEncrypt(plain, Bytes(kKey));
        ASSERT_TRUE(cipher.has_value());
        // PKCS7: always padded up to the next whole block.
        EXPECT_EQ(cipher->size(), (size / 16 + 1) * 16) << "size " << size;
        auto back = AesDecrypt(*cipher, Bytes(kKey));
        ASSERT_TRUE(back.has_value()) << "size " << size;
        EXPECT_EQ(*back, plain) << "size " << size;
    }
}

TEST(CryptoAes, RejectsKeysThatAreNotSixteenBytes) {
    const std::string kBadKeys[] = {
        "",
        "short",
        "0123456789abcde",                   // 15
        "0123456789abcdef0",                 // 17
        "0123456789abcdef0123456789abcdef",  // 32: an AES-256 key is still wrong here
        "ключ1234",                          // 8 characters, 12 bytes
        "ключключключключ",                  // 16 characters, 32 bytes
    };
    const std::string validCipher = "Z0x+8454yr2c7JwSWCOmOQ==";
    for (const auto& key : kBadKeys) {
        log::Capture capture;
        EXPECT_FALSE(AesEncryptBase64("hello", key).has_value()) << "key: " << key;
        EXPECT_FALSE(AesDecryptBase64(validCipher, key).has_value()) << "key: " << key;
        EXPECT_FALSE(AesEncrypt(Bytes("hello"), Bytes(key)).has_value()) << "key: " << key;
        EXPECT_EQ(capture.Count(log::Level::Error), 3u) << "key: " << key;
        // The key is secret and must not end up in the log.
        if (!key.empty()) {
            EXPECT_FALSE(capture.Contains(key)) << "key: " << key;
        }
    }
}

TEST(CryptoAes, RejectsBadCipherText) {
    struct Case {
        std::string cipher;
        std::string_view key;
        const char* why;
    };
    const Case kCases[] = {
        {"", kKey, "empty: not even the padding block"},
        {"not base64!", kKey, "not Base64"},
        {"Z0x+8454yr2c7JwSWCOmOQ==\n", kKey, "trailing newline"},
        {"Zm9v", kKey, "3 bytes: not a whole block"},
        {Base64Encode(std::string(17, 'x')), kKey, "17 bytes: not a whole block"},
        // The next three also fail in the openssl tool ("bad decrypt"), e.g.
        // echo <cipher> | base64 -d | openssl enc -d -aes-128-ecb -K <hex of key> -nosalt
        {"Z0x+8454yr2c7JwSWCOmOQ==", kOtherKey, "wrong key"},
        {"L0QaFL042l1nkzJlbkm/Sw==", kKey, "wrong key"},
        // First block of the "exactly16bytes!!" cipher: its last byte is '!', not padding.
        {"vySh1i6plfqwFBKXZlyeIg==", kKey, "truncated, bad padding"},
    };
    for (const auto& c : kCases) {
        EXPECT_FALSE(AesDecryptBase64(c.cipher, c.key).has_value()) << c.why;
    }
}

struct Md5Case {
    std::string text;
    std::string hex;
};

// Generated with: printf '<text>' | openssl md5
const Md5Case kMd5Cases[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"hello", "5d41402abc4b2a76b9719d911017c592"},
    {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
    {"Parklane", "4a38a121cdbf538e4204d9f1ee15ef6d"},
    {"Привет, мир", "464899b4b50fc966ad2753ca039e7378"},
};

TEST(CryptoMd5, MatchesOpensslCommandLine) {
    for (const auto& c : kMd5Cases) {
        EXPECT_EQ(Md5Hex(c.text), c.hex) << "text: " << c.text;
    }
}

TEST(CryptoMd5, HashesEmbeddedNulBytes) {
    // printf 'a\0b' | openssl md5
    EXPECT_EQ(Md5Hex(std::string("a\0b", 3)), "70350f6027bce3713f6b76473084309b");
}

}  // namespace
}  // namespace host::crypto
