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
// the installed fonts folder (fromSystem); none when neither has it.
struct FontLocation {
    std::filesystem::path path;
    bool fromSystem = false;
};
std::optional<FontLocation> FindFontFile(std::string_view file);
// The installed copy alone: what stands in for a damaged one in the resources.
std::optional<FontLocation> FindInstalledFontFile(std::string_view file);

// Why a font file cannot be used, read from its header without opening it as
// a font: "" when it looks whole, else the reason (not a font, or cut short
// before the end of one of its tables). A file can open as a font and still be
// cut short, its glyphs then failing one by one.
std::string FontFileProblem(const std::filesystem::path& file);

// The installed fonts folder: the system's Noto folder unless set otherwise
// (an empty path: none). Tests point it at a folder of their own.
const std::filesystem::path& InstalledFontFolder();
void SetInstalledFontFolder(std::filesystem::path folder);

}  // namespace host
