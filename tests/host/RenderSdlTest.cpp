/*
 * Draws boards, UI and text offscreen and checks the pixels, event handling and font choice that
 * come out. Board tests fill a Runtime with nodes, have a SceneDrawer draw them into an
 * SdlRenderer and then read the picture back. Text tests ask a TextEngine for a font or a rendered
 * surface, and InkPixels tells drawn glyphs from an empty picture. The damaged-font cases change
 * the resource paths and the installed font folder, which outlive a single test, so their fixture
 * sets them before an engine is made and puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <stb/stb_image.h>

#include "common/TempDir.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/device/Paths.h"
#include "host/physics/Camera.h"
#include "host/render/Display.h"
#include "host/render/FontLibrary.h"
#include "host/render/MeshRenderer.h"
#include "host/render/SceneDrawer.h"
#include "host/render/SdlRenderer.h"
#include "host/render/TextEngine.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiSystem.h"

namespace host {
namespace {

// Pixels of a rendered text surface that are mostly opaque: glyphs drawn.
size_t InkPixels(SDL_Surface& picture) {
    // Alpha is read as the top byte of a 32-bit pixel, so the surface must hold four bytes a pixel
    // with alpha highest, as ARGB8888 does.
    size_t ink = 0;
    // SDL asks for the lock before pixels are touched directly, as some surfaces have no valid
    // pixel pointer without it.
    SDL_LockSurface(&picture);
    for (int y = 0; y < picture.h; ++y) {
        // Rows are stepped by pitch in bytes, not by w, because SDL may pad the end of a row.
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(picture.pixels) + y * picture.pitch);
        // Alpha 129 and up counts as ink, so the faint edge pixels of smoothed glyphs are left
        // out.
        for (int x = 0; x < picture.w; ++x)
            ink += (row[x] >> 24) > 128;
    }
    SDL_UnlockSurface(&picture);
    return ink;
}

const Color kLot{91 / 255.0f, 100 / 255.0f, 112 / 255.0f, 1};

// One lot under a camera looking straight down at it, filling the middle of
// a 540 x 960 picture.
void BuildLotBoard(Runtime& runtime) {
    // The same size as the offscreen renderers the tests create, so a pixel position means the
    // same in both.
    runtime.SetScreenSize(540, 960);
    Node* cameraNode = runtime.CreateNode("Main Camera");
    cameraNode->SetPosition({0, 10, 0});
    // Pitched 90 degrees from ten units up, the camera has the lot at the origin in the picture's
    // centre, pixel (270, 480).
    cameraNode->SetEulerAngles({90, 0, 0});
    cameraNode->AddComponent<Camera>()->markedMain = true;
    Node* lot = runtime.CreateNode("Lot");
    auto* renderer = lot->AddComponent<MeshRenderer>();
    renderer->size = {1.35f, 0.05f, 2.4f};
    // Slot 0 colours the lot and slot 1 is the highlight over it. The highlight starts with alpha
    // 0, so the lot shows its plain colour until a test raises it.
    renderer->Materials().resize(2);
    renderer->Materials()[0].SetColor("_BaseColor", kLot);
    renderer->Materials()[1].SetColor("_BaseColor", {1, 1, 1, 0});
}

::testing::AssertionResult ColourNear(Rgba8 actual, const Color& expected, int tolerance = 2) {
    // The expected colour becomes bytes first, so both sides are compared after rounding. Each of
    // red, green and blue may be off by the tolerance on its own: with 2, a red of 91 accepts 89
    // to 93. Alpha is not compared. The byte differences are taken as int, so they can go below
    // zero without wrapping.
    const Rgba8 e = ToRgba8(expected);
    if (std::abs(actual.r - e.r) <= tolerance && std::abs(actual.g - e.g) <= tolerance &&
        std::abs(actual.b - e.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "pixel (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
           << ") is not (" << int(e.r) << ", " << int(e.g) << ", " << int(e.b) << ")";
}

TEST(RenderSdlTest, AnOffscreenFrameShowsTheLotInTheMiddle) {
    Runtime runtime;
    BuildLotBoard(runtime);
    auto renderer = SdlRenderer::CreateOffscreen(540, 960);
    ASSERT_NE(renderer, nullptr);
    SceneDrawer scene;
    scene.background = {0, 0, 0, 1};
    scene.Draw(runtime, *renderer, nullptr);
    const auto image = renderer->ReadPixels();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 540);
    ASSERT_EQ(image->height, 960);
    EXPECT_TRUE(ColourNear(image->At(270, 480), kLot));
    EXPECT_TRUE(ColourNear(image->At(5, 5), {0, 0, 0, 1}));  // beyond the lot: background

    // The highlight lays its alpha over the lot.
    runtime.Find("Lot")->GetComponent<MeshRenderer>()->SetPropertyColor(1, "_BaseColor",
                                                                        {1, 1, 1, 100.0f / 255});
    // The second frame goes through the same drawer and renderer, so anything they keep from the
    // first must not hide the changed highlight.
    scene.Draw(runtime, *renderer, nullptr);
    // White at 100/255 moves each channel about 0.39 of the way to 255: red 91 becomes about 155,
    // green 100 about 161 and blue 112 about 168.
    const Color lit = Lerp(kLot, {1, 1, 1, 1}, 100.0f / 255);
    EXPECT_TRUE(ColourNear(renderer->ReadPixels()->At(270, 480), lit));
}

TEST(RenderSdlTest, AnImageIsDrawnOverTheBoard) {
    Runtime runtime;
    BuildLotBoard(runtime);
    UiSystem ui(runtime);
    Node* canvas = runtime.CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
    Node* badge = runtime.CreateNode("Badge", canvas);
    // A 40 x 40 badge in the middle covers x 250..290 and y 460..500. The centre pixel is
    // therefore red, while (270, 520), 20 pixels below its edge, still shows the lot.
    badge->AddComponent<RectTransform>()->sizeDelta = {40, 40};
    badge->AddComponent<Image>()->color = {1, 0, 0, 1};
    auto renderer = SdlRenderer::CreateOffscreen(540, 960);
    ASSERT_NE(renderer, nullptr);
    SceneDrawer scene;
    scene.Draw(runtime, *renderer, &ui);
    const auto image = renderer->ReadPixels();
    EXPECT_TRUE(ColourNear(image->At(270, 480), {1, 0, 0, 1}));
    EXPECT_TRUE(ColourNear(image->At(270, 520), kLot));
}

TEST(RenderSdlTest, PanelsAndTextsAreDrawnOffscreen) {
    Runtime runtime;
    BuildLotBoard(runtime);
    UiSystem ui(runtime);
    Node* canvas = runtime.CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
    Node* panel = runtime.CreateNode("Panel", canvas);
    auto* rect = panel->AddComponent<RectTransform>();
    rect->sizeDelta = {300, 120};
    // UI y grows upwards and picture y downwards: -300 puts the centre at 480 + 300 = 780, and
    // half the height of 120 on either side gives 720..840. Across, the panel spans 120..420.
    rect->SetAnchoredPosition({0, -300});
    auto* image = panel->AddComponent<Image>();
    image->sprite = "roundrect24";
    image->type = ImageType::Sliced;
    image->color = {0, 0, 1, 1};
    Node* label = runtime.CreateNode("Label", panel);
    auto* labelRect = label->AddComponent<RectTransform>();
    // Anchors at opposite corners with no extra size make the label's rect equal to the panel's,
    // so centred text lands in the middle of the panel.
    labelRect->anchorMin = {0, 0};
    labelRect->anchorMax = {1, 1};
    labelRect->sizeDelta = {0, 0};
    auto* text = label->AddComponent<Text>();
    text->text = "LV. 12";
    text->fontSize = 60;
    text->fontStyle = FontStyle::Bold;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = {1, 1, 1, 1};
    auto renderer = SdlRenderer::CreateOffscreen(540, 960);
    ASSERT_NE(renderer, nullptr);
    SceneDrawer scene;
    scene.Draw(runtime, *renderer, &ui);
    const auto pixels = renderer->ReadPixels();
    // The panel spans y 720..840 in the picture; its corner is rounded off.
    EXPECT_TRUE(ColourNear(pixels->At(130, 730), {0, 0, 1, 1}));
    // One pixel inside the rect's corner. The wide tolerance of 40 makes this strict: even a
    // slightly blended blue there would fail.
    EXPECT_FALSE(ColourNear(pixels->At(121, 721), {0, 0, 1, 1}, 40));
    // The scan stays five pixels inside the panel, 290 x 110 = 31,900 pixels. Blended glyph edges
    // count as neither colour, so the two bounds leave room for differences in smoothing.
    size_t white = 0, blue = 0;
    for (int y = 725; y < 835; ++y) {
        for (int x = 125; x < 415; ++x) {
            const Rgba8 p = pixels->At(x, y);
            white += p.r > 200 && p.g > 200 && p.b > 200;
            blue += p.r < 30 && p.g < 30 && p.b > 220;
        }
    }
    EXPECT_GT(white, 300u);   // the glyphs
    EXPECT_GT(blue, 15000u);  // the panel around them
}

TEST(RenderSdlTest, HeadlessDisplayWritesAScreenshot) {
    Runtime runtime;
    BuildLotBoard(runtime);
    Display display(runtime);
    // A machine where SDL cannot start skips the test instead of failing it.
    if (!display.Open({.headless = true}))
        GTEST_SKIP() << "SDL could not start even offscreen";
    EXPECT_TRUE(display.IsHeadless());
    // Opening headless must leave the runtime at the 540 x 960 that BuildLotBoard set.
    EXPECT_EQ(runtime.ScreenWidth(), 540);
    EXPECT_EQ(runtime.ScreenHeight(), 960);
    const testing_support::TempDir temp("render");
    const auto path = temp / "shot.png";
    ASSERT_TRUE(display.SaveScreenshot(path));
    int w = 0, h = 0, channels = 0;
    // stbi_info reads only the image's header, which is enough to show that a file of a known
    // format and the right size was written.
    ASSERT_TRUE(stbi_info(path.string().c_str(), &w, &h, &channels));
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);

    // Headless frames are not drawn unless asked, so a run costs nothing.
    bool quit = false;
    // With no quit event waiting, PumpEvents returns true, meaning carry on, and must not call
    // onClose.
    display.onClose = [&] { quit = true; };
    EXPECT_TRUE(display.PumpEvents());
    EXPECT_FALSE(quit);
}

// The app binds every key it wants; the display only knows that Esc ends
// the event loop.
TEST(RenderSdlTest, BoundKeysRunTheirActionsAndEscEndsTheEventLoop) {
    Runtime runtime;
    Display display(runtime);
    if (!display.Open({.headless = true}))
        GTEST_SKIP() << "SDL could not start even offscreen";
    // SDL has one event queue for the whole process. Events left from opening the display or from
    // an earlier test would otherwise be pumped together with the presses below.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    std::vector<std::string> ran;
    display.BindKey('r', [&] { ran.push_back("r"); });
    display.BindKey('N', [&] { ran.push_back("n"); });  // the key, not the character's case
    display.BindKey('p', [&] { ran.push_back("first p"); });
    // Binding a key again replaces its action: the one press of p below must add "p" and not
    // "first p".
    display.BindKey('p', [&] { ran.push_back("p"); });
    display.BindKey(kEscapeKey, [&] { ran.push_back("esc"); });
    // Only queues a key-down event. No action runs until PumpEvents takes the events out, in the
    // order they were pushed.
    auto press = [](SDL_Keycode key, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    };
    press(SDLK_r);
    press(SDLK_x);  // unbound: nothing
    press(SDLK_n);
    press(SDLK_n, true);  // held down: once
    press(SDLK_p);
    EXPECT_TRUE(display.PumpEvents());
    EXPECT_EQ(ran, (std::vector<std::string>{"r", "n", "p"}));
    EXPECT_FALSE(display.QuitRequested());
    // Esc does both things: its bound action still runs, and PumpEvents returns false to end the
    // loop.
    press(SDLK_ESCAPE);
    EXPECT_FALSE(display.PumpEvents());
    EXPECT_EQ(ran.back(), "esc");
    EXPECT_TRUE(display.QuitRequested());
}

TEST(RenderSdlTest, ScriptsAreToldApart) {
    EXPECT_EQ(ScriptOf(U'A'), Script::Latin);
    // A Vietnamese letter with its marks built in lies far from ASCII but must still count as
    // Latin.
    EXPECT_EQ(ScriptOf(U'ệ'), Script::Latin);
    EXPECT_EQ(ScriptOf(U'Ж'), Script::Cyrillic);
    EXPECT_EQ(ScriptOf(U'ก'), Script::Thai);
    EXPECT_EQ(ScriptOf(U'ক'), Script::Bengali);
    EXPECT_EQ(ScriptOf(U'ह'), Script::Devanagari);
    EXPECT_EQ(ScriptOf(U'ع'), Script::Arabic);
    EXPECT_EQ(ScriptOf(U'ے'), Script::Arabic);  // Urdu's style is chosen per text
    // Digits belong to no single script, so they get Common.
    EXPECT_EQ(ScriptOf(U'7'), Script::Common);
    EXPECT_EQ(FontFileName("", Script::Thai, true), "NotoSansThai-Bold.ttf");
    EXPECT_EQ(FontFileName("NotoSans", Script::Cyrillic, false), "NotoSans-Regular.ttf");
    EXPECT_EQ(EncodeUtf8(DecodeUtf8("Tiếng Việt ไทย বাংলা")), "Tiếng Việt ไทย বাংলা");
    // The byte 0xFF never occurs in valid UTF-8. It decodes to the replacement character U+FFFD,
    // and the letter before it is kept.
    EXPECT_EQ(DecodeUtf8("a\xFF"), (std::u32string{U'a', 0xFFFD}));
}

// A text's own font draws what it has; its script's Noto face the rest.
TEST(RenderSdlTest, TheTextsFontComesFirstThenItsScriptsFace) {
    // The capture starts before the engine is made, so that font errors from any later step are
    // caught.
    log::Capture log;
    TextEngine engine;
    ASSERT_TRUE(engine.Ok());
    auto family = [&](char32_t c, std::string_view font, bool urdu = false) {
        TTF_Font* face = engine.FontFor(c, font, false, 32, urdu);
        return std::string(face ? TTF_FontFaceFamilyName(face) : "none");
    };
    const std::string nastaliq = "Nectra/Fonts/Urdu/NotoNastaliqUrdu-Regular.ttf";
    EXPECT_EQ(family(U'ل', nastaliq), "Noto Nastaliq Urdu");
    EXPECT_EQ(family(U'A', nastaliq), "Noto Sans");  // Nastaliq has no Latin letters
    // The path names a Regular file, yet asking for bold must give the Bold face of that family.
    TTF_Font* bold = engine.FontFor(U'ل', nastaliq, true, 32);
    ASSERT_NE(bold, nullptr);
    EXPECT_STREQ(TTF_FontFaceStyleName(bold), "Bold");
    EXPECT_EQ(family(U'ل', ""), "Noto Sans Arabic");
    EXPECT_EQ(family(U'ل', "", true), "Noto Nastaliq Urdu");
    EXPECT_EQ(family(U'ह', ""), "Noto Sans Devanagari");
    // A family name rather than a file carries over to the script: NotoSerif with a Devanagari
    // letter gives the serif Devanagari face.
    EXPECT_EQ(family(U'ह', "NotoSerif"), "Noto Serif Devanagari");
    // A font file that is nowhere: said once, and Noto draws.
    EXPECT_EQ(family(U'A', "Nectra/Fonts/None/Missing-Regular.ttf"), "Noto Sans");
    EXPECT_NE(engine.Render("Level", "Nectra/Fonts/None/Missing-Regular.ttf", false, 32, 0, 0, 1),
              nullptr);
    EXPECT_TRUE(log.Contains(log::Level::Error, "Missing-Regular.ttf"));
}

// Without HarfBuzz, Arabic letters would not join nor Indic clusters form.
TEST(RenderSdlTest, TextIsShapedByHarfBuzz) {
    EXPECT_TRUE(TextEngine::IsShaping());
}

// Each language's sample: every character has a glyph in the face chosen
// for it (no boxes), and the picture has ink in it.
TEST(RenderSdlTest, EveryScriptRendersWithRealGlyphs) {
    TextEngine engine;
    ASSERT_TRUE(engine.Ok());
    const std::vector<std::pair<std::string, std::string>> samples{
        {"Latin", "Not enough money! Level 12"},
        {"Cyrillic", "Недостаточно денег! Уровень 12"},
        {"Vietnamese", "Không đủ tiền! Cấp độ 12 ₫"},
        {"Thai", "เงินไม่พอ! ระดับ 12 ฿"},
        {"Bengali", "পর্যাপ্ত টাকা নেই! স্তর ১২ ৳"},
        {"Devanagari", "पर्याप्त पैसे नहीं! लेवल 12 ₹"},
        {"Arabic", "لا يوجد مال كافٍ! المستوى 12"},
        {"Mixed", "LV. 12 — ระดับ / স্তর"},
    };
    for (bool bold : {false, true}) {
        for (const auto& [script, sample] : samples) {
            // Going by code point checks vowel signs, tone marks and currency signs on their own,
            // not just the base letters.
            for (char32_t c : DecodeUtf8(sample)) {
                if (c == U' ')
                    continue;
                TTF_Font* font = engine.FontFor(c, "", bold, 32);
                ASSERT_NE(font, nullptr)
                    << script << ": no face has U+" << std::hex << static_cast<uint32_t>(c);
                // A face being returned is not enough: without the glyph, SDL_ttf would draw a box
                // in its place.
                EXPECT_TRUE(TTF_GlyphIsProvided32(font, static_cast<Uint32>(c)))
                    << script << ": U+" << std::hex << static_cast<uint32_t>(c);
            }
            // A wrap width of 0 means no wrapping, so each sample is one line.
            sdl::SurfacePtr picture = engine.Render(sample, "", bold, 32, 0, 0, 1);
            ASSERT_NE(picture, nullptr) << script;
            EXPECT_GT(picture->w, 100) << script;
            EXPECT_GT(picture->h, 20) << script;
            const size_t ink = InkPixels(*picture);
            EXPECT_GT(ink, 200u) << script;
        }
    }
}

// A font file in the resources that cannot be read must not blank the
// texts: the installed copy of the same face stands in, else another face.
enum class FontFile { Missing, Real, Garbage, Truncated };

// One state of the font folders and the face expected from it. The bold file matters although the
// text is regular, because it can stand in when no regular file can be read.
struct DamagedFontCase {
    const char* name;
    FontFile regular, bold;
    bool installed;          // the system's Noto folder is there to fall back on
    const char* drawnStyle;  // style of the face Latin regular text gets; "" none
};

// Runs each case against a resources folder of its own, holding the regular and bold fonts in the
// states the case names. Good and truncated files are made from the installed fonts, so those must
// be present even for cases that then hide the installed folder.
class RenderSdlDamagedFont : public ::testing::TestWithParam<DamagedFontCase> {
  protected:
    void SetUp() override {
        dir_ = std::make_unique<testing_support::TempDir>("fonts");
        // Remembered before anything is changed: Put copies from this folder, and TearDown
        // restores it.
        installed_ = InstalledFontFolder();
        Put("NotoSans-Regular.ttf", GetParam().regular);
        Put("NotoSans-Bold.ttf", GetParam().bold);
        Paths::Configure(*dir_ / "data", *dir_ / "resources");
        SetInstalledFontFolder(GetParam().installed ? installed_ : std::filesystem::path());
    }
    // Both settings reach beyond this test. Left in place, later tests would look for fonts in the
    // damaged folder or find no installed ones.
    void TearDown() override {
        SetInstalledFontFolder(installed_);
        Paths::ResetForTests();
    }

    // Writes one font file in the given state. Missing writes nothing, so the lookup finds no such
    // file in the resources.
    void Put(const std::string& file, FontFile kind) {
        const std::filesystem::path real = installed_ / file;
        std::string bytes;
        if (kind == FontFile::Real || kind == FontFile::Truncated) {
            std::ifstream in(real, std::ios::binary);
            ASSERT_TRUE(in) << real;
            bytes.assign(std::istreambuf_iterator<char>(in), {});
            // Keeping the first third leaves the font's true opening bytes, so this damage does
            // not show at the start of the file as garbage does.
            if (kind == FontFile::Truncated)
                bytes.resize(bytes.size() / 3);
        } else if (kind == FontFile::Garbage) {
            // A fixed pattern, 11, 48, 85 and so on, gives the same bad file on every run.
            for (int i = 0; i < 4096; ++i)
                bytes.push_back(static_cast<char>((i * 37 + 11) % 251));
        } else {
            return;
        }
        dir_->Write("resources/Fonts/" + file, bytes);
    }

    std::unique_ptr<testing_support::TempDir> dir_;
    std::filesystem::path installed_;
};

TEST_P(RenderSdlDamagedFont, TextIsDrawnWithAnotherFace) {
    log::Capture log;
    TextEngine engine;
    ASSERT_TRUE(engine.Ok());
    const std::string expected = GetParam().drawnStyle;
    TTF_Font* font = engine.Font("", Script::Latin, false, 32);
    sdl::SurfacePtr picture = engine.Render("Level 12", "", false, 32, 0, 0, 1);
    // The regular file is damaged in each of the cases, so the error naming it is expected even
    // when a replacement draws the text.
    EXPECT_TRUE(log.Contains(log::Level::Error, "NotoSans-Regular.ttf"));
    // With no face left, both calls must return null rather than fail in some other way, and there
    // is no picture to measure.
    if (expected.empty()) {
        EXPECT_EQ(font, nullptr);
        EXPECT_EQ(picture, nullptr);
        return;
    }
    ASSERT_NE(font, nullptr);
    const char* style = TTF_FontFaceStyleName(font);
    // "Regular" shows that the installed copy of the same face stood in, "Bold" that the engine
    // went on to the other weight.
    EXPECT_EQ(std::string(style ? style : "?"), expected);
    ASSERT_NE(picture, nullptr);
    const size_t ink = InkPixels(*picture);
    EXPECT_GT(ink, 100u);
}

// The check that refuses damaged files passes every face the game uses.
TEST(RenderSdlTest, TheGamesFontsLookWhole) {
    // Cyrillic is not listed because it shares the NotoSans files with Latin.
    for (Script script : {Script::Latin, Script::Devanagari, Script::Thai, Script::Bengali,
                          Script::Arabic, Script::Urdu}) {
        for (bool bold : {false, true}) {
            const std::string file = FontFileName("", script, bold);
            const auto location = FindFontFile(file);
            ASSERT_TRUE(location) << file;
            EXPECT_EQ(FontFileProblem(location->path), "") << location->path;
        }
    }
}

// Damaged regular file with an installed copy: that copy is used. Without the copy, the good bold
// file is used, and with no bold file either, nothing is drawn. The names become part of the test
// names, so googletest needs them unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderSdlDamagedFont,
    ::testing::Values(
        DamagedFontCase{"GarbageWithAnInstalledCopy", FontFile::Garbage, FontFile::Real, true,
                        "Regular"},
        DamagedFontCase{"GarbageWithoutOne", FontFile::Garbage, FontFile::Real, false, "Bold"},
        DamagedFontCase{"TruncatedWithoutOne", FontFile::Truncated, FontFile::Real, false, "Bold"},
        DamagedFontCase{"NoUsableFace", FontFile::Garbage, FontFile::Missing, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Thai writes a clause without spaces: it breaks between letters, never
// inside a cluster (a consonant with its vowel and tone marks).
TEST(RenderSdlTest, AClauseWiderThanTheLineBreaksBetweenClusters) {
    TextEngine engine;
    ASSERT_TRUE(engine.Ok());
    const std::string clause = "รางวัลในเกมเป็นของเสมือนและไม่มีมูลค่าเป็นเงินสด";
    sdl::SurfacePtr line = engine.Render(clause, "", false, 28, 0, 0, 1);
    sdl::SurfacePtr wrapped = engine.Render(clause, "", false, 28, 200, 0, 1);
    ASSERT_TRUE(line && wrapped);
    // A line over 400 wide cannot fit in two of 200, so the wrapping below is really put to work.
    ASSERT_GT(line->w, 400);
    EXPECT_LE(wrapped->w, 200);
    EXPECT_GE(wrapped->h, line->h * 2);
    // Zero-width spaces are where it breaks first: as if the words stood on
    // lines of their own.
    sdl::SurfacePtr atMarks =
        engine.Render("รางวัลในเกม\u200Bเป็นของเสมือน", "", false, 28, 200, 0, 1);
    // The same two words split by a newline, with no width limit. Equal width, height and ink show
    // that the zero-width space breaks the line there and draws nothing itself.
    sdl::SurfacePtr twoLines = engine.Render("รางวัลในเกม\nเป็นของเสมือน", "", false, 28, 0, 0, 1);
    ASSERT_TRUE(atMarks && twoLines);
    EXPECT_EQ(atMarks->w, twoLines->w);
    EXPECT_EQ(atMarks->h, twoLines->h);
    EXPECT_EQ(InkPixels(*atMarks), InkPixels(*twoLines));
}

TEST(RenderSdlTest, LongTextWrapsAtTheRectWidth) {
    TextEngine engine;
    ASSERT_TRUE(engine.Ok());
    const std::string text = "Ads loading failed, Please try again later.";
    sdl::SurfacePtr line = engine.Render(text, "", false, 24, 0, 0, 1);
    sdl::SurfacePtr wrapped = engine.Render(text, "", false, 24, 200, 1, 1);
    ASSERT_TRUE(line && wrapped);
    EXPECT_LE(wrapped->w, 200);
    // Measured against the single line's own height, so the test does not depend on the font's
    // exact metrics.
    EXPECT_GE(wrapped->h, line->h * 2);
    // A newline starts a new line even with wrapping off.
    sdl::SurfacePtr twoLines = engine.Render("one\ntwo", "", false, 24, 0, 0, 1);
    ASSERT_TRUE(twoLines);
    EXPECT_GT(twoLines->h, line->h);
}

}  // namespace
}  // namespace host
