#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "config/LanguageObserver.h"
#include "host/core/Object.h"
#include "host/ui/FontAsset.h"
#include "host/ui/FontMaterial.h"

namespace host {
class RichText;
}

namespace Tessora::Cfg {

// The second part of a material name split at " - " (empty parts dropped):
// "NotoSans-Regular - Outline" gives "Outline"; a name of one part gives "".
std::string StyleNameOf(std::string_view materialName);

// The font of each system language and its style materials, read from the
// folder localFontsLoadPath + "/" + the language's name through the resource
// manager. Shared by every LanguageFont; it keeps the last language's.
class LanguageFontCache {
  public:
    // The font for `language`, loading its folder when the language differs
    // from the cached one or no font is cached; none when the folder has no
    // font (logged as "No Such Language Font") or two of its materials share
    // a style name (logged; the font is not used for that language).
    static std::shared_ptr<const host::FontAsset> FontFor(SystemLanguage language);
    // The cached folder's material of `styleName`, else its material of no
    // style, else none.
    static std::shared_ptr<const host::FontMaterial> StyleMaterial(const std::string& styleName);
    // Forgets everything (tests, or fonts that changed on disk).
    static void Clear();

  private:
    static void LoadFolder(SystemLanguage language);

    static inline std::optional<SystemLanguage> language_;
    static inline std::shared_ptr<const host::FontAsset> font_;
    static inline std::map<std::string, std::shared_ptr<const host::FontMaterial>> materials_;
    static inline bool clashingStyles_ = false;
};

// Gives the rich text on its node the font of the system language, in the
// material of the style its own material names, and `fontWeight`.
class LanguageFont : public LanguageObserver {
  public:
    static constexpr int kDefaultFontWeight = 400;  // regular
    int fontWeight = kDefaultFontWeight;

    static constexpr std::string_view kTypeName = "LanguageFont";
    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(host::FieldReader& reader) override;

    // The style remembered from the text's material when it woke.
    const std::string& StyleName() const { return styleName_; }

  protected:
    void SetUp() override;
    void OnLanguageChanged(SystemLanguage language) override;

  private:
    host::Weak<host::RichText> text_;
    std::string styleName_;
};

}  // namespace Tessora::Cfg
