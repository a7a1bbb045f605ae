// One picture per language of a panel with that language's texts, drawn as
// the game draws them: the shipped text table, the language's font folder
// and the host's text drawing at the pages' sizes. Each picture is written
// to the test's folder and, when PARKLANE_PICTURES_DIR is set, there too.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "common/TempDir.h"
#include "config/SystemLanguage.h"
#include "host/device/Paths.h"
#include "host/render/Bidi.h"
#include "host/render/FontLibrary.h"
#include "host/render/PngWriter.h"
#include "host/render/SdlRenderer.h"

namespace {

using Tessora::Cfg::LanguageName;
using Tessora::Cfg::SystemLanguage;

struct Market {
    const char* column;
    SystemLanguage language;
};

// The text table's language columns and the system language whose font
// folder each is drawn with.
const Market kMarkets[] = {
    {"_mEn", SystemLanguage::English},    {"_mBr", SystemLanguage::Portuguese},
    {"_mId", SystemLanguage::Indonesian}, {"_mMx", SystemLanguage::Spanish},
    {"_mRu", SystemLanguage::Russian},    {"_mIn", SystemLanguage::Hindi},
    {"_mPh", SystemLanguage::Filipino},   {"_mPk", SystemLanguage::Urdu},
    {"_mTh", SystemLanguage::Thai},       {"_mVn", SystemLanguage::Vietnamese},
    {"_mEg", SystemLanguage::Arabic},     {"_mNg", SystemLanguage::English},
    {"_mBd", SystemLanguage::Bengali},    {"_mMy", SystemLanguage::Malay},
};

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

struct Box {
    int x, y, w, h;
};

// A text on the panel: its key, size, rect and alignment (0 start, 1 centre).
struct Label {
    const char* key;
    float size;
    Box box;
    int hAlign, vAlign;
    bool wrap;
};

constexpr int kWidth = 540, kHeight = 760;
const Label kTitle{"Level complete", 48, {20, 20, 500, 80}, 1, 1, false};
const Label kButton{"Get x{0}", 36, {110, 130, 320, 80}, 1, 1, false};
// A short label set at the start of a wide rect: where its ink lies shows
// the direction.
const Label kStart{"Retry", 32, {20, 240, 500, 60}, 0, 1, false};
const Label kParagraph{"PlatformDesc", 28, {20, 330, 500, 410}, 0, 0, true};

// The text of a label as the game shows it (placeholders filled in).
std::string Shown(const std::string& text) {
    return ReplaceAll(
        ReplaceAll(ReplaceAll(text, "[ProductName]", "Parklane"), "[Platform]", "Google"), "{0}",
        "3");
}

bool IsInk(const host::Rgba8& p) {
    return p.r > 200 && p.g > 200 && p.b > 200;  // white text on the dark panel
}

struct Ink {
    size_t count = 0;
    int minX = 1 << 30, maxX = -1;
};

Ink InkIn(const host::PixelImage& image, const Box& box) {
    Ink ink;
    for (int y = box.y; y < box.y + box.h; ++y) {
        for (int x = box.x; x < box.x + box.w; ++x) {
            if (!IsInk(image.At(x, y)))
                continue;
            ++ink.count;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
        }
    }
    return ink;
}

// Columns of a text picture, as alpha: how much each column is inked.
std::vector<int> ColumnInk(SDL_Surface& picture) {
    std::vector<int> columns(static_cast<size_t>(picture.w), 0);
    SDL_LockSurface(&picture);
    for (int y = 0; y < picture.h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(picture.pixels) + y * picture.pitch);
        for (int x = 0; x < picture.w; ++x)
            columns[static_cast<size_t>(x)] += static_cast<int>(row[x] >> 24);
    }
    SDL_UnlockSurface(&picture);
    return columns;
}

// How far apart a word's column profile is from a stretch of a line's that
// starts at `at` (best over a pixel or two of rounding).
double Mismatch(const std::vector<int>& line, const std::vector<int>& word, int at) {
    double best = 1e18;
    for (int shift = -2; shift <= 2; ++shift) {
        double sum = 0;
        for (size_t i = 0; i < word.size(); ++i) {
            const int x = at + shift + static_cast<int>(i);
            const int inLine =
                x >= 0 && x < static_cast<int>(line.size()) ? line[static_cast<size_t>(x)] : 0;
            sum += std::abs(inLine - word[i]);
        }
        best = std::min(best, sum);
    }
    return best;
}

class LanguagePicturesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::Paths::Configure(dir_ / "data", app::ResourcesRoot());
        const auto table = nlohmann::json::parse(
            ReadAll(app::ResourcesRoot() / "Nectra" / "Cfgs" / "I18NCfg.json"));
        for (const auto& row : table["_entryList"])
            rows_[row["_mKey"].get<std::string>()] = row;
    }
    void TearDown() override { host::Paths::ResetForTests(); }

    std::string Text(const Label& label, const char* column) {
        const auto row = rows_.find(label.key);
        return row == rows_.end() ? std::string() : Shown(row->second[column].get<std::string>());
    }

    // The language's font as its folder gives it: the first font file by name.
    std::string FolderFont(SystemLanguage language) {
        const std::string folder = "Nectra/Fonts/" + std::string(LanguageName(language));
        std::vector<std::string> files;
        std::error_code ec;
        for (const auto& entry :
             std::filesystem::directory_iterator(app::ResourcesRoot() / folder, ec))
            if (host::IsFontFile(entry.path().filename().string()))
                files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        return files.empty() ? std::string() : folder + "/" + files.front();
    }

    testing_support::TempDir dir_{"language-pictures"};
    std::map<std::string, nlohmann::json> rows_;
};

TEST_F(LanguagePicturesTest, EveryLanguageDrawsItsTextsWithRealGlyphs) {
    const char* shareDir = std::getenv("PARKLANE_PICTURES_DIR");
    for (const Market& market : kMarkets) {
        const std::string name =
            std::string(market.column + 2) + "-" + std::string(LanguageName(market.language));
        SCOPED_TRACE(name);
        const std::string font = FolderFont(market.language);
        ASSERT_FALSE(font.empty()) << "no font in the folder of " << name;
        auto renderer = host::SdlRenderer::CreateOffscreen(kWidth, kHeight);
        ASSERT_NE(renderer, nullptr);
        host::TextEngine& engine = renderer->Text();

        renderer->Begin({0.08f, 0.10f, 0.18f, 1});
        const host::Vertex button[] = {{110, 130, {40, 150, 80, 255}, 0, 0},
                                       {430, 130, {40, 150, 80, 255}, 0, 0},
                                       {430, 210, {40, 150, 80, 255}, 0, 0},
                                       {110, 210, {40, 150, 80, 255}, 0, 0}};
        static constexpr uint32_t kQuad[] = {0, 1, 2, 0, 2, 3};
        renderer->DrawTriangles(button, kQuad, nullptr, "button");
        std::map<const Label*, std::string> texts;
        for (const Label* label : {&kTitle, &kButton, &kStart, &kParagraph}) {
            const std::string text = Text(*label, market.column);
            ASSERT_FALSE(text.empty()) << label->key;
            texts[label] = text;
            host::TextDraw draw;
            draw.text = texts[label];
            draw.font = font;
            draw.fontSize = label->size;
            draw.color = {1, 1, 1, 1};
            draw.size = {static_cast<float>(label->box.w), static_cast<float>(label->box.h)};
            draw.origin = {static_cast<float>(label->box.x), static_cast<float>(label->box.y)};
            draw.hAlign = label->hAlign;
            draw.vAlign = label->vAlign;
            draw.wrap = label->wrap;
            renderer->DrawText(draw, label->key);
        }
        renderer->End();
        const auto image = renderer->ReadPixels();
        ASSERT_TRUE(image);
        EXPECT_TRUE(host::WritePng(dir_ / (name + ".png"), *image));
        if (shareDir && *shareDir) {
            EXPECT_TRUE(host::WritePng(std::filesystem::path(shareDir) / (name + ".png"), *image));
        }

        for (const auto& [label, text] : texts) {
            SCOPED_TRACE(label->key);
            const std::u32string chars = host::DecodeUtf8(text);
            const bool urdu = host::WritesUrdu(chars);
            const int level = host::bidi::ParagraphLevel(chars);
            const int px = static_cast<int>(label->size);
            // (a) Every character is in the face it is drawn with: no boxes.
            for (const auto& run : engine.LineRuns(chars, font, false, px, level, urdu)) {
                for (char32_t c : run.text) {
                    if (c == U' ')
                        continue;
                    EXPECT_TRUE(TTF_GlyphIsProvided32(run.font, static_cast<Uint32>(c)))
                        << "U+" << std::hex << static_cast<uint32_t>(c) << " in "
                        << TTF_FontFaceFamilyName(run.font);
                }
            }
            // (b) Glyphs are drawn inside the text's rect, and none beside it.
            const Ink ink = InkIn(*image, label->box);
            EXPECT_GT(ink.count, static_cast<size_t>(label->size * 4)) << "no ink";
            const Box& b = label->box;
            EXPECT_EQ(InkIn(*image, {0, b.y, b.x, b.h}).count, 0u) << "ink left of the rect";
            EXPECT_EQ(InkIn(*image, {b.x + b.w, b.y, kWidth - b.x - b.w, b.h}).count, 0u)
                << "ink right of the rect";
        }

        // (c) Direction: the start-aligned label starts at the right side
        // for Arabic and Urdu, at the left for the others.
        const bool rightToLeft =
            market.language == SystemLanguage::Arabic || market.language == SystemLanguage::Urdu;
        EXPECT_EQ(host::TextEngine::StartsRightToLeft(texts[&kStart]), rightToLeft);
        const Ink start = InkIn(*image, kStart.box);
        const int middle = kStart.box.x + kStart.box.w / 2;
        if (rightToLeft) {
            EXPECT_GT(start.minX, middle);
            EXPECT_GE(start.maxX, kStart.box.x + kStart.box.w - 12);
        } else {
            EXPECT_LT(start.maxX, middle);
            EXPECT_LE(start.minX, kStart.box.x + 12);
        }
        // The paragraph starts on the same side.
        const Ink paragraph = InkIn(*image, kParagraph.box);
        if (rightToLeft)
            EXPECT_GE(paragraph.maxX, kParagraph.box.x + kParagraph.box.w - 12);
        else
            EXPECT_LE(paragraph.minX, kParagraph.box.x + 12);
    }
}

// Every text of the table, in every language, has its glyphs in the faces
// the language's font and the script fallback give it.
TEST_F(LanguagePicturesTest, EveryTextOfTheTableHasItsGlyphs) {
    host::TextEngine engine;
    ASSERT_TRUE(engine.Ok());
    ASSERT_GT(rows_.size(), 20u);
    for (const Market& market : kMarkets) {
        const std::string font = FolderFont(market.language);
        for (const auto& [key, row] : rows_) {
            const std::u32string chars = host::DecodeUtf8(Shown(row[market.column]));
            const bool urdu = host::WritesUrdu(chars);
            const int level = host::bidi::ParagraphLevel(chars);
            for (const auto& run : engine.LineRuns(chars, font, false, 32, level, urdu)) {
                for (char32_t c : run.text) {
                    EXPECT_TRUE(c == U' ' ||
                                TTF_GlyphIsProvided32(run.font, static_cast<Uint32>(c)))
                        << market.column << " '" << key << "': U+" << std::hex
                        << static_cast<uint32_t>(c);
                }
            }
        }
    }
}

// Arabic and Urdu come out shaped and in right-to-left order: the title's
// first word (in reading order) is drawn at the right end of the line, and
// joined letters make the word's width differ from its letters' own widths.
TEST_F(LanguagePicturesTest, ArabicAndUrduAreJoinedAndReadFromTheRight) {
    for (const Market& market : kMarkets) {
        if (market.language != SystemLanguage::Arabic && market.language != SystemLanguage::Urdu)
            continue;
        SCOPED_TRACE(LanguageName(market.language));
        const std::string font = FolderFont(market.language);
        auto renderer = host::SdlRenderer::CreateOffscreen(16, 16);
        ASSERT_NE(renderer, nullptr);
        host::TextEngine& engine = renderer->Text();
        const std::string title = Text(kTitle, market.column);
        const size_t space = title.find(' ');
        ASSERT_NE(space, std::string::npos) << "the title has two words: " << title;
        const std::string first = title.substr(0, space);

        host::sdl::SurfacePtr line = engine.Render(title, font, false, 48, 0, 0, 1);
        host::sdl::SurfacePtr word = engine.Render(first, font, false, 48, 0, 0, 1);
        ASSERT_TRUE(line && word);
        ASSERT_LT(word->w, line->w);
        const auto lineInk = ColumnInk(*line);
        const auto wordInk = ColumnInk(*word);
        const double atRight = Mismatch(lineInk, wordInk, line->w - word->w);
        const double atLeft = Mismatch(lineInk, wordInk, 0);
        EXPECT_LT(atRight * 4, atLeft) << "the first word is not at the right end";

        // The letters one by one, unjoined, side by side.
        const std::u32string letters = host::DecodeUtf8(first);
        TTF_Font* face = engine.FontFor(letters.front(), font, false, 48,
                                        host::WritesUrdu(host::DecodeUtf8(title)));
        ASSERT_NE(face, nullptr);
        int isolated = 0;
        for (char32_t c : letters) {
            int advance = 0;
            ASSERT_EQ(TTF_GlyphMetrics32(face, static_cast<Uint32>(c), nullptr, nullptr, nullptr,
                                         nullptr, &advance),
                      0);
            isolated += advance;
        }
        const double ratio = static_cast<double>(word->w) / isolated;
        EXPECT_TRUE(ratio < 0.95 || ratio > 1.05)
            << "shaped " << word->w << " px, letters alone " << isolated << " px";
    }
}

}  // namespace
