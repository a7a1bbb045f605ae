/*
 * Builds nodes from JSON templates and checks how the localisation components act on the text,
 * image or font beside them. The text localisers read I18NManager when enabled and again on a
 * language update, while LocalizationImage only settles its key. LanguageFont follows the system
 * language property instead: it takes a font from Nectra/Fonts/<language>, then the material there
 * whose style matches the one named by the text's own material. Font tests write such folders
 * first, because a text looks for its font as soon as it is built.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/ComponentNames.h"
#include "config/I18NManager.h"
#include "config/LanguageFont.h"
#include "config/LocalizationFixture.h"
#include "config/LocalizationImage.h"
#include "config/LocalizationText.h"
#include "config/LocalizationTextPro.h"
#include "config/RegisterComponents.h"
#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/ui/Image.h"
#include "host/ui/RichText.h"
#include "host/ui/Text.h"

namespace {

using namespace Tessora::Cfg;
using cfgtest::LocalizationTest;
using host::log::Capture;
using host::log::Level;

TEST(ConfigComponentNames, EveryLocalisationComponentIsBuiltByTheNameItReports) {
    host::ComponentRegistry registry;
    RegisterConfigComponents(registry);
    testing_support::ExpectEveryComponentBuiltByItsName(
        registry, {"LocalizationText", "LocalizationTextPro", "LocalizationImage", "LanguageFont"});
}

// A label as a page template writes it: a text and its key.
std::string Label(const char* textType, const char* localizer, const char* key) {
    // "unset" marks a text that no localiser has written to; tests look for it to prove that
    // nothing happened.
    return std::string(R"({"name": "Title_txt", "components": [{"type": ")") + textType +
           R"(", "text": "unset"}, {"type": ")" + localizer + R"(", "keyStr": ")" + key + R"("}]})";
}

TEST_F(LocalizationTest, LocalisedTextsShowTheirKeysTextAndFollowLanguageChanges) {
    const std::pair<const char*, const char*> kinds[] = {{"Text", "LocalizationText"},
                                                         {"RichText", "LocalizationTextPro"}};
    for (const auto& [textType, localizer] : kinds) {
        SCOPED_TRACE(localizer);
        I18NManager::Set("Play", "Jogar");
        host::Node* label = Build(Label(textType, localizer, "Play"));
        // This finds the RichText of the second round as well, so both kinds are checked through
        // the same pointer type.
        auto* text = label->GetComponent<host::Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, "Jogar");  // when it was enabled

        I18NManager::Set("Play", "Jugar");
        // Set changes only the stored text. The label shows it after UpdateLanguage, not before.
        EXPECT_EQ(text->text, "Jogar");
        auto update = I18NManager::UpdateLanguage();
        ASSERT_TRUE(Finish(update));
        EXPECT_EQ(text->text, "Jugar");

        // An inactive label refreshes once it is shown again.
        label->SetActive(false);
        I18NManager::Set("Play", "Main");
        auto hidden = I18NManager::UpdateLanguage();
        ASSERT_TRUE(Finish(hidden));
        // While inactive the label misses the update and keeps "Jugar", although "Main" is already
        // stored. Being enabled reads the key again, so no further update is needed.
        EXPECT_EQ(text->text, "Jugar");
        label->SetActive(true);
        EXPECT_EQ(text->text, "Main");
        label->Destroy();
    }
}

TEST_F(LocalizationTest, ALocalisedTextDrivesOnlyItsOwnKindOfText) {
    I18NManager::Set("Play", "Jogar");
    // A plain localiser over a rich text, and a rich one over a plain text.
    host::Node* plainOverRich = Build(Label("RichText", "LocalizationText", "Play"));
    host::Node* richOverPlain = Build(Label("Text", "LocalizationTextPro", "Play"));
    // Checking after an update covers both moments at which a localiser could write: when it is
    // enabled and when the language changes.
    auto update = I18NManager::UpdateLanguage();
    ASSERT_TRUE(Finish(update));
    EXPECT_EQ(plainOverRich->GetComponent<host::Text>()->text, "unset");
    EXPECT_EQ(richOverPlain->GetComponent<host::Text>()->text, "unset");
}

TEST_F(LocalizationTest, ALocalisedImageWithoutAKeyTakesItsSpritesName) {
    host::Node* bare = Build(R"({"name": "Logo_img", "components": [
        {"type": "Image", "sprite": "coin"}, {"type": "LocalizationImage"}]})");
    auto* image = bare->GetComponent<LocalizationImage>();
    // The template gives no keyStr, so the name of the sprite beside it, "coin", becomes the key.
    // A key given in the template wins, as the second node shows with "logo_br".
    EXPECT_EQ(image->keyStr, "coin");
    // These are the values of the two flags when the template leaves them out.
    EXPECT_TRUE(image->isSetNativeSize);
    EXPECT_FALSE(image->isCheckSpec);

    host::Node* keyed = Build(R"({"name": "Logo_img", "components": [
        {"type": "Image", "sprite": "coin"},
        {"type": "LocalizationImage", "keyStr": "logo_br", "isSetNativeSize": false}]})");
    EXPECT_EQ(keyed->GetComponent<LocalizationImage>()->keyStr, "logo_br");
    EXPECT_FALSE(keyed->GetComponent<LocalizationImage>()->isSetNativeSize);

    // Language changes leave the picture alone.
    auto update = I18NManager::UpdateLanguage();
    ASSERT_TRUE(Finish(update));
    EXPECT_EQ(keyed->GetComponent<host::Image>()->sprite, "coin");
}

// The name is split at " - ", spaces included, empty parts are dropped and the second remaining
// part is the style. "A -  - B" gives A, an empty part and B, so the style is B. " - Outline"
// leaves only one part and so has no style, and the hyphen inside "NotoSans-Regular" doesn't split
// at all.
TEST(StyleNames, TheSecondPartOfTheMaterialNameIsTheStyle) {
    const std::pair<const char*, const char*> cases[] = {
        {"NotoSans-Regular - Outline", "Outline"},
        {"NotoSans-Regular - Outline - Big", "Outline"},
        {"NotoSans-Regular", ""},
        {"NotoSans-Regular-Outline", ""},
        {"", ""},
        {" - Outline", ""},  // the empty first part is dropped
        {"A -  - B", "B"},   // the empty middle part is dropped
        {"A - ", ""},
    };
    for (const auto& [name, style] : cases)
        EXPECT_EQ(StyleNameOf(name), style) << "'" << name << "'";
}

// Language-font folders made of a real font file and material files.
class LanguageFontTest : public LocalizationTest {
  protected:
    void SetUp() override {
        // The base fixture goes first, since it prepares the environment that the resources are
        // written into.
        LocalizationTest::SetUp();
        std::ifstream in(PARKLANE_TEST_FONT, std::ios::binary);
        // Skipping in SetUp keeps the test body from running, so no test works with an empty
        // font_.
        if (!in)
            GTEST_SKIP() << "no test font at " << PARKLANE_TEST_FONT;
        // The whole file is kept as bytes, and each AddFont writes the same bytes under another
        // name. Tests therefore tell fonts apart by name and path, not by content.
        font_.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Nectra/Fonts/<language>/<file>.
    void AddFont(const char* language, const char* file) {
        WriteResource(std::filesystem::path("Nectra/Fonts") / language / file, font_);
    }
    void AddMaterial(const char* language, const char* name, const char* body) {
        WriteResource(
            std::filesystem::path("Nectra/Fonts") / language / (std::string(name) + ".json"), body);
    }
    // A rich text in the style material "<material>" with a LanguageFont.
    host::RichText* BuildFontText(const char* material, int weight = 700) {
        // The material goes in as a quoted string and the weight as a bare number. The name needs
        // no file of its own: its style part is what picks a material from the language folder.
        host::Node* node = Build(std::string(R"({"name": "Title_txt", "components": [
            {"type": "RichText", "fontSharedMaterial": ")") +
                                 material + R"("},
            {"type": "LanguageFont", "fontWeight": )" +
                                 std::to_string(weight) + "}]}");
        return node->GetComponent<host::RichText>();
    }
    void SetSystemLanguage(SystemLanguage language) {
        // Changes the property directly, without I18NManager, so a font test needs neither a table
        // nor a country code.
        Manager().CurSystemLanguage().SetValue(language);
    }

    std::string font_;
};

// Only this one sets an outline width, so reading 0.2 back from a text shows that the file's
// values were loaded and not just its name.
constexpr const char* kOutline = R"({"fontMaterial": {"outlineColor": [0, 0, 0, 1],
    "outlineWidth": 0.2}})";
constexpr const char* kPlain = R"({"fontMaterial": {"faceColor": [1, 1, 1]}})";

TEST_F(LanguageFontTest, TheTextTakesTheFontAndStyleOfTheSystemLanguagesFolder) {
    AddFont("English", "LatinFace-Regular.ttf");
    AddMaterial("English", "LatinFace-Regular - Outline", kOutline);
    AddFont("Thai", "ThaiFace-Regular.ttf");
    AddMaterial("Thai", "ThaiFace-Regular - Outline", kOutline);
    AddMaterial("Thai", "ThaiFace-Regular", kPlain);

    // "NotoSans-Regular - Outline" has the style Outline, which the English folder offers as
    // "LatinFace-Regular - Outline". The font part of the name, NotoSans-Regular, plays no role in
    // the match.
    host::RichText* text = BuildFontText("NotoSans-Regular - Outline");
    // English from the start: the property reports itself on subscription.
    ASSERT_NE(text->fontAsset, nullptr);
    EXPECT_EQ(text->fontAsset->name, "LatinFace-Regular");
    EXPECT_EQ(text->fontAsset->bytes.size(), font_.size());
    EXPECT_EQ(text->font, "Nectra/Fonts/English/LatinFace-Regular.ttf") << "drawn in that file";
    EXPECT_EQ(text->fontSharedMaterial->name, "LatinFace-Regular - Outline");
    EXPECT_FLOAT_EQ(text->fontSharedMaterial->outlineWidth, 0.2f);
    EXPECT_EQ(text->fontWeight, 700);

    // The text isn't touched here: its LanguageFont hears of the change and swaps font, path and
    // material together.
    SetSystemLanguage(SystemLanguage::Thai);
    EXPECT_EQ(text->fontAsset->name, "ThaiFace-Regular");
    EXPECT_EQ(text->font, "Nectra/Fonts/Thai/ThaiFace-Regular.ttf");
    EXPECT_EQ(text->fontSharedMaterial->name, "ThaiFace-Regular - Outline");

    // A style the folder lacks takes the folder's material of no style.
    host::RichText* shadowed = BuildFontText("NotoSans-Regular - Shadow", 400);
    EXPECT_EQ(shadowed->fontAsset->name, "ThaiFace-Regular");
    EXPECT_EQ(shadowed->fontSharedMaterial->name, "ThaiFace-Regular");
    EXPECT_EQ(shadowed->fontWeight, 400);
}

TEST_F(LanguageFontTest, TheFontFollowsTheGamesLanguage) {
    AddFont("Thai", "ThaiFace-Regular.ttf");
    AddFont("Arabic", "ArabicFace-Regular.ttf");
    Capture log;
    // No English folder exists yet, so the first lookup fails and is logged. The component has to
    // go on listening after that, or the change to Thai below would not reach the text.
    host::RichText* text = BuildFontText("NotoSans-Regular");
    EXPECT_TRUE(log.Contains(Level::Error, "No Such Language Font in Nectra/Fonts/English"));

    // Goes through the manager this time, which shows that a country code moves the system
    // language and with it the font.
    auto thai = I18NManager::InitLanguage("TH");
    ASSERT_TRUE(Finish(thai));
    ASSERT_NE(text->fontAsset, nullptr);
    EXPECT_EQ(text->fontAsset->name, "ThaiFace-Regular");
    // With no material in the folder the text keeps the one it had, although its font has changed.
    EXPECT_EQ(text->fontSharedMaterial->name, "NotoSans-Regular");  // no materials there

    auto egypt = I18NManager::InitLanguage("EG");
    ASSERT_TRUE(Finish(egypt));
    EXPECT_EQ(text->fontAsset->name, "ArabicFace-Regular");
}

TEST_F(LanguageFontTest, AnEmptyFolderIsLoggedAndTheTextKeepsItsFont) {
    // The style would match the text's Outline, yet without a font the folder is not used at all,
    // so the material stays the old one too.
    AddMaterial("Bengali", "Some - Outline", kOutline);  // a material, but no font
    host::RichText* text = BuildFontText("NotoSans-Regular - Outline", 500);
    const auto english = text->fontAsset;  // none: the English folder is missing too
    Capture log;
    SetSystemLanguage(SystemLanguage::Bengali);
    EXPECT_TRUE(log.Contains(Level::Error, "No Such Language Font in Nectra/Fonts/Bengali"));
    // Both are null here, so the check is that a failed lookup sets nothing.
    EXPECT_EQ(text->fontAsset, english);
    EXPECT_EQ(text->fontSharedMaterial->name, "NotoSans-Regular - Outline");
    EXPECT_EQ(text->fontWeight, 500);  // set in every case
}

// With two materials for Outline there is no single answer, so the whole folder is refused, its
// font included, and not just that style. A text that already has a font keeps it.
TEST_F(LanguageFontTest, TwoMaterialsOfOneStyleKeepTheFolderFromBeingUsed) {
    AddFont("English", "LatinFace-Regular.ttf");
    AddFont("Thai", "ThaiFace-Regular.ttf");
    AddMaterial("Thai", "ThaiFace-Regular - Outline", kOutline);
    AddMaterial("Thai", "ThaiFace-Bold - Outline", kOutline);
    host::RichText* text = BuildFontText("NotoSans-Regular - Outline");
    ASSERT_EQ(text->fontAsset->name, "LatinFace-Regular");

    Capture log;
    SetSystemLanguage(SystemLanguage::Thai);
    EXPECT_TRUE(log.Contains(Level::Error, "are both of the style 'Outline'"));
    EXPECT_EQ(text->fontAsset->name, "LatinFace-Regular");
    // Nor for a text that wakes later while the language stays.
    host::RichText* later = BuildFontText("NotoSans-Regular - Outline");
    // This text never had a font to keep, so it is left with none.
    EXPECT_EQ(later->fontAsset, nullptr);

    SetSystemLanguage(SystemLanguage::English);
    EXPECT_EQ(text->fontAsset->name, "LatinFace-Regular");
}

TEST_F(LanguageFontTest, TheWeightIsRegularUnlessTheTemplateSaysOtherwise) {
    host::Node* node = Build(R"({"name": "Title_txt", "components": [
        {"type": "RichText", "fontWeight": 700}, {"type": "LanguageFont"}]})");
    // LanguageFont writes its own weight over the 700 of the RichText, and 400 is what it uses
    // when the template gives none. No language folder is needed for that.
    EXPECT_EQ(node->GetComponent<host::RichText>()->fontWeight, 400);
}

TEST_F(LanguageFontTest, ABrokenMaterialIsLoggedAndLeftOut) {
    AddFont("English", "LatinFace-Regular.ttf");
    // The width is a string where a number is expected, so this material is dropped and the folder
    // has no Outline any more. The text then takes the material without a style, as it would for a
    // style that was never there. Unlike two materials of one style, a broken one doesn't cost the
    // folder its font.
    AddMaterial("English", "LatinFace-Regular - Outline",
                R"({"fontMaterial": {"outlineWidth": "wide"}})");
    AddMaterial("English", "LatinFace-Regular", kPlain);
    Capture log;
    host::RichText* text = BuildFontText("NotoSans-Regular - Outline");
    EXPECT_TRUE(log.Contains("LatinFace-Regular - Outline cannot be used"));
    EXPECT_EQ(text->fontAsset->name, "LatinFace-Regular");
    EXPECT_EQ(text->fontSharedMaterial->name, "LatinFace-Regular");
}

}  // namespace
