#include <gtest/gtest.h>

#include <string>

#include "SampleDevice.h"
#include "host/crypto/Crypto.h"
#include "sdk/backend/MetCodec.h"
#include "sdk/backend/MetRecords.h"
#include "sdk/backend/MetSettings.h"

namespace {

using namespace Tessora::Platform::Met;

constexpr const char* kSignKey = MetSettings::kDefaultSignKey;
constexpr const char* kAesKey = MetSettings::kDefaultAesKey;

ReqPerLogin SampleLogin() {
    return {"38400000-8cf0-11bd-b23e-10b96e40000d", "9774d56d682e549c", 620, "9774d56d682e549c",
            "1.0.3"};
}

// Expected values below were worked out outside this code:
//   python3 -c 'import hashlib; print(hashlib.md5(b"<canonical>").hexdigest())'
//   printf '%s' '<json>' | openssl enc -aes-128-ecb -K $(printf 5e71d0c4b83f962a | xxd -p) | base64
//   -w0 python3 -c 'import base64; print(base64.b64encode(b"<json>").decode())'

TEST(MetCodec, LoginCanonicalStringRunsAdidIntoAndroidId) {
    const std::string canonical = CanonicalString(SampleLogin(), kSignKey);
    EXPECT_EQ(canonical,
              "adid=38400000-8cf0-11bd-b23e-10b96e40000dandroid_id=9774d56d682e549c&app_id=620"
              "&cid=9774d56d682e549c&version=1.0.3&key=Wq7nTr2kXb9LmHv4");
    EXPECT_EQ(SignOf(canonical), "eec997a2423d06bd892155bcba0c0b13");
}

TEST(MetCodec, LoginCanonicalStringWithoutAdidStartsAtAndroidId) {
    ReqPerLogin login = SampleLogin();
    login.adid.clear();
    const std::string canonical = CanonicalString(login, kSignKey);
    EXPECT_EQ(canonical,
              "android_id=9774d56d682e549c&app_id=620&cid=9774d56d682e549c&version=1.0.3"
              "&key=Wq7nTr2kXb9LmHv4");
    EXPECT_EQ(SignOf(canonical), "6f7c63d2603a19bc127d6683b64d77f0");
}

TEST(MetCodec, LoginCanonicalStringLeavesOutEmptyPairs) {
    ReqPerLogin login{"", "", 7, "c", ""};
    EXPECT_EQ(CanonicalString(login, kSignKey), "&app_id=7&cid=c&key=Wq7nTr2kXb9LmHv4");
}

TEST(MetCodec, DownloadResourceCanonicalString) {
    ReqDownloadResource ask;
    ask.adid = "38400000-8cf0-11bd-b23e-10b96e40000d";
    ask.app_id = 620;
    ask.bundle = "com.parklane.game";
    ask.version = "1.0.3";
    const std::string canonical = CanonicalString(ask, kSignKey);
    EXPECT_EQ(canonical,
              "adid=38400000-8cf0-11bd-b23e-10b96e40000d&app_id=620&appflyer_id=668355"
              "&bundle=com.parklane.game&channel=Test&version=1.0.3&key=Wq7nTr2kXb9LmHv4");
    EXPECT_EQ(SignOf(canonical), "b731eef8b0eda21816b2838ad98d4dc0");
    ask.adid.clear();
    ask.channel.clear();
    EXPECT_EQ(CanonicalString(ask, kSignKey),
              "&app_id=620&appflyer_id=668355&bundle=com.parklane.game&version=1.0.3"
              "&key=Wq7nTr2kXb9LmHv4");
}

TEST(MetCodec, LoginBodyIsTheOrderedJsonSealedWithTheAesKey) {
    const std::string json = JsonText(ToJson(SampleLogin()));
    EXPECT_EQ(json,
              R"({"adid":"38400000-8cf0-11bd-b23e-10b96e40000d","android_id":"9774d56d682e549c",)"
              R"("app_id":620,"cid":"9774d56d682e549c","version":"1.0.3"})");
    EXPECT_EQ(EncryptText(json, kAesKey).value_or(""),
              "NNI+IC3XuVJxdX+y5Cg7GCCA1tNfBvXYqTBl5yUeIn840hHqViR+/5Ypy/1dVSYGoOMqFI4PzibNvhicfiZ"
              "aL0MOfJf6PDBtQQ1FupOha2ETtkuzrrWYx9hjE/+a5Wd/UqsK9YZDA2N2S3+T9MXPW8C6vrKQBeNqOmaeyFo"
              "dkjV+K+C2yZjL+FGVwx213TQO");
}

TEST(MetCodec, ConfigurationQueryIsSealedWithTheAesKey) {
    EXPECT_EQ(EncryptText("app_id=620&version=1.0.3&cid=9774d56d682e549c", kAesKey).value_or(""),
              "ISH+CC7Qp6SRFBekoxUDlzbBY59HgEd/Ok4nrA63k30ygSG4XTd94VNEXZ9wlfNh");
}

TEST(MetCodec, AppParamsIsBase64OfTheDeviceDescriptionInFieldOrder) {
    const AutoInfo info = met_test::SampleDevice();
    EXPECT_EQ(
        AppParamsOf(info),
        "eyJhcHBfaWQiOiI2MjAiLCJ2ZXJzaW9uIjoiMS4wLjMiLCJidW5kbGUiOiJjb20ucGFya2xhbmUuZ2FtZSIsInVp"
        "ZCI6Ijk3NzRkNTZkNjgyZTU0OWMiLCJkZXZpY2VfaWQiOiI5Nzc0ZDU2ZDY4MmU1NDljIiwib3MiOiJMaW51eCIs"
        "Im9zdiI6IjYuMSIsIm1vZGVsIjoiRGVza3RvcCIsImNvbnR5cGUiOiJXSUZJIiwiZ3BzX2lkIjoiYWRqLTEiLCJp"
        "ZGZhIjoiIiwiaWRmdiI6IiIsImRldmljZV90aW1lIjoiMTIvMzAvMjAyNiIsInRpbWVfem9uZSI6IjgiLCJsb2Nh"
        "bGUiOiJFbmdsaXNoIiwibWNjIjoiIiwiYWRqdXN0X2lkIjoiYWJjMTIzIiwiYXBwZmx5ZXJfaWQiOiIiLCJuZXR3"
        "b3JrX25hbWUiOiJPcmdhbmljIiwic2ltdWxhdG9yIjoiIiwidnBuIjoiIiwicmVmZXJyZXIiOiIiLCJjb3VudHJ5"
        "X2NvZGUiOiJCUiJ9");
}

TEST(MetCodec, EmptyTextStaysEmptyBothWays) {
    EXPECT_EQ(EncryptText("", kAesKey), std::string());
    EXPECT_EQ(DecryptText("", kAesKey), std::string());
}

TEST(MetCodec, RoundTripKeepsUtf8Text) {
    const std::string text = R"({"msg":"已经确认","country_code":"BR"})";
    const auto sealed = EncryptText(text, kAesKey);
    ASSERT_TRUE(sealed);
    EXPECT_EQ(DecryptText(*sealed, kAesKey), text);
}

TEST(MetCodec, UndecryptableAnswersGiveNone) {
    const std::string good = EncryptText(R"({"code":200})", kAesKey).value();
    struct Case {
        const char* name;
        std::string cipher;
        std::string key;
    };
    const Case cases[] = {
        {"wrong key", good, "0123456789abcdef"},
        {"key of 15 bytes", good, "5e71d0c4b83f962"},
        {"truncated Base64", good.substr(0, good.size() - 3), kAesKey},
        {"Base64 of a part block", host::crypto::Base64Encode(std::string("0123456789")), kAesKey},
        {"plain JSON", R"({"code":200})", kAesKey},
        {"URL-safe alphabet",
         [&] {
             std::string s = good;
             for (char& c : s)
                 c = c == '+' ? '-' : c == '/' ? '_' : c;
             return s;
         }(),
         kAesKey},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(DecryptText(c.cipher, c.key)) << c.name;
    // Valid padding over bytes that are not UTF-8 is no answer text either.
    const std::vector<uint8_t> notUtf8{0xff, 0xfe, 0x41};
    const std::vector<uint8_t> key(kAesKey, kAesKey + 16);
    const auto cipher = host::crypto::AesEncrypt(notUtf8, key).value();
    EXPECT_FALSE(DecryptText(host::crypto::Base64Encode(cipher), kAesKey));
}

TEST(MetCodec, Utf8Check) {
    EXPECT_TRUE(IsUtf8("plain ascii"));
    EXPECT_TRUE(IsUtf8("永远无法改变"));
    EXPECT_FALSE(IsUtf8("\xc0\xaf"));          // overlong '/'
    EXPECT_FALSE(IsUtf8("\xed\xa0\x80"));      // a surrogate
    EXPECT_FALSE(IsUtf8("\xe6\xb0"));          // cut short
    EXPECT_FALSE(IsUtf8("\xf4\x90\x80\x80"));  // past U+10FFFF
}

}  // namespace
