#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/render/Material.h"

namespace host {

// Draws a simple shape ("box", "roundedBox", "cylinder", "cone", "sphere",
// "capsule", "quad") of `size` with one material per part. The materials belong to this renderer
// (editing one changes this object only); the property block overrides
// colours per instance without touching them, which is how many copies of one
// template get different colours.
class MeshRenderer : public Component {
  public:
    std::string mesh = "box";
    Vec3 size{1, 1, 1};
    // A roundedBox's corner radius, in the same units as `size`.
    float radius = 0.1f;
    // A soft shadow on the ground under the shape, cast by the drawer's light
    // from the ground up to the shape's top.
    bool castShadow = false;
    // The colour at the shape's bottom, as a share of the colour at its top
    // (1: one colour; less: darker towards the ground).
    float bottomShade = 1;
    // Overlay materials (a highlight) as a soft patch over the top face that
    // fades out over this distance past its edges; 0 tints the shape flat.
    float overlayFeather = 0;

    static constexpr std::string_view kTypeName = "MeshRenderer";

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(FieldReader& reader) override;

    std::vector<Material>& Materials() { return materials_; }
    const std::vector<Material>& Materials() const { return materials_; }
    // Null past the end.
    Material* GetMaterial(size_t index);

    void SetPropertyColor(size_t materialIndex, std::string_view name, const Color& color);
    std::optional<Color> PropertyColor(size_t materialIndex, std::string_view name) const;
    void ClearPropertyBlock() { block_.clear(); }
    // What drawing uses: the block's colour if set, else the material's.
    Color EffectiveColor(size_t materialIndex, std::string_view name) const;

  private:
    std::vector<Material> materials_;
    std::map<size_t, std::map<std::string, Color, std::less<>>> block_;
};

}  // namespace host
