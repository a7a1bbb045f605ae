/*
 * Looks colours up by property name without building a string; one is made just when a property is
 * first set.
 */
#include "host/render/Material.h"

namespace host {

Color Material::GetColor(std::string_view name) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? Color{} : it->second;
}

void Material::SetColor(std::string_view name, const Color& color) {
    auto it = colors_.find(name);
    if (it == colors_.end()) {
        colors_.emplace(std::string(name), color);
    } else {
        it->second = color;
    }
}

}  // namespace host
