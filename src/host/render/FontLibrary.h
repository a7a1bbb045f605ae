#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// Writing systems the game's languages use, as far as fonts care. Urdu is
// the Arabic script in Urdu's own (Nastaliq) style: ScriptOf never gives it;
// a text that WritesUrdu has its Arabic letters set that way.
enum class Script { Common, Latin, Cyrillic, Devanagari, Thai, Bengali, Arabic, Urdu };

// Digits, spaces and punctuation are Common: they join the text around them.
Script ScriptOf(char32_t c);
// Whether a text has letters only Urdu's alphabet uses (ٹ ڈ ڑ ں ھ ہ ے ...).
bool WritesUrdu(std::u32string_view text);
// ISO 15924 tag for shaping ("Latn", "Cyrl", "Deva", "Thai", "Beng", "Arab");
// Latin for Common.
const char* ScriptTag(Script script);
// Whether a script's text runs right to left.
bool IsRightToLeft(Script script);

// Invalid bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

// The Noto file of a family for a script: ("NotoSans", Thai, bold) gives
// "NotoSansThai-Bold.ttf". Latin, Cyrillic and Vietnamese share the family's
// main file; Urdu is "NotoNastaliqUrdu" in any family. An empty family is
// "NotoSans".
std::string FontFileName(std::string_view family, Script script, bool bold);
// Whether a font names a file ("Nectra/Fonts/Hindi/NotoSansDevanagari-Regular.ttf",
// a path in the resources) rather than a family ("NotoSans").
bool IsFontFile(std::string_view font);

// Where a font file is: <resources>/Fonts/<file>, which the build fills, else
// the installed fonts folder (fromSystem); none when neither has it.
struct FontLocation {
    std::filesystem::path path;
    bool fromSystem = false;
};
std::optional<FontLocation> FindFontFile(std::string_view file);
// Where a font named by its path is: <resources>/<path>, else a font of its
// file name as FindFontFile finds it.
std::optional<FontLocation> FindFontPath(std::string_view path);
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
