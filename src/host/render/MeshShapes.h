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

// "box", "cylinder" (axis y), "cone" (axis y, tip up), "sphere", "capsule"
// (axis y), "quad" (in the xy plane); null for any other name. The coarse ones
// have fewer triangles, for shapes a few pixels across.
const UnitMesh* FindUnitMesh(std::string_view name, bool coarse = false);
// Tiny: fewer still, for round shapes a dozen pixels across (a passenger's
// head on a small phone), where the coarse mesh's triangles are slivers.
enum class MeshDetail { Fine, Coarse, Tiny };
const UnitMesh* FindUnitMesh(std::string_view name, MeshDetail detail);

// A box of `size` whose edges and corners are rounded with `radius` (held to
// half the smallest side), as a unit mesh: scaled by `size` the rounding is
// round again. `steps` quarter-circle steps per rounded edge (at least 1).
// Its flat faces keep one normal, so they shade as one colour.
UnitMesh MakeRoundedBox(Vec3 size, float radius, int steps);

}  // namespace host
