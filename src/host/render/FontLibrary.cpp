#include "host/render/FontLibrary.h"

#include <system_error>

#include "host/device/Paths.h"

namespace host {

namespace {
constexpr std::string_view kDefaultFamily = "NotoSans";
constexpr std::string_view kSystemNoto = "/usr/share/fonts/truetype/noto";
}  // namespace

Script ScriptOf(char32_t c) {
    if (c >= 0x0E00 && c <= 0x0E7F)
        return Script::Thai;
    if (c >= 0x0980 && c <= 0x09FF)
        return Script::Bengali;
    if ((c >= 0x0400 && c <= 0x052F) || (c >= 0x1C80 && c <= 0x1C8F) ||
        (c >= 0x2DE0 && c <= 0x2DFF) || (c >= 0xA640 && c <= 0xA69F))
        return Script::Cyrillic;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
        (c >= 0x00C0 && c <= 0x024F && c != 0xD7 && c != 0xF7) || (c >= 0x1E00 && c <= 0x1EFF) ||
        (c >= 0x0300 && c <= 0x036F))
        return Script::Latin;
    return Script::Common;
}

const char* ScriptTag(Script script) {
    switch (script) {
        case Script::Cyrillic:
            return "Cyrl";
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

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        int length = b0 < 0x80           ? 1
                     : (b0 >> 5) == 0x6  ? 2
                     : (b0 >> 4) == 0xE  ? 3
                     : (b0 >> 3) == 0x1E ? 4
                                         : 0;
        if (length == 0 || i + static_cast<size_t>(length) > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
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
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(length);
    }
    return out;
}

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

std::string FontFileName(std::string_view family, Script script, bool bold) {
    std::string name(family.empty() ? kDefaultFamily : family);
    if (script == Script::Thai)
        name += "Thai";
    if (script == Script::Bengali)
        name += "Bengali";
    return name + (bold ? "-Bold.ttf" : "-Regular.ttf");
}

std::optional<FontLocation> FindFontFile(std::string_view file) {
    std::error_code ec;
    const std::filesystem::path packaged = Paths::ResourcesRoot() / "Fonts" / std::string(file);
    if (std::filesystem::is_regular_file(packaged, ec))
        return FontLocation{packaged, false};
    const std::filesystem::path system = std::filesystem::path(kSystemNoto) / std::string(file);
    if (std::filesystem::is_regular_file(system, ec))
        return FontLocation{system, true};
    return std::nullopt;
}

}  // namespace host
