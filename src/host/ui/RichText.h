#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/ui/FontAsset.h"
#include "host/ui/FontMaterial.h"
#include "host/ui/Text.h"

namespace host {

// A text that also carries a font asset, a shared font material and a font
// weight, which the game swaps per language. It is drawn as a Text: the
// language font points `font` at the font asset's file; the material and the
// weight are carried for the pages but not drawn yet.
class RichText : public Text {
  public:
    static constexpr int kRegularWeight = 400;

    // None: the font family of the Text.
    std::shared_ptr<const FontAsset> fontAsset;
    std::shared_ptr<const FontMaterial> fontSharedMaterial;
    int fontWeight = kRegularWeight;

    static constexpr std::string_view kTypeName = "RichText";

    std::string TypeName() const override { return std::string(kTypeName); }
    // The Text fields, "fontWeight", and "fontSharedMaterial" by name (a
    // material with that name and the default look).
    void ReadFields(FieldReader& reader) override;
};

}  // namespace host
