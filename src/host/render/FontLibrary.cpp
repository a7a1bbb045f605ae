/*
 * Works out which font file a piece of text needs and where that file is. Characters are sorted
 * into scripts, and a family, script and weight become a file name. The name is then looked up
 * among the packaged fonts first and in an installed folder second. That folder is the one piece
 * of shared state: a process-wide path, changed without a lock, so it is best set before lookups
 * run on other threads. UTF-8 conversion and a check for truncated font files stand beside this
 * and depend on none of it.
 */
#include "host/render/FontLibrary.h"

#include <cstdint>
#include <fstream>
#include <system_error>

#include "host/device/Paths.h"

namespace host {

namespace {
constexpr std::string_view kDefaultFamily = "NotoSans";
// The installed folder until SetInstalledFontFolder replaces it.
constexpr std::string_view kSystemNoto = "/usr/share/fonts/truetype/noto";
}  // namespace

// Never returns Urdu, whose letters lie in the Arabic ranges; WritesUrdu decides that from a whole
// text. Digits, spaces, ASCII punctuation and scripts without a range here come out as Common.
Script ScriptOf(char32_t c) {
    if ((c >= 0x0900 && c <= 0x097F) || (c >= 0xA8E0 && c <= 0xA8FF))
        return Script::Devanagari;
    if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
        (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
        (c >= 0xFE70 && c <= 0xFEFE))
        return Script::Arabic;
    if (c >= 0x0E00 && c <= 0x0E7F)
        return Script::Thai;
    if (c >= 0x0980 && c <= 0x09FF)
        return Script::Bengali;
    if ((c >= 0x0400 && c <= 0x052F) || (c >= 0x1C80 && c <= 0x1C8F) ||
        (c >= 0x2DE0 && c <= 0x2DFF) || (c >= 0xA640 && c <= 0xA69F))
        return Script::Cyrillic;
    // The multiplication and division signs, 0xD7 and 0xF7, sit among the accented letters and are
    // left out. Combining accents from 0x0300 count as Latin.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
        (c >= 0x00C0 && c <= 0x024F && c != 0xD7 && c != 0xF7) || (c >= 0x1E00 && c <= 0x1EFF) ||
        (c >= 0x0300 && c <= 0x036F))
        return Script::Latin;
    return Script::Common;
}

bool WritesUrdu(std::u32string_view text) {
    // ٹ ڈ ڑ ں ھ ہ ۂ ۃ ے ۓ ۔: letters (and the full stop) of Urdu's alphabet
    // that Arabic and Persian do not write.
    constexpr std::u32string_view kUrduOnly =
        U"\u0679\u0688\u0691\u06BA\u06BE\u06C1\u06C2\u06C3\u06D2\u06D3\u06D4";
    // One such letter is enough. Urdu text that happens to contain none gives false.
    return text.find_first_of(kUrduOnly) != std::u32string_view::npos;
}

bool IsRightToLeft(Script script) {
    return script == Script::Arabic || script == Script::Urdu;
}

const char* ScriptTag(Script script) {
    switch (script) {
        case Script::Cyrillic:
            return "Cyrl";
        case Script::Devanagari:
            return "Deva";
        case Script::Arabic:
        // Urdu is set apart for its font; its characters are still Arabic script, so the tag is
        // the same.
        case Script::Urdu:
            return "Arab";
        case Script::Thai:
            return "Thai";
        case Script::Bengali:
            return "Beng";
        case Script::Latin:
        case Script::Common:
            break;
    }
    return "Latn";
}

// Never fails: a byte that starts no complete sequence becomes U+FFFD and decoding goes on with
// the next byte.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    // Each code point uses at least one byte, so the byte count is enough room.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte give the length; 0 marks a continuation byte or a value
        // that cannot start a sequence.
        int length = b0 < 0x80           ? 1
                     : (b0 >> 5) == 0x6  ? 2
                     : (b0 >> 4) == 0xE  ? 3
                     : (b0 >> 3) == 0x1E ? 4
                                         : 0;
        // The length test also keeps the loop below inside the text: E2 82 at the very end gives
        // two U+FFFD.
        if (length == 0 || i + static_cast<size_t>(length) > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the payload bits of the first byte; each further byte adds six. For C3 A9 that is
        // 3, then 3 * 64 + 41 = 233, U+00E9.
        char32_t c = length == 1   ? b0
                     : length == 2 ? (b0 & 0x1F)
                     : length == 3 ? (b0 & 0x0F)
                                   : (b0 & 0x07);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((b & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (b & 0x3F);
        }
        if (!valid) {
            out.push_back(0xFFFD);
            // Skips only the first byte, so good characters after it survive: E2 41 42 decodes to
            // U+FFFD, 'A', 'B'.
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(length);
    }
    return out;
}

// The limits are what 7, 11 and 16 payload bits can hold. U+20AC needs three bytes and becomes E2
// 82 AC.
std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Builds a name without checking that the file exists. An empty family with Thai and bold gives
// NotoSansThai-Bold.ttf.
std::string FontFileName(std::string_view family, Script script, bool bold) {
    std::string name(family.empty() ? kDefaultFamily : family);
    switch (script) {
        case Script::Devanagari:
            name += "Devanagari";
            break;
        case Script::Thai:
            name += "Thai";
            break;
        case Script::Bengali:
            name += "Bengali";
            break;
        case Script::Arabic:
            name += "Arabic";
            break;
        case Script::Urdu:
            // Assigns instead of appending, so the requested family is ignored for Urdu.
            name = "NotoNastaliqUrdu";
            break;
        // These three share the family's plain file, with no script in its name.
        case Script::Common:
        case Script::Latin:
        case Script::Cyrillic:
            break;
    }
    return name + (bold ? "-Bold.ttf" : "-Regular.ttf");
}

bool IsFontFile(std::string_view font) {
    auto endsWith = [font](std::string_view end) {
        // The size test comes first because the subtraction would wrap for a name shorter than the
        // ending. Case matters in the comparison.
        return font.size() >= end.size() && font.substr(font.size() - end.size()) == end;
    };
    return endsWith(".ttf") || endsWith(".otf") || endsWith(".ttc");
}

namespace {
std::filesystem::path& InstalledFolder() {
    // A local static is built on first use, so other static initialisers can call this too.
    static std::filesystem::path folder{kSystemNoto};
    return folder;
}
}  // namespace

// Refers to the live setting, so a kept reference shows later changes.
const std::filesystem::path& InstalledFontFolder() {
    return InstalledFolder();
}

void SetInstalledFontFolder(std::filesystem::path folder) {
    InstalledFolder() = std::move(folder);
}

std::optional<FontLocation> FindInstalledFontFile(std::string_view file) {
    // Joining an empty folder with the name would search the working directory; an empty folder
    // turns this search off instead.
    if (InstalledFolder().empty())
        return std::nullopt;
    // With an error code, a folder that cannot be read counts as not found instead of throwing.
    std::error_code ec;
    const std::filesystem::path system = InstalledFolder() / std::string(file);
    if (std::filesystem::is_regular_file(system, ec))
        return FontLocation{system, true};
    return std::nullopt;
}

// Reads only the header and the table directory, then compares where each table ends with the
// file's size. What the tables contain is not looked at.
std::string FontFileProblem(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec)
        return "cannot read it: " + ec.message();
    std::ifstream in(file, std::ios::binary);
    // Gives all the bytes asked for or an empty string, so callers detect a short read with
    // empty().
    auto bytes = [&in](size_t count) {
        std::string b(count, '\0');
        in.read(b.data(), static_cast<std::streamsize>(count));
        return in ? b : std::string();
    };
    // Font files store numbers with the high byte first: bytes 00 0C read as 12. The caller makes
    // sure `b` is long enough.
    auto number = [](std::string_view b, size_t at, size_t width) {
        uint64_t v = 0;
        for (size_t i = 0; i < width; ++i)
            v = (v << 8) | static_cast<unsigned char>(b[at + i]);
        return v;
    };
    const std::string header = bytes(12);
    if (header.empty())
        return "not a font file (too short)";
    const std::string_view tag(header.data(), 4);
    if (tag == "ttcf")
        return "";  // a collection: its faces carry their own tables
    // The length 4 is spelled out because the first tag begins with a zero byte, where a plain
    // literal would end.
    if (tag != std::string_view("\0\1\0\0", 4) && tag != "OTTO" && tag != "true")
        return "not a font file";
    const size_t tables = number(header, 4, 2);
    // Each record takes 16 bytes, with the table's offset at byte 8 and its length at 12. The
    // count has 16 bits, so this reads at most about 1 MB.
    const std::string records = bytes(tables * 16);
    if (tables == 0 || records.empty())
        return "not a font file (no table directory)";
    for (size_t i = 0; i < tables; ++i) {
        // Added in 64 bits, so two large 32-bit values cannot wrap to a small end. Offset 1000 and
        // length 500 end at 1500, which a 1200-byte file fails; an end equal to the size passes.
        const uint64_t end = number(records, i * 16 + 8, 4) + number(records, i * 16 + 12, 4);
        if (end > size) {
            return "cut short: table '" + records.substr(i * 16, 4) + "' ends at byte " +
                   std::to_string(end) + " of " + std::to_string(size);
        }
    }
    return "";
}

// A packaged file hides an installed one of the same name. The flag in the result tells which of
// the two was found.
std::optional<FontLocation> FindFontFile(std::string_view file) {
    std::error_code ec;
    const std::filesystem::path packaged = Paths::ResourcesRoot() / "Fonts" / std::string(file);
    if (std::filesystem::is_regular_file(packaged, ec))
        return FontLocation{packaged, false};
    return FindInstalledFontFile(file);
}

std::optional<FontLocation> FindFontPath(std::string_view path) {
    std::error_code ec;
    const std::filesystem::path inResources = Paths::ResourcesRoot() / std::string(path);
    if (std::filesystem::is_regular_file(inResources, ec))
        return FontLocation{inResources, false};
    // Drops the folders and searches by name alone: "Menu/Title.ttf" is looked up as "Title.ttf",
    // first in the packaged Fonts folder, then in the installed one.
    return FindFontFile(std::filesystem::path(std::string(path)).filename().string());
}

}  // namespace host
