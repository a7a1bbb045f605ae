#include "host/render/TextEngine.h"

#include <algorithm>
#include <cmath>

#include "host/core/Log.h"

namespace host {

namespace {

constexpr Script kFallbackOrder[] = {Script::Latin, Script::Thai, Script::Bengali};

void PrepareForShaping(TTF_Font* font, Script script) {
    TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, ScriptTag(script));
}

bool Provides(TTF_Font* font, char32_t c) {
    return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(c)) != 0;
}

}  // namespace

TextEngine::TextEngine() {
    if (!ttf_.Ok())
        log::Error("SDL_ttf failed to start: {}", TTF_GetError());
}

TTF_Font* TextEngine::OpenChecked(const std::filesystem::path& path, int pixelSize) {
    const std::string problem = FontFileProblem(path);
    TTF_Font* font = problem.empty() ? TTF_OpenFont(path.string().c_str(), pixelSize) : nullptr;
    if (!font && reported_.insert(path.string() + "#open").second) {
        log::Error("Cannot use font {}: {}; another face stands in", path.string(),
                   problem.empty() ? std::string(TTF_GetError()) : problem);
    }
    return font;
}

TTF_Font* TextEngine::OpenFile(const std::string& file, int pixelSize) {
    const auto key = std::make_pair(file, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end())
        return it->second.get();
    TTF_Font* opened = nullptr;
    const auto location = FindFontFile(file);
    if (!location) {
        if (reported_.insert(file).second)
            log::Error("Font {} is neither in the resources nor installed", file);
    } else {
        if (location->fromSystem && reported_.insert(file).second) {
            log::Warning("Font {} is not in the resources' Fonts folder; using {}", file,
                         location->path.string());
        }
        opened = OpenChecked(location->path, pixelSize);
        // A damaged copy in the resources: the installed one of the same face.
        if (!opened && !location->fromSystem) {
            if (const auto installed = FindInstalledFontFile(file)) {
                opened = OpenChecked(installed->path, pixelSize);
                if (opened && reported_.insert(file + "#installed").second) {
                    log::Warning("Font {}: drawing with the installed copy {}", file,
                                 installed->path.string());
                }
            }
        }
    }
    // Remember failures too, so a missing file is looked for once per size.
    fonts_.emplace(key, sdl::FontPtr(opened));
    return opened;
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

TTF_Font* TextEngine::FontFor(char32_t c, std::string_view family, bool bold, int pixelSize) {
    const Script script = ScriptOf(c);
    if (TTF_Font* own = Font(family, script, bold, pixelSize); Provides(own, c))
        return own;
    for (Script other : kFallbackOrder) {
        if (TTF_Font* font = Font(family, other, bold, pixelSize); Provides(font, c))
            return font;
    }
    return nullptr;
}

std::vector<TextEngine::Run> TextEngine::SplitRuns(std::u32string_view line,
                                                   std::string_view family, bool bold,
                                                   int pixelSize) {
    std::vector<Run> runs;
    TTF_Font* fallback = Font(family, Script::Latin, bold, pixelSize);
    std::u32string current;
    TTF_Font* currentFont = nullptr;
    Script currentScript = Script::Common;
    auto flush = [&] {
        if (!current.empty() && currentFont)
            runs.push_back({currentFont, currentScript, EncodeUtf8(current)});
        current.clear();
    };
    for (char32_t c : line) {
        const Script script = ScriptOf(c);
        TTF_Font* font = nullptr;
        // Spaces, digits and marks stay in the run they are in when its face has them.
        if (script == Script::Common && currentFont && Provides(currentFont, c)) {
            font = currentFont;
        } else {
            font = FontFor(c, family, bold, pixelSize);
        }
        if (!font)
            font = fallback;  // no face has it: the default face's own missing glyph
        if (font != currentFont) {
            flush();
            currentFont = font;
            currentScript = Script::Common;
        }
        if (currentScript == Script::Common && script != Script::Common)
            currentScript = script;
        current.push_back(c);
    }
    flush();
    return runs;
}

int TextEngine::MeasureRuns(const std::vector<Run>& runs) {
    int total = 0;
    for (const Run& run : runs) {
        PrepareForShaping(run.font, run.script);
        int w = 0, h = 0;
        if (TTF_SizeUTF8(run.font, run.utf8.c_str(), &w, &h) == 0)
            total += w;
    }
    return total;
}

std::vector<std::u32string> TextEngine::WrapLines(std::u32string_view text, std::string_view family,
                                                  bool bold, int pixelSize, int wrapWidth) {
    std::vector<std::u32string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(U'\n', start);
        if (end == std::u32string_view::npos)
            end = text.size();
        const std::u32string_view paragraph = text.substr(start, end - start);
        if (wrapWidth <= 0 || paragraph.empty()) {
            lines.emplace_back(paragraph);
        } else {
            // Greedy at spaces; a word longer than the width stands alone.
            std::u32string line;
            size_t pos = 0;
            while (pos < paragraph.size()) {
                size_t space = paragraph.find(U' ', pos);
                if (space == std::u32string_view::npos)
                    space = paragraph.size();
                const std::u32string_view word = paragraph.substr(pos, space - pos);
                std::u32string candidate =
                    line.empty() ? std::u32string(word) : line + U' ' + std::u32string(word);
                if (!line.empty() &&
                    MeasureRuns(SplitRuns(candidate, family, bold, pixelSize)) > wrapWidth) {
                    lines.push_back(line);
                    line = std::u32string(word);
                } else {
                    line = std::move(candidate);
                }
                pos = space + 1;
            }
            lines.push_back(line);
        }
        start = end + 1;
    }
    return lines;
}

sdl::SurfacePtr TextEngine::Render(std::string_view utf8, std::string_view family, bool bold,
                                   int pixelSize, int wrapWidth, int hAlign, float lineSpacing) {
    if (utf8.empty() || !ttf_.Ok() || pixelSize < 1)
        return nullptr;
    TTF_Font* base = Font(family, Script::Latin, bold, pixelSize);
    if (!base)
        return nullptr;
    const std::vector<std::u32string> lines =
        WrapLines(DecodeUtf8(utf8), family, bold, pixelSize, wrapWidth);

    struct Laid {
        std::vector<Run> runs;
        int width = 0, ascent = 0, height = 0, advance = 0;
    };
    std::vector<Laid> laid;
    int blockWidth = 1, blockHeight = 0;
    const float spacing = lineSpacing > 0 ? lineSpacing : 1.0f;
    for (const std::u32string& line : lines) {
        Laid l;
        l.runs = SplitRuns(line, family, bold, pixelSize);
        l.width = MeasureRuns(l.runs);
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
        int x = hAlign == 1 ? (blockWidth - l.width) / 2 : hAlign == 2 ? blockWidth - l.width : 0;
        for (const Run& run : l.runs) {
            PrepareForShaping(run.font, run.script);
            sdl::SurfacePtr picture(TTF_RenderUTF8_Blended(run.font, run.utf8.c_str(), white));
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
