// The backend's answer cipher: Base64 text decrypted under the session key.
#include "FuzzTarget.h"
#include "sdk/backend/MetCodec.h"

namespace {
constexpr std::string_view kKey = "0123456789abcdef";
}

PARKLANE_FUZZ_TARGET(backend_decrypt) {
    using namespace Tessora::Platform::Met;
    const std::string_view text = fuzzing::Text(data, size);
    const auto plain = DecryptText(text, kKey);
    if (!plain)
        return 0;
    // What decrypts is UTF-8 and seals back to a text that opens to it.
    FUZZ_CHECK(IsUtf8(*plain));
    const auto again = EncryptText(*plain, kKey);
    FUZZ_CHECK(again && DecryptText(*again, kKey) == plain);
    return 0;
}
