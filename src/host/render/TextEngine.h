#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/render/FontLibrary.h"
#include "host/render/SdlHandles.h"

namespace host {

// Text to pictures through SDL_ttf (shaped by HarfBuzz): each run of one
// script is set in that script's Noto face, and a character no face of the
// family has falls back to the other Noto faces rather than to a box.
class TextEngine {
  public:
    TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    bool Ok() const { return ttf_.Ok(); }

    // White text with alpha, lines broken at wrapWidth pixels (0: only at
    // line breaks) and aligned within the widest (0 left, 1 centre, 2 right).
    // Null for empty text or when no font could be opened.
    sdl::SurfacePtr Render(std::string_view utf8, std::string_view family, bool bold, int pixelSize,
                           int wrapWidth, int hAlign, float lineSpacing);

    // The face a script uses in a family at a size (cached). When its file is
    // missing or damaged, the installed copy of it, else the default family's
    // face, else the other weight stands in; null when none can be used.
    TTF_Font* Font(std::string_view family, Script script, bool bold, int pixelSize);
    // The face that would draw `c` in that family; null if none has it.
    TTF_Font* FontFor(char32_t c, std::string_view family, bool bold, int pixelSize);

  private:
    struct Run {
        TTF_Font* font;
        Script script;
        std::string utf8;
    };
    std::vector<Run> SplitRuns(std::u32string_view line, std::string_view family, bool bold,
                               int pixelSize);
    int MeasureRuns(const std::vector<Run>& runs);
    std::vector<std::u32string> WrapLines(std::u32string_view text, std::string_view family,
                                          bool bold, int pixelSize, int wrapWidth);
    TTF_Font* OpenFile(const std::string& file, int pixelSize);
    // Opens one file after checking it is whole; null (logged once) if not.
    TTF_Font* OpenChecked(const std::filesystem::path& path, int pixelSize);

    sdl::TtfLibrary ttf_;
    std::map<std::pair<std::string, int>, sdl::FontPtr> fonts_;
    std::set<std::string> reported_;  // files already warned about
};

}  // namespace host
