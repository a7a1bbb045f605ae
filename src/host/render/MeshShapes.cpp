#include "host/render/MeshShapes.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace host {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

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
};

}  // namespace

const UnitMesh* FindUnitMesh(std::string_view name, bool coarse) {
    // Built once, never changed.
    static const Library library;
    if (name == "box")
        return &library.box;
    if (name == "cylinder")
        return coarse ? &library.coarseCylinder : &library.cylinder;
    if (name == "sphere")
        return coarse ? &library.coarseSphere : &library.sphere;
    if (name == "capsule")
        return coarse ? &library.coarseCapsule : &library.capsule;
    if (name == "quad")
        return &library.quad;
    return nullptr;
}

}  // namespace host
