/*
 * Fills a shape's settings from a field reader and resolves the colours it is drawn with. Loaded
 * materials and per-instance overrides are stored apart and linked by material index, so loading
 * again replaces the materials and leaves the overrides in place.
 */
#include "host/render/MeshRenderer.h"

#include "host/scene/Template.h"

namespace host {

void MeshRenderer::ReadFields(FieldReader& reader) {
    reader.Read("mesh", mesh);
    reader.Read("size", size);
    reader.Read("radius", radius);
    reader.Read("castShadow", castShadow);
    reader.Read("bottomShade", bottomShade);
    reader.Read("overlayFeather", overlayFeather);
    const nlohmann::json* list = reader.Raw("materials");
    // Without a list the current materials stay as they are.
    if (!list)
        return;
    std::vector<Material> read(reader.ListSize("materials"));
    reader.ReadList("materials", [&](FieldReader& element, size_t i) {
        // Each material is an object of property name -> colour.
        for (const auto& [name, value] : (*list)[i].items()) {
            (void)value;
            Color color;
            element.Read(name, color);
            read[i].SetColor(name, color);
        }
    });
    // Swaps in the whole list at once; pointers from earlier GetMaterial calls are invalid
    // afterwards.
    materials_ = std::move(read);
}

Material* MeshRenderer::GetMaterial(size_t index) {
    return index < materials_.size() ? &materials_[index] : nullptr;
}

void MeshRenderer::SetPropertyColor(size_t materialIndex, std::string_view name,
                                    const Color& color) {
    // The index is not checked against materials_: with one material, an override at index 2 is
    // still stored, and EffectiveColor returns it.
    auto& properties = block_[materialIndex];
    auto it = properties.find(name);
    if (it == properties.end()) {
        properties.emplace(std::string(name), color);
    } else {
        it->second = color;
    }
}

std::optional<Color> MeshRenderer::PropertyColor(size_t materialIndex,
                                                 std::string_view name) const {
    auto block = block_.find(materialIndex);
    if (block == block_.end())
        return std::nullopt;
    auto it = block->second.find(name);
    if (it == block->second.end())
        return std::nullopt;
    return it->second;
}

Color MeshRenderer::EffectiveColor(size_t materialIndex, std::string_view name) const {
    if (auto overridden = PropertyColor(materialIndex, name))
        return *overridden;
    // Past the last material, with no override, the result is a default Color.
    return materialIndex < materials_.size() ? materials_[materialIndex].GetColor(name) : Color{};
}

}  // namespace host
