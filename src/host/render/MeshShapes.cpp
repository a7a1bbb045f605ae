#include "host/render/MeshShapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "host/core/Math.h"

namespace host {

namespace {

// Every shape here is convex around the origin, so a triangle faces outwards
// when its normal points away from the origin; fixing the winding that way
// keeps the generators simple.
void FixWinding(UnitMesh& mesh) {
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vec3 a = mesh.positions[mesh.indices[t]];
        const Vec3 b = mesh.positions[mesh.indices[t + 1]];
        const Vec3 c = mesh.positions[mesh.indices[t + 2]];
        const Vec3 n = glm::cross(b - a, c - a);
        if (glm::dot(n, a + b + c) < 0)
            std::swap(mesh.indices[t + 1], mesh.indices[t + 2]);
    }
}

void Quad(UnitMesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
    const auto base = static_cast<uint32_t>(mesh.positions.size());
    for (const Vec3& p : {a, b, c, d}) {
        mesh.positions.push_back(p);
        mesh.normals.push_back(normal);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        mesh.indices.push_back(base + i);
}

UnitMesh MakeBox() {
    UnitMesh mesh;
    const float h = 0.5f;
    Quad(mesh, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    Quad(mesh, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
    Quad(mesh, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
    Quad(mesh, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
    Quad(mesh, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
    Quad(mesh, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
    FixWinding(mesh);
    return mesh;
}

UnitMesh MakeQuad() {
    UnitMesh mesh;
    Quad(mesh, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
    mesh.twoSided = true;
    return mesh;
}

UnitMesh MakeCylinder(int segments) {
    UnitMesh mesh;
    const float r = 0.5f, h = 0.5f;
    // Side: two rings with outward normals.
    for (int i = 0; i <= segments; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const Vec3 n{std::cos(a), 0, std::sin(a)};
        mesh.positions.push_back({r * n.x, -h, r * n.z});
        mesh.normals.push_back(n);
        mesh.positions.push_back({r * n.x, h, r * n.z});
        mesh.normals.push_back(n);
    }
    for (int i = 0; i < segments; ++i) {
        const auto b = static_cast<uint32_t>(i * 2);
        for (uint32_t k : {0u, 1u, 3u, 0u, 3u, 2u})
            mesh.indices.push_back(b + k);
    }
    // Caps: fans around their centres.
    for (float y : {-h, h}) {
        const Vec3 n{0, y > 0 ? 1.0f : -1.0f, 0};
        const auto centre = static_cast<uint32_t>(mesh.positions.size());
        mesh.positions.push_back({0, y, 0});
        mesh.normals.push_back(n);
        for (int i = 0; i < segments; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
            mesh.positions.push_back({r * std::cos(a), y, r * std::sin(a)});
            mesh.normals.push_back(n);
        }
        for (int i = 0; i < segments; ++i) {
            mesh.indices.push_back(centre);
            mesh.indices.push_back(centre + 1 + static_cast<uint32_t>(i));
            mesh.indices.push_back(centre + 1 + static_cast<uint32_t>((i + 1) % segments));
        }
    }
    FixWinding(mesh);
    return mesh;
}

UnitMesh MakeCone(int segments) {
    UnitMesh mesh;
    const float r = 0.5f, h = 0.5f;
    // The side leans in by the slope; its normal leans up by as much.
    const float slope = r / (2 * h);
    for (int i = 0; i <= segments; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float mid = 2 * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
        const Vec3 n = glm::normalize(Vec3(std::cos(a), slope, std::sin(a)));
        mesh.positions.push_back({r * std::cos(a), -h, r * std::sin(a)});
        mesh.normals.push_back(n);
        // One tip per segment, with the normal of the segment's middle.
        mesh.positions.push_back({0, h, 0});
        mesh.normals.push_back(glm::normalize(Vec3(std::cos(mid), slope, std::sin(mid))));
    }
    for (int i = 0; i < segments; ++i) {
        const auto b = static_cast<uint32_t>(i * 2);
        mesh.indices.insert(mesh.indices.end(), {b, b + 1, b + 2});
    }
    const auto centre = static_cast<uint32_t>(mesh.positions.size());
    mesh.positions.push_back({0, -h, 0});
    mesh.normals.push_back({0, -1, 0});
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        mesh.positions.push_back({r * std::cos(a), -h, r * std::sin(a)});
        mesh.normals.push_back({0, -1, 0});
    }
    for (int i = 0; i < segments; ++i) {
        mesh.indices.insert(mesh.indices.end(),
                            {centre, centre + 1 + static_cast<uint32_t>(i),
                             centre + 1 + static_cast<uint32_t>((i + 1) % segments)});
    }
    FixWinding(mesh);
    return mesh;
}

// Rings of latitude from the top down. A sphere has one band; a capsule
// stretches the equator into a straight middle of half its height.
UnitMesh MakeRounded(int segments, int rings, bool capsule) {
    UnitMesh mesh;
    const float middle = capsule ? 0.25f : 0.0f;  // half the straight part
    const float capRadiusY = 0.5f - middle;
    std::vector<std::pair<float, float>> latitudes;  // (angle from top, centre offset)
    const int half = rings / 2;
    for (int i = 0; i <= half; ++i)
        latitudes.push_back(
            {kPi * 0.5f * static_cast<float>(i) / static_cast<float>(half), middle});
    for (int i = 0; i <= half; ++i)
        latitudes.push_back(
            {kPi * 0.5f + kPi * 0.5f * static_cast<float>(i) / static_cast<float>(half), -middle});
    const auto columns = static_cast<uint32_t>(segments + 1);
    for (const auto& [theta, offset] : latitudes) {
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const Vec3 unit{std::sin(theta) * std::cos(phi), std::cos(theta),
                            std::sin(theta) * std::sin(phi)};
            const Vec3 p{0.5f * unit.x, offset + capRadiusY * unit.y, 0.5f * unit.z};
            // The normal of an ellipsoid cap: divide by the radii squared.
            const Vec3 n = glm::normalize(Vec3(unit.x / 0.5f, unit.y / capRadiusY, unit.z / 0.5f));
            mesh.positions.push_back(p);
            mesh.normals.push_back(n);
        }
    }
    const auto rows = static_cast<uint32_t>(latitudes.size());
    for (uint32_t i = 0; i + 1 < rows; ++i) {
        for (uint32_t j = 0; j < columns - 1; ++j) {
            const uint32_t a = i * columns + j, b = a + columns;
            if (glm::length(mesh.positions[a] - mesh.positions[b]) < 1e-6f)
                continue;  // the doubled equator of a sphere
            mesh.indices.insert(mesh.indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    }
    // Drop the slivers at the poles, where a ring collapses to a point.
    std::vector<uint32_t> kept;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vec3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
                   c = mesh.positions[mesh.indices[t + 2]];
        if (glm::length(glm::cross(b - a, c - a)) > 1e-9f)
            kept.insert(kept.end(), {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]});
    }
    mesh.indices = std::move(kept);
    FixWinding(mesh);
    return mesh;
}

struct Library {
    UnitMesh box = MakeBox();
    UnitMesh quad = MakeQuad();
    UnitMesh cylinder = MakeCylinder(20);
    UnitMesh sphere = MakeRounded(16, 10, false);
    UnitMesh capsule = MakeRounded(16, 10, true);
    UnitMesh coarseCylinder = MakeCylinder(10);
    UnitMesh coarseSphere = MakeRounded(8, 4, false);
    UnitMesh coarseCapsule = MakeRounded(8, 4, true);
    UnitMesh cone = MakeCone(16);
    UnitMesh coarseCone = MakeCone(8);
    UnitMesh tinyCylinder = MakeCylinder(6);
    UnitMesh tinySphere = MakeRounded(6, 2, false);
    UnitMesh tinyCapsule = MakeRounded(6, 2, true);
    UnitMesh tinyCone = MakeCone(6);
};

}  // namespace

const UnitMesh* FindUnitMesh(std::string_view name, bool coarse) {
    return FindUnitMesh(name, coarse ? MeshDetail::Coarse : MeshDetail::Fine);
}

const UnitMesh* FindUnitMesh(std::string_view name, MeshDetail detail) {
    // Built once, never changed.
    static const Library library;
    auto pick = [detail](const UnitMesh& fine, const UnitMesh& coarse, const UnitMesh& tiny) {
        return detail == MeshDetail::Tiny ? &tiny : detail == MeshDetail::Coarse ? &coarse : &fine;
    };
    if (name == "box")
        return &library.box;
    if (name == "cylinder")
        return pick(library.cylinder, library.coarseCylinder, library.tinyCylinder);
    if (name == "sphere")
        return pick(library.sphere, library.coarseSphere, library.tinySphere);
    if (name == "capsule")
        return pick(library.capsule, library.coarseCapsule, library.tinyCapsule);
    if (name == "cone")
        return pick(library.cone, library.coarseCone, library.tinyCone);
    if (name == "quad")
        return &library.quad;
    return nullptr;
}

UnitMesh MakeRoundedBox(Vec3 size, float radius, int steps) {
    size = glm::max(size, Vec3(1e-4f));
    radius = std::clamp(radius, 0.0f, 0.5f * std::min({size.x, size.y, size.z}));
    steps = std::max(steps, 1);
    // In unit space the rounding is an ellipsoid that the size makes round.
    const Vec3 round = glm::max(Vec3(radius) / size, Vec3(1e-5f));
    const Vec3 inner = Vec3(0.5f) - round;
    UnitMesh mesh;
    // A sphere cut into octants and pulled apart to the inner box's corners:
    // every quarter of longitude and each half of latitude repeats its first
    // and last ring, and the bands between the repeats are the flat faces.
    const int columnsPerQuarter = steps + 1;
    const int columns = 4 * columnsPerQuarter;
    const int rowsPerHalf = steps + 1;
    auto vertex = [&](int row, int column) {
        const int half = row / rowsPerHalf, r = row % rowsPerHalf;
        const int quarter = column / columnsPerQuarter, c = column % columnsPerQuarter;
        const float theta = kPi * 0.5f * (static_cast<float>(half) + static_cast<float>(r) / steps);
        const float phi =
            kPi * 0.5f * (static_cast<float>(quarter) + static_cast<float>(c) / steps);
        const Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta),
                     std::sin(theta) * std::sin(phi)};
        const float sx = (quarter == 0 || quarter == 3) ? 1.0f : -1.0f;
        const float sz = quarter < 2 ? 1.0f : -1.0f;
        const float sy = half == 0 ? 1.0f : -1.0f;
        mesh.positions.push_back(Vec3(sx, sy, sz) * inner + round * n);
        // An ellipsoid's normal: divide by its radii (then scaling by the
        // size, as drawing does, gives back the sphere's normal).
        mesh.normals.push_back(glm::normalize(n / round));
    };
    const int rows = 2 * rowsPerHalf;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            vertex(row, column);
    }
    auto at = [&](int row, int column) {
        return static_cast<uint32_t>(row * columns + (column % columns));
    };
    for (int row = 0; row + 1 < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const uint32_t a = at(row, column), b = at(row + 1, column),
                           c = at(row + 1, column + 1), d = at(row, column + 1);
            mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
        }
    }
    // The top and bottom faces between the four corners of the poles.
    for (int row : {0, rows - 1}) {
        const uint32_t q0 = at(row, 0), q1 = at(row, columnsPerQuarter),
                       q2 = at(row, 2 * columnsPerQuarter), q3 = at(row, 3 * columnsPerQuarter);
        mesh.indices.insert(mesh.indices.end(), {q0, q1, q2, q0, q2, q3});
    }
    // Drop what collapsed (the poles' fans, a zero radius's bands).
    std::vector<uint32_t> kept;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vec3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
                   c = mesh.positions[mesh.indices[t + 2]];
        if (glm::length(glm::cross(b - a, c - a)) > 1e-9f)
            kept.insert(kept.end(), {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]});
    }
    mesh.indices = std::move(kept);
    FixWinding(mesh);
    return mesh;
}

}  // namespace host
