#pragma once

#include <filesystem>
#include <map>
#include <optional>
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
// family has falls back to the other Noto faces rather than to a box. Arabic
// and Urdu run right to left, with digits and Latin words inside them in
// their own order (host/render/Bidi.h).
class TextEngine {
  public:
    // A piece of a line set in one face in one direction.
    struct Run {
        TTF_Font* font = nullptr;
        Script script = Script::Common;
        bool rightToLeft = false;
        std::u32string text;  // in reading order; shaping lays it out
    };

    TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    bool Ok() const { return ttf_.Ok(); }
    // Whether SDL_ttf shapes with HarfBuzz (joins letters, orders clusters).
    static bool IsShaping();

    // White text with alpha, lines broken at wrapWidth pixels (0: only at
    // line breaks) and aligned within the widest: hAlign 0 at the start of
    // the line, 1 centred, 2 at its end, where a right-to-left paragraph
    // starts at the right. `font` is a family ("NotoSans"; empty: the
    // default) or a font file in the resources; characters it has no glyph
    // for are set in the Noto face of their script. Null for empty text or
    // when no font could be opened.
    sdl::SurfacePtr Render(std::string_view utf8, std::string_view font, bool bold, int pixelSize,
                           int wrapWidth, int hAlign, float lineSpacing);
    // Whether a text reads right to left (most of its words do): its start
    // is then the right side of its box.
    static bool StartsRightToLeft(std::string_view utf8);

    // The face a script uses in a family at a size (cached). When its file is
    // missing or damaged, the installed copy of it, else the default family's
    // face, else the other weight stands in; null when none can be used.
    TTF_Font* Font(std::string_view family, Script script, bool bold, int pixelSize);
    // The face that draws `c` for a text in `font`: the text's own face when
    // it has the glyph, else its script's Noto face, else any Noto face that
    // has it; null if none has it. `urdu`: the text WritesUrdu.
    TTF_Font* FontFor(char32_t c, std::string_view font, bool bold, int pixelSize,
                      bool urdu = false);
    // One line's runs in the order they are drawn, left to right.
    // paragraphLevel as bidi::ParagraphLevel of the line's paragraph.
    std::vector<Run> LineRuns(std::u32string_view line, std::string_view font, bool bold,
                              int pixelSize, int paragraphLevel, bool urdu);
    // The width of runs as drawn, shaped.
    int MeasureRuns(const std::vector<Run>& runs);

  private:
    struct Line {
        std::u32string text;
        int paragraphLevel = 0;
    };
    std::vector<Line> WrapLines(std::u32string_view text, std::string_view font, bool bold,
                                int pixelSize, int wrapWidth, bool urdu);
    // The face `font` names itself (a family's main file or the font file);
    // null when it has none, which is said once.
    TTF_Font* OwnFace(std::string_view font, bool bold, int pixelSize);
    TTF_Font* OpenFile(const std::string& file, int pixelSize, bool quiet = false);
    TTF_Font* OpenPath(const std::string& path, int pixelSize, bool quiet = false);
    TTF_Font* OpenLocation(const std::string& name, const std::optional<FontLocation>& location,
                           int pixelSize, bool quiet);
    // Opens one file after checking it is whole; null (logged once) if not.
    TTF_Font* OpenChecked(const std::filesystem::path& path, int pixelSize);

    sdl::TtfLibrary ttf_;
    std::map<std::pair<std::string, int>, sdl::FontPtr> fonts_;
    std::set<std::string> reported_;  // files already warned about
};

}  // namespace host
