#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/Math.h"

namespace host {

// Shading parameters of one mesh part, by shader property name ("_BaseColor",
// "_Color"). Only colours so far; drawing reads them.
class Material {
  public:
    bool HasColor(std::string_view name) const { return colors_.find(name) != colors_.end(); }
    // White when the property was never set, the usual shader default.
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, const Color& color);
    const std::map<std::string, Color, std::less<>>& Colors() const { return colors_; }

  private:
    std::map<std::string, Color, std::less<>> colors_;
};

}  // namespace host
