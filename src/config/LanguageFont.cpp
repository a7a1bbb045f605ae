/*
 * Switches a rich text to the font of the current system language while keeping its material
 * style. SetUp remembers the style from the text's material; each language change then asks the
 * shared cache for the font and next for the material of that style. The cache holds one
 * language's folder at a time, so StyleMaterial answers for whatever folder the latest FontFor
 * left loaded.
 */
#include "config/LanguageFont.h"

#include <exception>
#include <vector>

#include "config/CfgManager.h"
#include "framework/res/FontAssets.h"
#include "framework/res/ResManager.h"
#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/scene/Template.h"
#include "host/ui/RichText.h"

namespace Tessora::Cfg {

namespace {

constexpr std::string_view kSeparator = " - ";

// Without a running config manager the prefix comes from a default-constructed CfgSettings, so a
// path is still built.
std::string FontFolderOf(SystemLanguage language) {
    const CfgManager* manager = CfgManager::Instance();
    const std::string prefix =
        manager ? manager->Settings().localFontsLoadPath : CfgSettings().localFontsLoadPath;
    return prefix + "/" + std::string(LanguageName(language));
}

}  // namespace

std::string StyleNameOf(std::string_view materialName) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // For "A - B - C" the pieces start at 0, 4 and 8, and the result is "B".
    while (start <= materialName.size()) {
        const size_t at = materialName.find(kSeparator, start);
        const size_t end = at == std::string_view::npos ? materialName.size() : at;
        if (end > start)
            parts.push_back(materialName.substr(start, end - start));
        if (at == std::string_view::npos)
            break;
        start = at + kSeparator.size();
    }
    return parts.size() >= 2 ? std::string(parts[1]) : std::string();
}

std::shared_ptr<const host::FontAsset> LanguageFontCache::FontFor(SystemLanguage language) {
    // A folder without a font leaves font_ empty, so every later request reads it again and logs
    // again. A folder that has a font but clashing styles is refused below without another read.
    if (!language_ || *language_ != language || !font_)
        LoadFolder(language);
    return clashingStyles_ ? nullptr : font_;
}

std::shared_ptr<const host::FontMaterial> LanguageFontCache::StyleMaterial(
    const std::string& styleName) {
    if (auto it = materials_.find(styleName); it != materials_.end())
        return it->second;
    if (auto it = materials_.find(""); it != materials_.end())
        return it->second;
    return nullptr;
}

void LanguageFontCache::Clear() {
    language_.reset();
    font_.reset();
    materials_.clear();
    clashingStyles_ = false;
}

void LanguageFontCache::LoadFolder(SystemLanguage language) {
    language_ = language;
    font_.reset();
    materials_.clear();
    clashingStyles_ = false;
    const std::string folder = FontFolderOf(language);
    auto* resources = Res::ResManager::Instance();
    if (!resources) {
        host::log::Error("No Such Language Font: no resource manager to read {} with", folder);
        return;
    }
    const auto fonts = resources->LoadAll<host::FontAsset>(folder);
    if (!fonts.empty())
        font_ = fonts.front();
    for (const auto& material : resources->LoadAll<host::FontMaterial>(folder)) {
        const std::string style = StyleNameOf(material->name);
        // emplace keeps the first material of a style, so it->second is the earlier one that the
        // message names. Two names without a second part clash as well, both having the empty
        // style.
        auto [it, added] = materials_.emplace(style, material);
        if (!added) {
            host::log::Error(
                "Language fonts in {}: the materials '{}' and '{}' are both of the style '{}'; the "
                "font of {} is not used",
                folder, it->second->name, material->name, style, LanguageName(language));
            clashingStyles_ = true;
        }
    }
    if (!font_)
        host::log::Error("No Such Language Font in {}; rich texts keep the font they have", folder);
}

void LanguageFont::ReadFields(host::FieldReader& reader) {
    reader.Read("fontWeight", fontWeight);
}

// Must run before the first language change, because OnLanguageChanged can replace the material
// this style is read from.
void LanguageFont::SetUp() {
    host::RichText* text = Node().GetComponent<host::RichText>();
    text_ = text;
    styleName_.clear();
    if (text && text->fontSharedMaterial)
        styleName_ = StyleNameOf(text->fontSharedMaterial->name);
}

void LanguageFont::OnLanguageChanged(SystemLanguage language) {
    host::RichText* text = text_.Get();
    if (!text)
        return;
    try {
        if (auto font = LanguageFontCache::FontFor(language)) {
            // The text is drawn in the font's file.
            if (!font->file.empty())
                text->font = font->file;
            text->fontAsset = std::move(font);
            // A folder with only a font leaves the text's material as it is.
            if (auto material = LanguageFontCache::StyleMaterial(styleName_))
                text->fontSharedMaterial = std::move(material);
        }
    } catch (const std::exception& e) {
        // Caught here because an exception would pass through the language property and stop its
        // remaining observers.
        host::log::Error(
            "LanguageFont on '{}': loading the font of {} threw: {}; the text keeps "
            "its font",
            Node().Name(), LanguageName(language), e.what());
    }
    // Outside the try, so the weight is applied even when no font was found or loading threw.
    text->fontWeight = fontWeight;
}

}  // namespace Tessora::Cfg
