#include "host/render/TextEngine.h"

#include <algorithm>
#include <cmath>

#include "host/core/Log.h"
#include "host/render/Bidi.h"

namespace host {

namespace {

constexpr Script kFallbackOrder[] = {Script::Latin, Script::Devanagari, Script::Thai,
                                     Script::Bengali, Script::Arabic};

void PrepareForShaping(TTF_Font* font, Script script, bool rightToLeft) {
    TTF_SetFontDirection(font, rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, ScriptTag(script));
}

bool Provides(TTF_Font* font, char32_t c) {
    return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(c)) != 0;
}

// Joiners and other invisible format characters: they shape the letters
// around them, so they stay in the run they are in whatever its face has.
bool IsInvisibleFormat(char32_t c) {
    return (c >= 0x200B && c <= 0x200F) || c == 0x2060 || c == 0xFEFF || c == 0x061C;
}

// Whether a line may break before text[i]: not inside a letter's cluster
// (before a vowel sign, tone mark or other combining mark, after a virama
// or a Thai vowel written before its consonant).
bool MayBreakBefore(std::u32string_view text, size_t i) {
    if (i == 0 || i >= text.size())
        return false;
    auto in = [](char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; };
    const char32_t c = text[i], before = text[i - 1];
    const bool mark = in(c, 0x0300, 0x036F) || in(c, 0x0900, 0x0903) || in(c, 0x093A, 0x094F) ||
                      in(c, 0x0951, 0x0957) || in(c, 0x0962, 0x0963) || in(c, 0x0981, 0x0983) ||
                      in(c, 0x09BC, 0x09D7) || in(c, 0x09E2, 0x09E3) || c == 0x0E31 ||
                      in(c, 0x0E34, 0x0E3A) || in(c, 0x0E47, 0x0E4E) || in(c, 0x064B, 0x065F) ||
                      c == 0x0670 || in(c, 0x200C, 0x200D);
    const bool joinsNext = before == 0x094D || before == 0x09CD || in(before, 0x0E40, 0x0E44) ||
                           in(before, 0x200C, 0x200D);
    return !mark && !joinsNext;
}

// The longest start of `text` that fits `width` pixels and ends between
// clusters; at least one cluster, so a line always moves on.
template <class Measure>
size_t FittingPrefix(std::u32string_view text, int width, const Measure& measure) {
    size_t first = 1;
    while (first < text.size() && !MayBreakBefore(text, first))
        ++first;
    size_t best = first;
    for (size_t end = first + 1; end < text.size(); ++end) {
        if (!MayBreakBefore(text, end))
            continue;
        if (measure(std::u32string(text.substr(0, end))) > width)
            break;
        best = end;
    }
    return best;
}

}  // namespace

TextEngine::TextEngine() {
    if (!ttf_.Ok()) {
        log::Error("SDL_ttf failed to start: {}", TTF_GetError());
        return;
    }
    if (!IsShaping()) {
        log::Warning(
            "SDL_ttf was built without HarfBuzz: Arabic, Urdu and Indic texts are drawn "
            "with unjoined letters, and right to left lines read wrongly");
    }
}

bool TextEngine::IsShaping() {
    int major = 0, minor = 0, patch = 0;
    TTF_GetHarfBuzzVersion(&major, &minor, &patch);
    return major > 0 || minor > 0 || patch > 0;
}

TTF_Font* TextEngine::OpenChecked(const std::filesystem::path& path, int pixelSize) {
    const std::string problem = FontFileProblem(path);
    TTF_Font* font = problem.empty() ? TTF_OpenFont(path.string().c_str(), pixelSize) : nullptr;
    // Light hinting, as phones draw text: the fonts' own hinting programs
    // cost more than the rest of the drawing for Arabic's many letter forms.
    if (font)
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (!font && reported_.insert(path.string() + "#open").second) {
        log::Error("Cannot use font {}: {}; another face stands in", path.string(),
                   problem.empty() ? std::string(TTF_GetError()) : problem);
    }
    return font;
}

TTF_Font* TextEngine::OpenLocation(const std::string& name,
                                   const std::optional<FontLocation>& location, int pixelSize,
                                   bool quiet) {
    if (!location) {
        if (!quiet && reported_.insert(name).second)
            log::Error("Font {} is neither in the resources nor installed", name);
        return nullptr;
    }
    if (location->fromSystem && reported_.insert(name).second) {
        log::Warning("Font {} is not in the resources; using {}", name, location->path.string());
    }
    TTF_Font* opened = OpenChecked(location->path, pixelSize);
    // A damaged copy in the resources: the installed one of the same face.
    if (!opened && !location->fromSystem) {
        const std::string file = std::filesystem::path(name).filename().string();
        if (const auto installed = FindInstalledFontFile(file)) {
            opened = OpenChecked(installed->path, pixelSize);
            if (opened && reported_.insert(name + "#installed").second) {
                log::Warning("Font {}: drawing with the installed copy {}", name,
                             installed->path.string());
            }
        }
    }
    return opened;
}

TTF_Font* TextEngine::OpenFile(const std::string& file, int pixelSize, bool quiet) {
    const auto key = std::make_pair(file, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end())
        return it->second.get();
    const auto location = FindFontFile(file);
    if (!location && quiet)
        return nullptr;  // not remembered: a later loud look-up still reports it
    TTF_Font* opened = OpenLocation(file, location, pixelSize, quiet);
    // Remember failures too, so a missing file is looked for once per size.
    fonts_.emplace(key, sdl::FontPtr(opened));
    return opened;
}

TTF_Font* TextEngine::OpenPath(const std::string& path, int pixelSize, bool quiet) {
    const auto key = std::make_pair("path:" + path, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end())
        return it->second.get();
    const auto location = FindFontPath(path);
    if (!location && quiet)
        return nullptr;
    TTF_Font* opened = OpenLocation(path, location, pixelSize, quiet);
    fonts_.emplace(key, sdl::FontPtr(opened));
    return opened;
}

TTF_Font* TextEngine::OwnFace(std::string_view font, bool bold, int pixelSize) {
    if (font.empty() || !ttf_.Ok())
        return nullptr;
    if (IsFontFile(font)) {
        // Bold text in "X-Regular.ttf" takes "X-Bold.ttf" where there is one
        // (beside it or among the script faces).
        const std::string path(font);
        if (const size_t at = path.rfind("-Regular."); bold && at != std::string::npos) {
            const std::string boldPath = path.substr(0, at) + "-Bold." + path.substr(at + 9);
            if (TTF_Font* face = OpenPath(boldPath, pixelSize, true))
                return face;
        }
        return OpenPath(path, pixelSize);
    }
    TTF_Font* face = OpenFile(FontFileName(font, Script::Latin, bold), pixelSize, true);
    if (!face)
        face = OpenFile(FontFileName(font, Script::Latin, !bold), pixelSize, true);
    if (!face && reported_.insert(std::string(font) + "#family").second)
        log::Warning("Font family {} has no face in the resources; its texts are set in Noto Sans",
                     font);
    return face;
}

TTF_Font* TextEngine::Font(std::string_view family, Script script, bool bold, int pixelSize) {
    if (!ttf_.Ok())
        return nullptr;
    // The face asked for, then stand-ins: the default family, then the other
    // weight of either (an unknown family or a damaged file still draws).
    const std::string wanted = FontFileName(family, script, bold);
    const std::string candidates[] = {wanted, FontFileName("", script, bold),
                                      FontFileName(family, script, !bold),
                                      FontFileName("", script, !bold)};
    for (const std::string& file : candidates) {
        TTF_Font* font = OpenFile(file, pixelSize);
        if (!font)
            continue;
        if (file != wanted && reported_.insert(wanted + "#stand-in").second)
            log::Warning("Font {} cannot be used; drawing with {}", wanted, file);
        return font;
    }
    return nullptr;
}

TTF_Font* TextEngine::FontFor(char32_t c, std::string_view font, bool bold, int pixelSize,
                              bool urdu) {
    Script script = ScriptOf(c);
    if (script == Script::Arabic && urdu)
        script = Script::Urdu;
    // A family's own face for the script ("NotoSerif" has "NotoSerifThai"),
    // then the face the text names itself.
    if (!font.empty() && !IsFontFile(font) && script != Script::Common && script != Script::Latin &&
        script != Script::Cyrillic) {
        TTF_Font* face = OpenFile(FontFileName(font, script, bold), pixelSize, true);
        if (Provides(face, c))
            return face;
    }
    if (TTF_Font* own = OwnFace(font, bold, pixelSize); Provides(own, c))
        return own;
    if (TTF_Font* face = Font("", script, bold, pixelSize); Provides(face, c))
        return face;
    for (Script other : kFallbackOrder) {
        if (TTF_Font* face = Font("", other, bold, pixelSize); Provides(face, c))
            return face;
    }
    return nullptr;
}

bool TextEngine::StartsRightToLeft(std::string_view utf8) {
    return bidi::ParagraphLevel(DecodeUtf8(utf8)) == 1;
}

std::vector<TextEngine::Run> TextEngine::LineRuns(std::u32string_view line, std::string_view font,
                                                  bool bold, int pixelSize, int paragraphLevel,
                                                  bool urdu) {
    TTF_Font* fallback = OwnFace(font, bold, pixelSize);
    if (!fallback)
        fallback = Font("", Script::Latin, bold, pixelSize);
    const std::vector<int> levels = bidi::Levels(line, paragraphLevel);
    std::vector<Run> runs;
    std::vector<int> runLevels;
    Run current;
    int currentLevel = -1;
    auto flush = [&] {
        if (!current.text.empty() && current.font) {
            current.rightToLeft = currentLevel % 2 == 1;
            runs.push_back(std::move(current));
            runLevels.push_back(currentLevel);
        }
        current = Run{};
    };
    for (size_t i = 0; i < line.size(); ++i) {
        const char32_t c = line[i];
        Script script = ScriptOf(c);
        if (script == Script::Arabic && urdu)
            script = Script::Urdu;
        TTF_Font* face = nullptr;
        // Spaces, digits and marks stay in the run they are in when its face
        // has them, and so do letters of the run's script (the face chosen
        // for the first of them).
        if (current.font &&
            (IsInvisibleFormat(c) || ((script == Script::Common || script == current.script) &&
                                      Provides(current.font, c)))) {
            face = current.font;
        } else {
            face = FontFor(c, font, bold, pixelSize, urdu);
        }
        if (!face)
            face = fallback;  // no face has it: the text face's own missing glyph
        if (face != current.font || levels[i] != currentLevel) {
            flush();
            current.font = face;
            currentLevel = levels[i];
        }
        if (current.script == Script::Common && script != Script::Common)
            current.script = script;
        current.text.push_back(c);
    }
    flush();
    std::vector<Run> visual;
    visual.reserve(runs.size());
    for (size_t index : bidi::VisualOrder(runLevels))
        visual.push_back(std::move(runs[index]));
    return visual;
}

int TextEngine::MeasureRuns(const std::vector<Run>& runs) {
    int total = 0;
    for (const Run& run : runs) {
        PrepareForShaping(run.font, run.script, run.rightToLeft);
        int w = 0, h = 0;
        if (TTF_SizeUTF8(run.font, EncodeUtf8(run.text).c_str(), &w, &h) == 0)
            total += w;
    }
    return total;
}

std::vector<TextEngine::Line> TextEngine::WrapLines(std::u32string_view text, std::string_view font,
                                                    bool bold, int pixelSize, int wrapWidth,
                                                    bool urdu) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(U'\n', start);
        if (end == std::u32string_view::npos)
            end = text.size();
        const std::u32string_view paragraph = text.substr(start, end - start);
        const int level = bidi::ParagraphLevel(paragraph);
        if (wrapWidth <= 0 || paragraph.empty()) {
            lines.push_back({std::u32string(paragraph), level});
        } else {
            // Greedy at spaces and zero-width spaces, in reading order (each
            // line is then laid out in its own direction). A word wider than
            // the line, as Thai writes whole clauses, breaks between letters.
            auto width = [&](const std::u32string& candidate) {
                return MeasureRuns(LineRuns(candidate, font, bold, pixelSize, level, urdu));
            };
            std::u32string line;
            size_t pos = 0;
            char32_t gap = 0;  // what separated the word from the one before
            while (pos <= paragraph.size()) {
                size_t next = paragraph.find_first_of(U" \u200B", pos);
                if (next == std::u32string_view::npos)
                    next = paragraph.size();
                std::u32string word(paragraph.substr(pos, next - pos));
                std::u32string candidate = line;
                if (!line.empty() && gap == U' ')
                    candidate += U' ';
                candidate += word;
                if (!line.empty() && width(candidate) > wrapWidth) {
                    lines.push_back({line, level});
                    line.clear();
                    candidate = word;
                }
                while (line.empty() && candidate.size() > 1 && width(candidate) > wrapWidth) {
                    const size_t cut = FittingPrefix(candidate, wrapWidth, width);
                    lines.push_back({candidate.substr(0, cut), level});
                    candidate.erase(0, cut);
                }
                line = std::move(candidate);
                if (next < paragraph.size() && paragraph[next] == 0x200B)
                    line += U'\u200B';  // kept: it draws nothing, and joins no letters
                gap = next < paragraph.size() ? paragraph[next] : 0;
                pos = next + 1;
            }
            lines.push_back({line, level});
        }
        start = end + 1;
    }
    return lines;
}

sdl::SurfacePtr TextEngine::Render(std::string_view utf8, std::string_view font, bool bold,
                                   int pixelSize, int wrapWidth, int hAlign, float lineSpacing) {
    if (utf8.empty() || !ttf_.Ok() || pixelSize < 1)
        return nullptr;
    TTF_Font* base = OwnFace(font, bold, pixelSize);
    if (!base)
        base = Font("", Script::Latin, bold, pixelSize);
    if (!base)
        return nullptr;
    const std::u32string text = DecodeUtf8(utf8);
    const bool urdu = WritesUrdu(text);
    const std::vector<Line> lines = WrapLines(text, font, bold, pixelSize, wrapWidth, urdu);

    struct Laid {
        std::vector<Run> runs;
        int width = 0, ascent = 0, height = 0, advance = 0, paragraphLevel = 0;
    };
    std::vector<Laid> laid;
    int blockWidth = 1, blockHeight = 0;
    const float spacing = lineSpacing > 0 ? lineSpacing : 1.0f;
    for (const Line& line : lines) {
        Laid l;
        l.runs = LineRuns(line.text, font, bold, pixelSize, line.paragraphLevel, urdu);
        l.width = MeasureRuns(l.runs);
        l.paragraphLevel = line.paragraphLevel;
        int ascent = TTF_FontAscent(base), descent = TTF_FontDescent(base);
        int skip = TTF_FontLineSkip(base);
        for (const Run& run : l.runs) {
            ascent = std::max(ascent, TTF_FontAscent(run.font));
            descent = std::min(descent, TTF_FontDescent(run.font));
            skip = std::max(skip, TTF_FontLineSkip(run.font));
        }
        l.ascent = ascent;
        l.height = ascent - descent;
        l.advance = static_cast<int>(std::lround(static_cast<float>(skip) * spacing));
        blockWidth = std::max(blockWidth, l.width);
        laid.push_back(std::move(l));
    }
    for (size_t i = 0; i < laid.size(); ++i)
        blockHeight += i + 1 < laid.size() ? laid[i].advance : laid[i].height;
    blockHeight = std::max(blockHeight, 1);

    sdl::SurfacePtr block(
        SDL_CreateRGBSurfaceWithFormat(0, blockWidth, blockHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!block)
        return nullptr;
    SDL_FillRect(block.get(), nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 0));
    const SDL_Color white{255, 255, 255, 255};
    int top = 0;
    for (const Laid& l : laid) {
        // Start and end swap sides in a right-to-left paragraph.
        const int side = l.paragraphLevel == 1 ? 2 - hAlign : hAlign;
        int x = side == 1 ? (blockWidth - l.width) / 2 : side == 2 ? blockWidth - l.width : 0;
        for (const Run& run : l.runs) {
            PrepareForShaping(run.font, run.script, run.rightToLeft);
            sdl::SurfacePtr picture(
                TTF_RenderUTF8_Blended(run.font, EncodeUtf8(run.text).c_str(), white));
            if (!picture)
                continue;
            // Copy rather than blend: runs do not overlap, and blending onto
            // the clear block would darken the edges.
            SDL_SetSurfaceBlendMode(picture.get(), SDL_BLENDMODE_NONE);
            SDL_Rect at{x, top + l.ascent - TTF_FontAscent(run.font), picture->w, picture->h};
            SDL_BlitSurface(picture.get(), nullptr, block.get(), &at);
            x += picture->w;
        }
        top += l.advance;
    }
    return block;
}

}  // namespace host
