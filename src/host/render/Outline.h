#pragma once

#include <string>
#include <string_view>

#include "host/core/Component.h"
#include "host/core/Math.h"

namespace host {

// An outline drawn around the node's meshes; a width of 0 draws none.
class Outline : public Component {
  public:
    float outlineWidth = 0;
    Color outlineColor{1, 1, 1, 1};

    static constexpr std::string_view kTypeName = "Outline";

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(FieldReader& reader) override;
};

}  // namespace host
