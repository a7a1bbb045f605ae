#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/core/Math.h"

namespace host {

// A shape of unit size (it fits -0.5..0.5 on each axis) in triangles wound
// counter-clockwise seen from outside. Smooth shapes carry per-vertex normals
// for shading; flat ones repeat corners per face.
struct UnitMesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<uint32_t> indices;
    bool twoSided = false;  // the quad: seen from both sides
};

// "box", "cylinder" (axis y), "sphere", "capsule" (axis y), "quad" (in the xy
// plane); null for any other name. The coarse ones have fewer triangles, for
// shapes a few pixels across.
const UnitMesh* FindUnitMesh(std::string_view name, bool coarse = false);

}  // namespace host
