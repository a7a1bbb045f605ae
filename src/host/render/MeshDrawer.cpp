/*
 * Draws the scene's mesh shapes as flat screen triangles, where what is drawn later covers what
 * came before, so the drawing order does the work of hiding. A frame runs from Gather, which turns
 * renderers and their ground shadows into items_, through Order, which fills order_, to the Emit
 * methods, then labels and particles on top. order_ and Item::shadow hold indices, so items_ and
 * shadows_ must not change once Gather is done. vertices_, indices_ and screen_ are scratch
 * buffers shared by the emitters: their contents last until the next one refills them.
 */
#include "host/render/MeshDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <numeric>
#include <queue>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/physics/Camera.h"
#include "host/render/MeshRenderer.h"
#include "host/render/MeshShapes.h"
#include "host/render/Outline.h"
#include "host/ui/Canvas.h"
#include "host/ui/ParticleSystem.h"
#include "host/ui/Text.h"
#include "host/ui/UiOutline.h"

namespace host {

namespace {

// Seeds the min and max searches and stands for a screen box without bounds.
constexpr float kInf = std::numeric_limits<float>::infinity();
// Boxes that touch, or overlap by no more than this in world units, still count as apart, so
// rounding does not spoil the order of a vehicle standing exactly on a road.
constexpr float kSeparation = 1e-4f;
// A label's fontSize is in fiftieths of a world unit.
constexpr float kLabelUnitsPerPoint = 0.02f;
// Outline widths are tuned for a 960-pixel-tall screen.
constexpr float kOutlinePixelsPerWidth = 1.6f / 960.0f;
// Round shapes smaller than this on screen get the coarse mesh.
constexpr float kCoarseBelowPixels = 40.0f;
constexpr float kTinyBelowPixels = 14.0f;
// A shadow's outline keeps at most this many corners; its rim shows this
// share of the full shade.
constexpr size_t kShadowCorners = 8;
constexpr float kShadowRimShare = 0.5f;

// The colour a shape shows for one material: the per-instance block first,
// then the material, under either of the usual property names.
Color MaterialColor(const MeshRenderer& renderer, size_t index) {
    // When both names are set, _BaseColor wins. Both are tried in the block before the material is
    // looked at, so a block's _Color still beats a material's _BaseColor.
    static constexpr std::string_view kNames[] = {"_BaseColor", "_Color"};
    for (std::string_view name : kNames) {
        if (auto c = renderer.PropertyColor(index, name))
            return *c;
    }
    // The block may colour an index past the end of the material list, so this bound is checked
    // after the block and not before it.
    if (index < renderer.Materials().size()) {
        const Material& material = renderer.Materials()[index];
        for (std::string_view name : kNames) {
            // GetColor answers with a default for a name that was not set; without asking HasColor
            // first, the search would stop there and miss _Color.
            if (material.HasColor(name))
                return material.GetColor(name);
        }
    }
    return {};
}

// +1: a is drawn first; -1: b is; 0: either (the distance sort decides).
int DrawFirst(const Vec3& aMin, const Vec3& aMax, const Vec3& bMin, const Vec3& bMax,
              const Vec3& camera) {
    // Any axis plane between the boxes, with the camera on one side, settles
    // it: the box on the camera's side may cover the other, never the reverse.
    static constexpr int kAxes[] = {1, 2, 0};
    // Height is tried first, then z, then x, and the first axis that settles it wins. A road from
    // y 0 to 0.1 and a vehicle from 0.1 to 1, seen from y 10: the road ends where the vehicle
    // begins and the camera is above that, so the road is drawn first.
    for (int axis : kAxes) {
        if (aMax[axis] <= bMin[axis] + kSeparation) {
            // A camera inside the gap between the two boxes passes neither test, as neither box
            // can then hide the other across this axis; the next axis is tried.
            if (camera[axis] >= bMin[axis])
                return 1;
            if (camera[axis] <= aMax[axis])
                return -1;
        } else if (bMax[axis] <= aMin[axis] + kSeparation) {
            if (camera[axis] >= aMin[axis])
                return -1;
            if (camera[axis] <= bMax[axis])
                return 1;
        }
    }
    // Boxes that overlap a little (a vehicle sunk into its lot, a road inside
    // the ground) are split where they overlap least.
    int best = 0;
    // With a from y 0 to 1 and b from 0.9 to 2, the overlap in y is 0.1; if x and z overlap more,
    // y is chosen. The centres are 0.5 and 1.45, and a camera at y 10 is above their middle, so
    // the lower box, a, is drawn first.
    float bestOverlap = kInf;
    for (int axis = 0; axis < 3; ++axis) {
        const float overlap = std::min(aMax[axis], bMax[axis]) - std::max(aMin[axis], bMin[axis]);
        if (overlap < bestOverlap) {
            bestOverlap = overlap;
            best = axis;
        }
    }
    const float ca = (aMin[best] + aMax[best]) * 0.5f;
    const float cb = (bMin[best] + bMax[best]) * 0.5f;
    // Centres this close give no meaningful lower box, so no edge is made between the two and
    // their depths decide.
    if (std::fabs(ca - cb) < kSeparation)
        return 0;
    const bool aLow = ca < cb;
    const bool cameraHigh = camera[best] > (ca + cb) * 0.5f;
    return aLow == cameraHigh ? 1 : -1;
}

// Counter-clockwise hull (in the coordinates' own orientation).
std::vector<Vec2> ConvexHull(std::vector<Vec2> points) {
    // Monotone chain: the points are sorted by x and then y, one pass builds the lower side and a
    // second, going back, the upper side. Fewer than three points come back as they are, and
    // points on one line shrink to two, so callers check for a size below three before making
    // triangles.
    std::sort(points.begin(), points.end(),
              [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (points.size() < 3)
        return points;
    auto cross = [](const Vec2& o, const Vec2& a, const Vec2& b) {
        // Twice the signed area of the triangle o, a, b: positive for a left turn. Popping on zero
        // as well drops repeated points and points in the middle of a straight edge, so neighbours
        // in a hull of three or more are distinct.
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Vec2> hull(points.size() * 2);
    size_t k = 0;
    for (const Vec2& p : points) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    // Starts at the last point but one, since the last is already in the hull. t keeps the second
    // pass from popping anything of the lower side.
    for (size_t i = points.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    // The second pass ends on the point the first began with, so the final entry is a repeat and
    // is cut off.
    hull.resize(k - 1);
    return hull;
}

Vertex MakeVertex(Vec2 p, Rgba8 color) {
    return {p.x, p.y, color, 0, 0};
}

// Screen pixels covered by one world unit at a given depth. orthographicSize is half the visible
// height, so 5 on a 1920-pixel screen gives 1920 / 10 = 192 at any depth. In perspective, a
// 60-degree view at depth 10 shows 2 * 10 * tan(30) = 11.55 units, about 166 pixels each.
float PixelsPerUnit(const Camera& camera, float depth, float height) {
    if (camera.orthographic)
        return height / (2 * std::max(camera.orthographicSize, 1e-4f));
    // The clamp keeps the half angle under 90 degrees, where the tangent would run off to infinity
    // and then turn negative.
    const float halfFov = glm::radians(std::clamp(camera.fieldOfView, 1e-3f, 179.0f)) * 0.5f;
    return height / (2 * std::max(depth, 1e-4f) * std::tan(halfFov));
}

}  // namespace

// Gives screen pixels in x and y, with y running down, and the clip-space w in z. In perspective
// that w is the distance along the view direction, which the near-plane tests rely on; in an
// orthographic view it says nothing about depth.
Vec3 MeshDrawer::Projector::operator()(const Vec3& world) const {
    const Vec4 clip = viewProjection * Vec4(world, 1);
    // A w next to zero would divide to infinity or NaN, so a large finite factor is used instead.
    const float iw = std::fabs(clip.w) > 1e-8f ? 1.0f / clip.w : 1e8f;
    return {(clip.x * iw * 0.5f + 0.5f) * width, (0.5f - clip.y * iw * 0.5f) * height, clip.w};
}

// The steps depend on each other: Order needs the boxes Gather makes, and EmitShape needs
// frontSign_ both for culling and for its test of kept corners. Without a main camera nothing is
// drawn and the shape count stays 0.
void MeshDrawer::Draw(Runtime& runtime, Renderer& renderer) {
    lastShapes_ = 0;
    const Camera* camera = Camera::Main(runtime);
    if (!camera)
        return;
    Projector project;
    project.viewProjection = camera->ProjectionMatrix() * camera->ViewMatrix();
    project.width = static_cast<float>(renderer.Width());
    project.height = static_cast<float>(renderer.Height());

    Gather(runtime, *camera, project);
    Order(camera->Node().Position());
    frontSign_ = FrontSign(*camera, project);

    std::vector<const Outline*> outlined;
    for (size_t index : order_) {
        const Item& item = items_[index];
        // An outline goes down just before the first of its shapes in drawing order, and once for
        // the whole group. Its shapes then paint over the middle, which leaves the rim showing. A
        // second outline drawn later would cover shapes of the group that are already there.
        if (item.outline &&
            std::find(outlined.begin(), outlined.end(), item.outline) == outlined.end()) {
            outlined.push_back(item.outline);
            EmitOutline(renderer, *item.outline, project);
        }
        EmitShape(renderer, index, project, *camera);
    }
    // Shadows are items too, so they count as shapes here.
    lastShapes_ = order_.size();
    DrawLabels(runtime, renderer, *camera, project);
}

void MeshDrawer::Gather(Runtime& runtime, const Camera& camera, const Projector& project) {
    items_.clear();
    shadows_.clear();
    // AddShadow compares this with a projected w, which is no distance in an orthographic view;
    // minus infinity makes that test pass for such cameras. The local nearPlane below is compared
    // with real distances and so needs no such case.
    nearPlane_ = camera.orthographic ? -kInf : std::max(camera.nearClip, 1e-4f);
    const Vec3 eye = camera.Node().Position();
    const Vec3 forward = camera.Node().Forward();
    const float nearPlane = std::max(camera.nearClip, 1e-4f);
    for (const auto& root : runtime.Roots()) {
        if (root->IsDestroyRequested())
            continue;
        for (MeshRenderer* renderer : root->GetComponentsInChildren<MeshRenderer>()) {
            if (!renderer->IsActiveAndEnabled())
                continue;
            Item item;
            item.renderer = renderer;
            // The unit shape spans -0.5 to 0.5 on each axis, so scaling by size first gives its
            // measures in the node's own space, before the node's scale and rotation.
            item.model = renderer->Node().LocalToWorld() * glm::scale(Mat4(1), renderer->size);
            int collapsed = 0;
            for (int c = 0; c < 3; ++c) {
                if (glm::length(Vec3(item.model[c])) < 1e-6f)
                    ++collapsed;
            }
            // One collapsed axis still leaves a flat plate worth drawing; two leave a line or a
            // point, with no area.
            if (collapsed >= 2)
                continue;  // scaled away (a garage's waiting vehicle)
            Vec3 lo(kInf), hi(-kInf);
            Vec2 screenLo(kInf), screenHi(-kInf);
            bool allBehind = true;
            for (int i = 0; i < 8; ++i) {
                const Vec3 corner{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f,
                                  (i & 4) ? 0.5f : -0.5f};
                const Vec3 world(item.model * Vec4(corner, 1));
                lo = glm::min(lo, world);
                hi = glm::max(hi, world);
                // One corner nearer than the near plane marks the item as behind, but it is
                // skipped just when its eight corners are all nearer. The test uses real distance
                // along the view, so it holds for both kinds of camera.
                if (glm::dot(world - eye, forward) < nearPlane) {
                    item.behind = true;
                } else {
                    allBehind = false;
                }
                const Vec2 screen(project(world));
                screenLo = glm::min(screenLo, screen);
                screenHi = glm::max(screenHi, screen);
            }
            if (allBehind)
                continue;
            if (renderer->castShadow) {
                // Off screen itself, its shadow may still fall on screen.
                item.boxMin = lo;
                item.boxMax = hi;
                item.depth = glm::dot((lo + hi) * 0.5f - eye, forward);
                // This has to come before the shape's own item is pushed. The shadow takes its
                // caster's depth, and Order settles equal depths by the lower index, so the shadow
                // goes first when nothing else decides between them.
                AddShadow(item, project);
            }
            if (item.behind) {
                // Its projection is unbounded: let it meet everything.
                screenLo = Vec2(-kInf);
                screenHi = Vec2(kInf);
            }
            // A box that merely touches the screen's edge is kept. Items marked behind have an
            // infinite box, so they pass this test.
            if (screenHi.x < 0 || screenHi.y < 0 || screenLo.x > project.width ||
                screenLo.y > project.height) {
                continue;
            }
            item.boxMin = lo;
            item.boxMax = hi;
            item.screenMin = screenLo;
            item.screenMax = screenHi;
            item.depth = glm::dot((lo + hi) * 0.5f - eye, forward);
            Outline* outline = renderer->Node().GetComponentInParent<Outline>();
            // Outlines that are disabled or have no width are left out here, so later steps can
            // take any set pointer as one to draw.
            if (outline && outline->IsActiveAndEnabled() && outline->outlineWidth > 0)
                item.outline = outline;
            items_.push_back(item);
        }
    }
}

void MeshDrawer::AddShadow(const Item& caster, const Projector& project) {
    const Vec3 light = glm::normalize(lightDirection);
    // lightDirection points from the ground towards the light. Below a y of 0.05 a shadow would
    // reach about twenty times the caster's height or more, so none is made; neither is one for a
    // shape wholly at or below the ground, or one that crosses the near plane.
    if (caster.behind || light.y < 0.05f || caster.boxMax.y <= shadowPlaneY)
        return;
    // The shape's outline at its bottom and its top, pushed along the light
    // onto the ground: round shapes by an ellipse in their box, boxes by
    // their corners (rounded ones in by the radius, then round again).
    const MeshRenderer& shape = *caster.renderer;
    const bool round = shape.mesh == "sphere" || shape.mesh == "cylinder" ||
                       shape.mesh == "capsule" || shape.mesh == "cone";
    const Vec3 centre = (caster.boxMin + caster.boxMax) * 0.5f;
    const Vec3 half = (caster.boxMax - caster.boxMin) * 0.5f;
    // Ring points are in shares of the half extents, so 1 is the edge of the world box. They are
    // scaled to world size further down.
    std::vector<Vec2> ring;
    if (round) {
        for (int i = 0; i < 8; ++i) {
            // Eight points, 45 degrees apart.
            const float a = static_cast<float>(i) * 0.7853982f;
            ring.push_back({std::cos(a), std::sin(a)});
        }
    } else {
        // A chamfer a little inside the rounding stands in for its arc.
        const bool rounded = shape.mesh == "roundedBox";
        // The cut is a share of the half extent: a radius of 0.5 on a half width of 2 gives 0.6 *
        // 0.5 / 2 = 0.15, so the top edge's corner point moves in from 1 to 0.85. With no rounding
        // the two points of a corner coincide, and the hull drops the repeat.
        const float rx =
            rounded ? std::clamp(0.6f * shape.radius / std::max(half.x, 1e-4f), 0.0f, 1.0f) : 0.0f;
        const float rz =
            rounded ? std::clamp(0.6f * shape.radius / std::max(half.z, 1e-4f), 0.0f, 1.0f) : 0.0f;
        for (int i = 0; i < 4; ++i) {
            const Vec2 corner{(i == 0 || i == 3) ? 1.0f : -1.0f, i < 2 ? 1.0f : -1.0f};
            ring.push_back({corner.x * (1 - rx), corner.y});
            ring.push_back({corner.x, corner.y * (1 - rz)});
        }
    }
    std::vector<Vec2> points;
    points.reserve(ring.size() * 2);
    // A round shape is widest at its middle; a box at its bottom and top.
    const std::array<float, 2> heights =
        round && shape.mesh == "sphere" ? std::array<float, 2>{centre.y, centre.y}
                                        : std::array<float, 2>{caster.boxMin.y, caster.boxMax.y};
    for (float y : heights) {
        // Parts below the ground get no rise and keep their x and z; a negative rise would push
        // them towards the light.
        const float rise = std::max(y - shadowPlaneY, 0.0f);
        for (const Vec2& p : ring) {
            const Vec3 at{centre.x + p.x * half.x, y, centre.z + p.y * half.z};
            // Slides the point against the light until it meets the ground. With the light at
            // (0.6, 0.8, 0) and a rise of 2, the factor is 2.5, so the point moves 1.5 in -x and
            // drops exactly 2.
            const Vec3 q = at - light * (rise / light.y);
            points.push_back({q.x, q.z});
        }
    }
    std::vector<Vec2> hull = ConvexHull(std::move(points));
    // A few corners are enough for a soft patch: drop the ones that cut the
    // least area off until it has no more than the most.
    while (hull.size() > kShadowCorners) {
        size_t least = 0;
        float leastArea = kInf;
        // The areas are worked out again after each removal, because taking a corner out changes
        // the triangles of its two neighbours. The values are twice the real areas, which does not
        // matter for a comparison.
        for (size_t i = 0; i < hull.size(); ++i) {
            const Vec2 a = hull[(i + hull.size() - 1) % hull.size()], b = hull[i],
                       c = hull[(i + 1) % hull.size()];
            const float area = std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
            if (area < leastArea) {
                leastArea = area;
                least = i;
            }
        }
        hull.erase(hull.begin() + static_cast<std::ptrdiff_t>(least));
    }
    if (hull.size() < 3)
        return;
    Item item;
    Vec2 lo(kInf), hi(-kInf), screenLo(kInf), screenHi(-kInf);
    for (const Vec2& p : hull) {
        // Grown by the whole feather. EmitShadow reaches at most half of it past the hull, so the
        // drawn patch stays inside this box and Order sees each shape it can meet.
        lo = glm::min(lo, p - Vec2(shadowFeather));
        hi = glm::max(hi, p + Vec2(shadowFeather));
    }
    for (int i = 0; i < 4; ++i) {
        const Vec3 screen =
            project(Vec3((i & 1) ? hi.x : lo.x, shadowPlaneY, (i & 2) ? hi.y : lo.y));
        // Ground at or behind the camera has no place on screen.
        if (screen.z < nearPlane_)
            return;
        screenLo = glm::min(screenLo, Vec2(screen));
        screenHi = glm::max(screenHi, Vec2(screen));
    }
    if (screenHi.x < 0 || screenHi.y < 0 || screenLo.x > project.width ||
        screenLo.y > project.height) {
        return;
    }
    item.boxMin = {lo.x, shadowPlaneY, lo.y};
    // A thin slab above the plane lets DrawFirst place the shadow. With the plane at 0, ground
    // whose top is at 0 counts as below it and goes first. A vehicle from 0 to 1 overlaps the slab
    // by 0.001 in y; when that is the least overlap, the slab's lower centre puts the shadow
    // before the vehicle for a camera above.
    item.boxMax = {hi.x, shadowPlaneY + 1e-3f, hi.y};
    item.screenMin = screenLo;
    item.screenMax = screenHi;
    item.depth = caster.depth;
    item.behind = caster.behind;
    // An index of 0 or more is how EmitShape tells a shadow from a mesh. It must be taken before
    // the hull is pushed.
    item.shadow = static_cast<int>(shadows_.size());
    shadows_.push_back(std::move(hull));
    items_.push_back(item);
}

// Draws the hull AddShadow stored, which has at least three corners, so neither the average nor
// the fans meet an empty list.
void MeshDrawer::EmitShadow(Renderer& renderer, const Item& item, const Projector& project) {
    const std::vector<Vec2>& hull = shadows_[static_cast<size_t>(item.shadow)];
    const size_t k = hull.size();
    Vec2 centre(0);
    for (const Vec2& p : hull)
        centre += p;
    centre /= static_cast<float>(k);
    // Two patches laid over each other, one reaching past the outline and one
    // kept inside it: the edge shows half the shade, the middle all of it.
    // Fans of a few wide triangles, which fill faster than a fading rim of
    // slivers would.
    const float outerShare = kShadowRimShare;
    // Solves for the inner alpha that brings both layers together to the full shade. For 0.4 the
    // outer layer has 0.2 and the inner 1 - 0.6 / 0.8 = 0.25; laid over each other they let 0.8 *
    // 0.75 = 0.6 through, which is a shade of 0.4.
    const float innerShare = 1 - (1 - shadowColor.a) / (1 - shadowColor.a * outerShare);
    const Rgba8 outer =
        ToRgba8({shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * outerShare});
    const Rgba8 inner =
        ToRgba8({shadowColor.r, shadowColor.g, shadowColor.b, std::max(innerShare, 0.0f)});
    auto ground = [&](Vec2 p) { return Vec2(project(Vec3(p.x, shadowPlaneY, p.y))); };
    vertices_.clear();
    indices_.clear();
    for (int layer = 0; layer < 2; ++layer) {
        const auto first = static_cast<uint32_t>(vertices_.size());
        for (size_t i = 0; i < k; ++i) {
            const Vec2 prev = hull[(i + k - 1) % k], here = hull[i], next = hull[(i + 1) % k];
            auto outward = [&](Vec2 a, Vec2 b) {
                const Vec2 e = b - a;
                Vec2 n = glm::length(e) > 1e-6f ? glm::normalize(Vec2(e.y, -e.x)) : Vec2(0);
                // Turned away from the centre by test, so the result does not depend on which way
                // round the hull runs.
                if (glm::dot(n, (a + b) * 0.5f - centre) < 0)
                    n = -n;
                return n;
            };
            Vec2 out = outward(prev, here) + outward(here, next);
            out = glm::length(out) > 1e-6f ? glm::normalize(out) : Vec2(0);
            // Narrow shadows fade over less, so they keep a core.
            const float reach = std::min(shadowFeather, glm::length(here - centre) * 0.5f) * 0.5f;
            vertices_.push_back(MakeVertex(ground(here + out * (layer == 0 ? reach : -reach)),
                                           layer == 0 ? outer : inner));
        }
        for (uint32_t i = 1; i + 1 < k; ++i)
            indices_.insert(indices_.end(), {first, first + i, first + i + 1});
    }
    renderer.DrawTriangles(vertices_, indices_, nullptr, "#shadow");
}

void MeshDrawer::EmitOverlay(Renderer& renderer, const Item& item, const Projector& project,
                             const Color& tint) {
    // The top face, in from its edges by the feather at full tint and out
    // past them by half of it at none: a glow rather than a coat of paint.
    const float feather = item.renderer->overlayFeather;
    // The top of the unit shape is at y 0.5 in its own space, so the overlay tilts and turns with
    // the shape.
    const Vec3 centre(item.model * Vec4(0, 0.5f, 0, 1));
    const Vec3 ax(item.model[0]), az(item.model[2]);
    const float hx = glm::length(ax) * 0.5f, hz = glm::length(az) * 0.5f;
    if (hx < 1e-6f || hz < 1e-6f)
        return;
    // ax and az span the whole face, twice the half extents, so this makes them unit vectors and
    // the feather stays in world units whatever the shape's scale.
    const Vec3 ux = ax / (2 * hx), uz = az / (2 * hz);
    const Rgba8 full = ToRgba8(tint);
    // Keeps the tint's red, green and blue, so that alpha alone changes across the rim.
    const Rgba8 none{full.r, full.g, full.b, 0};
    vertices_.clear();
    indices_.clear();
    static constexpr float kSigns[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& sign : kSigns) {
        // With a half width of 2 and a feather of 0.5, full tint reaches 1.5 and the glow ends at
        // 2.25. A feather wider than the face stops the inner corners at the centre line instead
        // of letting them cross.
        const Vec3 in = centre + ux * (sign[0] * std::max(hx - feather, 0.0f)) +
                        uz * (sign[1] * std::max(hz - feather, 0.0f));
        const Vec3 out = centre + ux * (sign[0] * (hx + feather * 0.5f)) +
                         uz * (sign[1] * (hz + feather * 0.5f));
        vertices_.push_back(MakeVertex(Vec2(project(in)), full));
        vertices_.push_back(MakeVertex(Vec2(project(out)), none));
    }
    // Corners are stored in pairs, inner at even and outer at odd indices, so 0, 2, 4 and 6 are
    // the inner quad. The loop after it joins each side to the next, with the last wrapping round
    // to the first.
    indices_.insert(indices_.end(), {0u, 2u, 4u, 0u, 4u, 6u});
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t in0 = 2 * i, out0 = in0 + 1, in1 = 2 * ((i + 1) % 4), out1 = in1 + 1;
        indices_.insert(indices_.end(), {in0, out0, out1, in0, out1, in1});
    }
    renderer.DrawTriangles(vertices_, indices_, nullptr, item.renderer->Node().Name());
}

const UnitMesh* MeshDrawer::MeshFor(const MeshRenderer& renderer, const Item& item) {
    // As much detail as shows: the shape's size on screen picks the mesh.
    const Vec2 extent = item.screenMax - item.screenMin;
    // The screen box of an item that crosses the near plane is infinite; such a shape is close, so
    // it gets the finest mesh.
    const float pixels = item.behind ? kInf : std::max(extent.x, extent.y);
    if (renderer.mesh != "roundedBox") {
        const MeshDetail detail = pixels < kTinyBelowPixels     ? MeshDetail::Tiny
                                  : pixels < kCoarseBelowPixels ? MeshDetail::Coarse
                                                                : MeshDetail::Fine;
        return FindUnitMesh(renderer.mesh, detail);
    }
    // A rounding under a pixel or so is a plain box; each step of the
    // rounding gets a few pixels.
    const Vec3 world = item.boxMax - item.boxMin;
    const float pixelsPerUnit = pixels / std::max({world.x, world.y, world.z, 1e-4f});
    // The first model axis is size.x times the node's scale, so dividing by size.x leaves the
    // scale alone. With size.x 3 and scale 2 the axis is 6 long; a radius of 0.1 becomes 0.2 world
    // units, at 50 pixels per unit 10 pixels, and so 2 steps.
    const float radiusPixels = renderer.radius * pixelsPerUnit * glm::length(Vec3(item.model[0])) /
                               std::max(renderer.size.x, 1e-4f);
    const int steps = radiusPixels < 1.2f ? 0 : radiusPixels < 6 ? 1 : radiusPixels < 14 ? 2 : 3;
    if (steps == 0)
        return FindUnitMesh("box");
    // Sizes are rounded to thousandths for the key, so tiny differences share one mesh, built from
    // the measures that came first. The steps are part of the key because the same box needs other
    // meshes at other distances.
    auto milli = [](float v) { return static_cast<int>(std::lround(v * 1000)); };
    const std::array<int, 5> key{milli(renderer.size.x), milli(renderer.size.y),
                                 milli(renderer.size.z), milli(renderer.radius), steps};
    auto it = roundedBoxes_.find(key);
    if (it == roundedBoxes_.end())
        it =
            roundedBoxes_.emplace(key, MakeRoundedBox(renderer.size, renderer.radius, steps)).first;
    // EmitShape compares this pointer with the one it kept from the last frame, so a cached mesh
    // has to stay where it is in memory.
    return &it->second;
}

// Sorts the shapes by a graph: an edge from one to another means the first must be drawn before
// the second, and after_ lists those that wait for each shape. Shapes without a common edge fall
// back to depth, farthest first. Every item ends up in order_ exactly once, even when the edges
// form a cycle.
void MeshDrawer::Order(const Vec3& cameraPosition) {
    const size_t n = items_.size();
    order_.clear();
    after_.resize(n);
    // Clearing the lists one by one keeps their memory for the next frame.
    for (auto& edges : after_)
        edges.clear();
    std::vector<uint32_t> incoming(n, 0);

    // Only shapes that meet on screen need an order between them; a sweep
    // along y finds those pairs (a portrait picture: fewer shapes share a
    // band of rows than of columns).
    std::vector<uint32_t> byY(n);
    std::iota(byY.begin(), byY.end(), 0u);
    std::sort(byY.begin(), byY.end(), [&](uint32_t a, uint32_t b) {
        return items_[a].screenMin.y < items_[b].screenMin.y;
    });
    // Their screen boxes side by side in that order, for the sweep.
    sweep_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Item& item = items_[byY[i]];
        sweep_[i] = {item.screenMin.y, item.screenMax.y, item.screenMin.x, item.screenMax.x};
    }
    for (size_t a = 0; a < n; ++a) {
        const std::array<float, 4> box = sweep_[a];
        for (size_t b = a + 1; b < n; ++b) {
            const std::array<float, 4>& other = sweep_[b];
            // The boxes are sorted by their top edge, so once one starts below this box, those
            // after it do too. An infinite box sorts to the front and ends below everything, so it
            // is paired with every shape.
            if (other[0] > box[1])
                break;
            if (other[2] > box[3] || other[3] < box[2])
                continue;
            const Item& first = items_[byY[a]];
            const Item& second = items_[byY[b]];
            const int verdict =
                DrawFirst(first.boxMin, first.boxMax, second.boxMin, second.boxMax, cameraPosition);
            // A verdict of 0 adds no edge. Adding one both ways would make a cycle out of two
            // shapes that can go in either order.
            if (verdict > 0) {
                after_[byY[a]].push_back(byY[b]);
                ++incoming[byY[b]];
            } else if (verdict < 0) {
                after_[byY[b]].push_back(byY[a]);
                ++incoming[byY[a]];
            }
        }
    }

    // Farthest first among those free to go; a cycle (possible with boxes
    // that interpenetrate) is broken at its farthest shape.
    auto farther = [&](uint32_t a, uint32_t b) {
        if (items_[a].depth != items_[b].depth)
            return items_[a].depth < items_[b].depth;
        return a > b;
    };
    std::priority_queue<uint32_t, std::vector<uint32_t>, decltype(farther)> ready(farther);
    for (uint32_t i = 0; i < n; ++i) {
        if (incoming[i] == 0)
            ready.push(i);
    }
    std::vector<char> done(n, 0);
    // For cycles: every shape farthest first, made when the first one comes
    // (a shape once drawn stays drawn, so a cursor walks it once).
    std::vector<uint32_t> farthestFirst;
    size_t cursor = 0;
    bool depthsOrdered = true;  // no depth is NaN
    while (order_.size() < n) {
        uint32_t next = 0;
        if (!ready.empty()) {
            next = ready.top();
            ready.pop();
            if (done[next])
                continue;
        } else {
            if (farthestFirst.empty() && depthsOrdered) {
                // NaN would break the consistent ordering that std::sort requires, so the depths
                // are checked once before sorting; if one is NaN, the plain scan below picks the
                // shape instead.
                depthsOrdered = std::none_of(items_.begin(), items_.end(), [](const Item& item) {
                    return item.depth != item.depth;
                });
                if (depthsOrdered) {
                    farthestFirst.resize(n);
                    std::iota(farthestFirst.begin(), farthestFirst.end(), 0u);
                    // The arguments are swapped because std::sort puts the smallest first while
                    // the queue serves the largest.
                    std::sort(farthestFirst.begin(), farthestFirst.end(),
                              [&](uint32_t a, uint32_t b) { return farther(b, a); });
                }
            }
            if (depthsOrdered) {
                // Cannot run off the end: while order_ has fewer than n entries, some shape is not
                // done yet.
                while (done[farthestFirst[cursor]])
                    ++cursor;
                next = farthestFirst[cursor];
            } else {
                bool found = false;
                for (uint32_t i = 0; i < n; ++i) {
                    if (!done[i] && (!found || farther(next, i))) {
                        next = i;
                        found = true;
                    }
                }
            }
        }
        done[next] = 1;
        order_.push_back(next);
        for (uint32_t j : after_[next]) {
            // A shape taken early to break a cycle may still have edges leading to it; testing
            // done first keeps it from being queued and drawn a second time.
            if (!done[j] && --incoming[j] == 0)
                ready.push(j);
        }
    }
}

void MeshDrawer::EmitShape(Renderer& renderer, size_t index, const Projector& project,
                           const Camera& camera) {
    const Item& item = items_[index];
    if (item.shadow >= 0) {
        EmitShadow(renderer, item, project);
        return;
    }
    const MeshRenderer& meshRenderer = *item.renderer;
    const UnitMesh* mesh = MeshFor(meshRenderer, item);
    if (!mesh) {
        // Inserting the name tells whether it is new, so an unknown shape is logged once and not
        // on every frame.
        if (warnedMeshes_.insert(meshRenderer.mesh).second)
            log::Warning("No mesh shape '{}'; drawing a box", meshRenderer.mesh);
        mesh = FindUnitMesh("box");
    }
    // Everything the corners come from; the same as the last frame's shape in
    // this place, they are the same corners.
    const Color base = MaterialColor(meshRenderer, 0);
    // Must hold everything MakeCorners reads apart from the mesh itself. An input left out would
    // let old corners stay on screen after it changed. The parts come to 16 + 16 + 3 + 4 + 8 = 47
    // floats, and kCornerInputs has to match, since all of them are compared.
    std::array<float, kCornerInputs> inputs;
    {
        float* in = inputs.data();
        auto put = [&in](const float* values, size_t n) {
            std::copy(values, values + n, in);
            in += n;
        };
        put(&item.model[0][0], 16);
        put(&project.viewProjection[0][0], 16);
        put(&lightDirection.x, 3);
        put(&base.r, 4);
        const float rest[] = {project.width,
                              project.height,
                              frontSign_,
                              camera.nearClip,
                              camera.orthographic ? 1.0f : 0.0f,
                              item.behind ? 1.0f : 0.0f,
                              ambient,
                              meshRenderer.bottomShade};
        put(rest, std::size(rest));
    }
    // Grows but does not shrink, so corners kept for later places survive a frame with fewer
    // items.
    if (corners_.size() < items_.size())
        corners_.resize(items_.size());
    // Kept by place in items_, not by renderer. When a shape appears or leaves, those after it
    // move to other places and their corners are made anew, because the inputs differ.
    Corners& kept = corners_[index];
    // Compares bits, not values: at worst 0 and -0 count as different and cost one needless
    // rebuild.
    if (kept.mesh != mesh || std::memcmp(kept.inputs.data(), inputs.data(), sizeof inputs) != 0) {
        MakeCorners(*mesh, item, base, project, camera);
        kept.mesh = mesh;
        kept.inputs = inputs;
        kept.vertices.assign(vertices_.begin(), vertices_.end());
        kept.indices.assign(indices_.begin(), indices_.end());
    }
    // With no triangle facing the camera there is nothing to tint either, so the overlays are
    // skipped too.
    if (kept.indices.empty())
        return;
    const std::string& label = meshRenderer.Node().Name();
    renderer.DrawTriangles(kept.vertices, kept.indices, nullptr, label);

    // Further materials lay over the first, unlit: a highlight's tint.
    for (size_t m = 1; m < meshRenderer.Materials().size(); ++m) {
        const Color overlay = MaterialColor(meshRenderer, m);
        // About half a step of an 8-bit alpha, too faint to be worth a draw.
        if (overlay.a <= 0.002f)
            continue;
        if (meshRenderer.overlayFeather > 0) {
            EmitOverlay(renderer, item, project, overlay);
            continue;
        }
        const Rgba8 tint = ToRgba8(overlay);
        // Works on a copy, since kept.vertices must hold the shaded colours for the next frame.
        vertices_.assign(kept.vertices.begin(), kept.vertices.end());
        for (Vertex& v : vertices_)
            v.color = tint;
        renderer.DrawTriangles(vertices_, kept.indices, nullptr, label);
    }
}

// Projects and shades the corners of one shape into vertices_ and collects the triangles to draw
// in indices_. Any new value read here must also go into the inputs EmitShape compares.
void MeshDrawer::MakeCorners(const UnitMesh& shape, const Item& item, const Color& base,
                             const Projector& project, const Camera& camera) {
    const UnitMesh* mesh = &shape;
    const MeshRenderer& meshRenderer = *item.renderer;
    const glm::mat3 linear(item.model);
    const float det = glm::determinant(linear);
    // A flat axis has no inverse; its shading barely matters.
    const glm::mat3 normalMatrix =
        std::fabs(det) > 1e-12f ? glm::transpose(glm::inverse(linear)) : linear;
    // A mirrored shape, such as one with a scale of -1 on one axis, has its triangles wound the
    // other way, so the sign that marks a front face turns too.
    const float facing = frontSign_ * (det < 0 ? -1.0f : 1.0f);
    const float nearPlane = std::max(camera.nearClip, 1e-4f);
    const bool checkNear = item.behind && !camera.orthographic;
    const Vec3 light = glm::normalize(lightDirection);
    // Faces looking up show their colour as it is; the others are darker.
    const float topShade = std::max(ambient + (1 - ambient) * std::max(0.0f, light.y), 1e-3f);
    const Mat4 mvp = project.viewProjection * item.model;

    const float bottomShade = std::clamp(meshRenderer.bottomShade, 0.0f, 1.0f);
    const size_t count = mesh->positions.size();
    screen_.resize(count);
    vertices_.resize(count);
    // Written out by hand: this loop runs for every corner of every shape.
    const float* m = &mvp[0][0];
    const float* nm = &normalMatrix[0][0];
    const float halfW = project.width * 0.5f, halfH = project.height * 0.5f;
    const float lit = (1 - ambient) / topShade, flat = ambient / topShade;
    auto byte = [](float v) {
        // Clamped before the cast, since converting a float outside the byte's range is undefined.
        // Adding a half rounds to the nearest.
        return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    const uint8_t alpha = byte(base.a);
    for (size_t i = 0; i < count; ++i) {
        const Vec3& p = mesh->positions[i];
        // glm stores matrices by column, so a row is read four apart. The z row is left out, as
        // nothing here uses clip z.
        const float cx = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
        const float cy = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
        const float cw = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        const float iw = std::fabs(cw) > 1e-8f ? 1.0f / cw : 1e8f;
        // Must give the same result as Projector, or shapes would slide away from their outlines
        // and shadows.
        screen_[i] = {(cx * iw + 1) * halfW, (1 - cy * iw) * halfH, cw};
        const Vec3& q = mesh->normals[i];
        const float nx = nm[0] * q.x + nm[3] * q.y + nm[6] * q.z;
        const float ny = nm[1] * q.x + nm[4] * q.y + nm[7] * q.z;
        const float nz = nm[2] * q.x + nm[5] * q.y + nm[8] * q.z;
        const float length2 = nx * nx + ny * ny + nz * nz;
        // In this loop facing is the cosine of the angle to the light; it hides the winding sign
        // of the same name, which the triangle loop below uses again.
        const float facing = length2 > 1e-24f
                                 ? (nx * light.x + ny * light.y + nz * light.z) / std::sqrt(length2)
                                 : light.y;
        // Darkens towards the bottom in the shape's own space: with a bottomShade of 0.6, the
        // bottom has 0.6, the middle 0.8 and the top 1.
        const float height = bottomShade + (1 - bottomShade) * (p.y + 0.5f);
        const float shade = height * std::min(1.0f, flat + lit * std::max(0.0f, facing));
        vertices_[i] = {screen_[i].x,
                        screen_[i].y,
                        {byte(base.r * shade), byte(base.g * shade), byte(base.b * shade), alpha},
                        0,
                        0};
    }

    indices_.clear();
    for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
        const uint32_t a = mesh->indices[t], b = mesh->indices[t + 1], c = mesh->indices[t + 2];
        // A triangle with any corner in front of the near plane is dropped whole, not cut. A
        // corner at or behind the eye would project to the wrong side and smear the triangle over
        // the screen.
        if (checkNear &&
            (screen_[a].z < nearPlane || screen_[b].z < nearPlane || screen_[c].z < nearPlane)) {
            continue;
        }
        if (!mesh->twoSided) {
            const Vec3 &pa = screen_[a], &pb = screen_[b], &pc = screen_[c];
            const float area = (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
            // Zero goes as well, so triangles seen edge-on are dropped. Corners that no triangle
            // uses stay in vertices_, which keeps the mesh's indices valid.
            if (area * facing <= 0)
                continue;
        }
        indices_.insert(indices_.end(), {a, b, c});
    }
}

float MeshDrawer::FrontSign(const Camera& camera, const Projector& project) {
    // Which screen winding a face towards the camera has: the projection
    // mirrors or not, so ask it with one triangle that faces the eye.
    const Node& node = camera.Node();
    const Vec3 a = node.Position() + node.Forward() * 10.0f;
    const Vec3 b = a + node.Right(), c = a + node.Up();
    // Right and up span the test triangle; this tells whether its winding faces the eye, whatever
    // handedness the camera's axes have.
    const float towardsEye =
        glm::dot(glm::cross(b - a, c - a), node.Position() - a) > 0 ? 1.0f : -1.0f;
    const Vec3 sa = project(a), sb = project(b), sc = project(c);
    const float area = (sb.x - sa.x) * (sc.y - sa.y) - (sb.y - sa.y) * (sc.x - sa.x);
    // With right to the right on screen and up towards smaller y, the area is negative; if the
    // triangle faces the eye the answer is -1, and MakeCorners then keeps triangles of negative
    // screen area.
    return (area > 0 ? 1.0f : -1.0f) * towardsEye;
}

void MeshDrawer::EmitOutline(Renderer& renderer, const Outline& outline, const Projector& project) {
    // Scales with the screen's height: a width of 6 on 1920 pixels gives 6 * 1.6 / 960 * 1920 =
    // 19.2 pixels.
    const float width = outline.outlineWidth * kOutlinePixelsPerWidth * project.height;
    const Rgba8 color = ToRgba8(outline.outlineColor);
    vertices_.clear();
    indices_.clear();
    for (const Item& item : items_) {
        // Goes through items_, so the whole group lands in one draw whatever its order. Shapes
        // crossing the near plane have no usable projection and get no outline.
        if (item.outline != &outline || item.behind)
            continue;
        std::vector<Vec2> corners;
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f,
                              (i & 4) ? 0.5f : -0.5f};
            corners.push_back(Vec2(project(Vec3(item.model * Vec4(corner, 1)))));
        }
        const std::vector<Vec2> hull = ConvexHull(std::move(corners));
        if (hull.size() < 3)
            continue;
        // Push every edge out by the width; corners follow the mitre.
        const size_t k = hull.size();
        const auto base = static_cast<uint32_t>(vertices_.size());
        Vec2 centre(0);
        for (size_t i = 0; i < k; ++i) {
            const Vec2 prev = hull[(i + k - 1) % k], here = hull[i], next = hull[(i + 1) % k];
            const Vec2 e1 = glm::normalize(here - prev), e2 = glm::normalize(next - here);
            // Points outwards because ConvexHull runs counter-clockwise; the other direction would
            // shrink the outline under its shape.
            const Vec2 n1{e1.y, -e1.x}, n2{e2.y, -e2.x};
            // At a right angle the normals are (1, 0) and (0, 1), bend is 1 and the corner moves
            // by the width on both axes, so both edges move by exactly that. The floor of 0.3
            // keeps sharp corners from shooting out: about 2.6 widths is the most.
            const float bend = std::max(1 + glm::dot(n1, n2), 0.3f);
            const Vec2 out = here + (n1 + n2) * (width / bend);
            vertices_.push_back(MakeVertex(out, color));
            centre += out;
        }
        // The middle follows the k ring corners, which is why the fans find it at base + k.
        vertices_.push_back(MakeVertex(centre / static_cast<float>(k), color));
        for (size_t i = 0; i < k; ++i) {
            indices_.insert(indices_.end(),
                            {base + static_cast<uint32_t>(k), base + static_cast<uint32_t>(i),
                             base + static_cast<uint32_t>((i + 1) % k)});
        }
    }
    if (!indices_.empty())
        renderer.DrawTriangles(vertices_, indices_, nullptr, outline.Node().Name() + "#outline");
}

// Draws world texts and particles over the finished shapes, in scene order and without sorting by
// depth. Those under a Canvas are skipped.
void MeshDrawer::DrawLabels(Runtime& runtime, Renderer& renderer, const Camera& camera,
                            const Projector& project) {
    const Vec3 eye = camera.Node().Position();
    const Vec3 forward = camera.Node().Forward();
    const float nearPlane = std::max(camera.nearClip, 1e-4f);
    for (const auto& root : runtime.Roots()) {
        if (root->IsDestroyRequested())
            continue;
        for (Text* text : root->GetComponentsInChildren<Text>()) {
            if (!text->IsActiveAndEnabled() || text->text.empty() ||
                text->Node().GetComponentInParent<Canvas>()) {
                continue;
            }
            const Vec3 world = text->Node().Position();
            const float depth = glm::dot(world - eye, forward);
            if (depth < nearPlane)
                continue;
            const float em = text->fontSize * kLabelUnitsPerPoint * text->Node().LossyScale().y *
                             PixelsPerUnit(camera, depth, project.height);
            // Text under a pixel tall cannot be read. The test also means fontSize is not zero
            // where the outline divides by it.
            if (em < 1)
                continue;
            TextDraw draw;
            draw.text = text->text;
            draw.font = text->font;
            draw.bold = text->fontStyle == FontStyle::Bold;
            draw.fontSize = em;
            draw.pixelScale = 1;
            draw.color = text->color;
            // A roomy box centred on the projected point, in proportion to the letters.
            draw.size = {em * 40, em * 3};
            draw.origin = Vec2(project(world)) - draw.size * 0.5f;
            draw.hAlign = 1;
            draw.vAlign = 1;
            const UiOutline* outline = text->Node().GetComponent<UiOutline>();
            if (outline && outline->Enabled()) {
                // The copies go down before the text itself, which then covers their middle and
                // leaves the shifted edges as an outline.
                TextDraw copy = draw;
                copy.color = outline->effectColor;
                // Lets the outline fade together with its text.
                if (outline->useGraphicAlpha)
                    copy.color.a *= text->color.a;
                const float pixelsPerPoint = em / text->fontSize;
                for (const Vec2& step : UiOutline::kSteps) {
                    const Vec2 shift = step * outline->effectDistance * pixelsPerPoint;
                    copy.origin = draw.origin + Vec2(shift.x, -shift.y);  // screen y runs down
                    renderer.DrawText(copy, text->Node().Name());
                }
            }
            renderer.DrawText(draw, text->Node().Name());
        }
        for (ParticleSystem* system : root->GetComponentsInChildren<ParticleSystem>()) {
            if (!system->IsActiveAndEnabled() || !system->IsAlive() ||
                system->Node().GetComponentInParent<Canvas>()) {
                continue;
            }
            vertices_.clear();
            indices_.clear();
            const Node& node = system->Node();
            const float scale = node.LossyScale().x;
            for (const Particle& p : system->Particles()) {
                const Vec3 world = node.TransformPoint(p.position);
                const float depth = glm::dot(world - eye, forward);
                if (depth < nearPlane)
                    continue;
                const float half =
                    p.size * scale * PixelsPerUnit(camera, depth, project.height) * 0.5f;
                const Vec2 centre(project(world));
                const float a = glm::radians(p.rotation);
                const Vec2 u{std::cos(a) * half, std::sin(a) * half};
                // At right angles to u and 0.55 times as long: a half width of 10 pixels makes a
                // flake of 20 by 11, turned in the plane of the screen.
                const Vec2 v{-u.y * 0.55f, u.x * 0.55f};
                Color color = p.color;
                color.a = system->AlphaOf(p);
                const Rgba8 c = ToRgba8(color);
                // One system's particles share a single draw, so their indices start from the
                // corners already there.
                const auto base = static_cast<uint32_t>(vertices_.size());
                for (const Vec2& corner :
                     {centre - u - v, centre + u - v, centre + u + v, centre - u + v})
                    vertices_.push_back(MakeVertex(corner, c));
                indices_.insert(indices_.end(),
                                {base, base + 1, base + 2, base, base + 2, base + 3});
            }
            if (!indices_.empty())
                renderer.DrawTriangles(vertices_, indices_, nullptr, node.Name());
        }
    }
}

}  // namespace host
