#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// Writing systems the game's languages use, as far as fonts care.
enum class Script { Common, Latin, Cyrillic, Thai, Bengali };

// Digits, spaces and punctuation are Common: they join the text around them.
Script ScriptOf(char32_t c);
// ISO 15924 tag for shaping ("Latn", "Cyrl", "Thai", "Beng"); Latin for Common.
const char* ScriptTag(Script script);

// Invalid bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

// The Noto file of a family for a script: ("NotoSans", Thai, bold) gives
// "NotoSansThai-Bold.ttf". Latin, Cyrillic and Vietnamese share the family's
// main file. An empty family is "NotoSans".
std::string FontFileName(std::string_view family, Script script, bool bold);

// Where a font file is: <resources>/Fonts/<file>, which the build fills, else
// the system's Noto folder (fromSystem); none when neither has it.
struct FontLocation {
    std::filesystem::path path;
    bool fromSystem = false;
};
std::optional<FontLocation> FindFontFile(std::string_view file);

}  // namespace host
