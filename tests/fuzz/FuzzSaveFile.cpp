// Save files: the bytes at a record's path, read by DataBase::Load. The
// first byte says whether the rest is the file as stored, or a plain text
// sealed under the save key first (so the fuzzer reaches the JSON reader).
#include "FuzzTarget.h"
#include "framework/core/Nectra.h"
#include "framework/data/AesText.h"
#include "framework/data/DataSettings.h"
#include "sdk/backend/MetData.h"

PARKLANE_FUZZ_TARGET(save_file) {
    using Tessora::Data::AesText;
    using Tessora::Platform::Met::MetData;
    if (size == 0)
        return 0;
    fuzzing::DataDir();
    const auto& settings = Tessora::Nectra::GetSettingsOf<Tessora::Data::DataSettings>();
    const std::string_view rest = fuzzing::Text(data + 1, size - 1);
    std::string file(rest);
    if (data[0] & 1) {
        auto sealed = AesText::Encrypt(rest, settings.aesCryptKey);
        FUZZ_CHECK(sealed.has_value());
        file = std::move(*sealed);
    }
    MetData record;
    fuzzing::WriteFile(record.GetFilePath(), file);
    record.Load();
    // Whatever was kept is saved as a text that reads back the same.
    const auto plain = AesText::Decrypt(record.SerializedText(), settings.aesCryptKey);
    FUZZ_CHECK(plain.has_value());
    MetData again;
    again.FromJson(nlohmann::json::parse(*plain));
    FUZZ_CHECK(again.ToJson() == record.ToJson());
    return 0;
}
