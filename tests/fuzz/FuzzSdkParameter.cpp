// The SDK parameter file. The first byte says whether the rest is the file
// as stored, or a plain text that is sealed under the build's key first (so
// the fuzzer reaches the JSON reader behind the cipher).
#include "FuzzTarget.h"
#include "host/crypto/Crypto.h"
#include "sdk/tracking/SdkParameter.h"

PARKLANE_FUZZ_TARGET(sdk_parameter) {
    using Tessora::Sdk::SdkParameter;
    if (size == 0)
        return 0;
    const std::string_view rest = fuzzing::Text(data + 1, size - 1);
    std::string file(rest);
    if (data[0] & 1) {
        auto sealed = host::crypto::AesEncryptBase64(rest, SdkParameter::BuildKey());
        FUZZ_CHECK(sealed.has_value());
        file = std::move(*sealed);
    }
    std::string why;
    const auto root = SdkParameter::Decode(file, SdkParameter::BuildKey(), &why);
    if (!root) {
        FUZZ_CHECK(!why.empty());
        return 0;
    }
    // What the game reads from it.
    for (const auto name : {SdkParameter::APP_ID, SdkParameter::PAY_URL, SdkParameter::AES_KEY})
        (void)SdkParameter::HttpsAddress(SdkParameter::Lookup(*root, name));
    (void)SdkParameter::ParseInteger(SdkParameter::Lookup(*root, SdkParameter::APP_ID));
    return 0;
}
