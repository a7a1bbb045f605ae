#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/core/Math.h"
#include "host/render/MeshShapes.h"
#include "host/render/Renderer.h"

namespace host {

class Camera;
class MeshRenderer;
class Outline;
class Runtime;

// Draws the scene's meshes as Camera::Main() sees them. Every active
// MeshRenderer is a shaded, back-face culled shape; shapes are ordered far to
// near by the planes that separate their world boxes (the one on the camera's
// side of a separating plane cannot be hidden by the other), which is right
// for scenes of separate pieces resting on each other, where a plain distance
// sort puts a slab over the piece standing on it. Extra materials draw over
// the first as translucent overlays (a highlight), an Outline with a width
// draws the silhouette of its node's shapes behind them, and texts and
// particle systems outside any canvas come last, as labels facing the camera (a
// UiOutline on a label draws its outline under it). A shape that casts a
// shadow lays a soft patch on the ground plane, along the light, ordered with
// the shapes like a flat piece lying there: over the ground and what is flat
// on it, under what stands on it.
class MeshDrawer {
  public:
    // Direction the light comes from (towards the light), and the share of a
    // colour kept in full shadow. Shading is scaled so that faces looking
    // straight up show their material colour unchanged: a scene seen from
    // above keeps the colours it was given.
    Vec3 lightDirection{0.35f, 0.85f, -0.40f};
    float ambient = 0.55f;
    // Where shadows fall, their colour at the middle, and how far their edge
    // fades (world units).
    float shadowPlaneY = 0.03f;
    Color shadowColor{0.05f, 0.12f, 0.06f, 0.30f};
    float shadowFeather = 0.22f;

    void Draw(Runtime& runtime, Renderer& renderer);

    // Shapes drawn in the last frame.
    size_t LastShapeCount() const { return lastShapes_; }

  private:
    struct Item {
        MeshRenderer* renderer = nullptr;
        Mat4 model{1};
        Vec3 boxMin{0}, boxMax{0};
        Vec2 screenMin{0}, screenMax{0};
        float depth = 0;
        Outline* outline = nullptr;
        bool behind = false;  // some corner is behind the camera
        int shadow = -1;      // a shadow: its outline in shadows_
    };

    struct Projector {
        Mat4 viewProjection{1};
        float width = 1, height = 1;
        // Renderer pixels and clip w.
        Vec3 operator()(const Vec3& world) const;
    };

    void Gather(Runtime& runtime, const Camera& camera, const Projector& project);
    void AddShadow(const Item& caster, const Projector& project);
    void EmitShadow(Renderer& renderer, const Item& item, const Projector& project);
    void EmitOverlay(Renderer& renderer, const Item& item, const Projector& project,
                     const Color& tint);
    const UnitMesh* MeshFor(const MeshRenderer& renderer, const Item& item);
    void Order(const Vec3& cameraPosition);
    void EmitShape(Renderer& renderer, size_t index, const Projector& project,
                   const Camera& camera);
    // A shape's corners in vertices_ and its front faces in indices_.
    void MakeCorners(const UnitMesh& mesh, const Item& item, const Color& base,
                     const Projector& project, const Camera& camera);
    static float FrontSign(const Camera& camera, const Projector& project);
    void EmitOutline(Renderer& renderer, const Outline& outline, const Projector& project);
    void DrawLabels(Runtime& runtime, Renderer& renderer, const Camera& camera,
                    const Projector& project);

    std::vector<Item> items_;
    std::vector<size_t> order_;
    std::vector<std::vector<uint32_t>> after_;  // scratch: edges of the ordering
    std::vector<std::array<float, 4>> sweep_;   // scratch: screen boxes, x then y bounds
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Vec3> screen_;
    std::vector<std::vector<Vec2>> shadows_;  // ground outlines (x, z) of this frame's shadows
    // Per place in items_: the last corners made there and what from.
    static constexpr size_t kCornerInputs = 16 + 16 + 3 + 4 + 8;
    struct Corners {
        const UnitMesh* mesh = nullptr;
        std::array<float, kCornerInputs> inputs{};
        std::vector<Vertex> vertices;
        std::vector<uint32_t> indices;
    };
    std::vector<Corners> corners_;
    std::map<std::array<int, 5>, UnitMesh> roundedBoxes_;
    std::set<std::string> warnedMeshes_;
    size_t lastShapes_ = 0;
    float frontSign_ = 1;
    float nearPlane_ = 0;  // of this frame's camera, in clip w
};

}  // namespace host
