/*
 * Places the main camera so that the whole board fits the screen. BoardBounds gathers a
 * world-space box from the lots, garages and nearby road, FitCamera computes a position from that
 * box and a lens without touching the scene, and FrameBoard applies the result. BoardFramer
 * repeats this when the camera or screen size changes, and remembers the scene's own camera
 * distance as a lower limit for perspective views.
 */
#include "app/BoardFraming.h"

#include <algorithm>
#include <cmath>

#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/physics/Camera.h"
#include "host/render/MeshRenderer.h"
#include "puzzle/board/GarageController.h"
#include "puzzle/board/ParkingLot.h"

namespace app {

namespace {

// Vehicles stand this high on their lots, and a garage's counter floats
// about as high.
constexpr float kStandingHeight = 1.3f;
constexpr float kPi = 3.14159265358979f;

// The eight corners of a renderer's shape, in world space.
void AddRenderer(Bounds& box, const host::MeshRenderer& renderer) {
    const host::Node& node = renderer.Node();
    // Half extents in the node's own axes; they are scaled before the rotation below, so a turned
    // shape is still enclosed.
    const host::Vec3 half = renderer.size * node.LossyScale() * 0.5f;
    const host::Quat rotation = node.Rotation();
    const host::Vec3 centre = node.Position();
    for (int corner = 0; corner < 8; ++corner) {
        // The three low bits of the number pick the signs: corner 5 is +x, -y, +z.
        const host::Vec3 local((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y,
                               (corner & 4) ? half.z : -half.z);
        box.Add(centre + rotation * local);
    }
}

void AddNodeShapes(Bounds& box, const host::Node& node) {
    if (const auto* own = node.GetComponent<host::MeshRenderer>())
        AddRenderer(box, *own);
    for (const host::MeshRenderer* renderer : node.GetComponentsInChildren<host::MeshRenderer>()) {
        // Vehicles are children of lots and garages; their height is added
        // once below, and a garage's queue would make the box as tall as
        // the queue is long.
        if (renderer->Node().Parent() == &node)
            AddRenderer(box, *renderer);
    }
}

}  // namespace

// The first point sets both ends. Starting from zeros instead would pull the origin into every
// box.
void Bounds::Add(const host::Vec3& point) {
    if (empty) {
        min = max = point;
        empty = false;
        return;
    }
    min = glm::min(min, point);
    max = glm::max(max, point);
}

// Keeps the lens's rotation and only slides the camera along its view axis through the box's
// centre. Each corner demands a distance or a half height, and the largest demand wins.
CameraFit FitCamera(const Bounds& box, const Lens& lens, float aspect, float fill) {
    CameraFit fit;
    const host::Vec3 centre = box.Centre();
    const host::Vec3 right = lens.rotation * host::Vec3(1, 0, 0);
    const host::Vec3 up = lens.rotation * host::Vec3(0, 1, 0);
    const host::Vec3 forward = lens.rotation * host::Vec3(0, 0, 1);
    // Both values are divisors below, so they are kept above zero.
    aspect = std::max(aspect, 1e-3f);
    fill = std::clamp(fill, 0.05f, 1.0f);

    float distance = 0, halfHeight = 0;
    // The distance that keeps every corner in front of the near plane.
    float inFront = 0;
    // Dividing by 360 rather than 180 halves the angle: 60 degrees gives tan 30, about 0.577.
    const float tanY = std::tan(std::clamp(lens.verticalFovDegrees, 1e-3f, 179.0f) * kPi / 360.0f);
    for (int corner = 0; corner < 8; ++corner) {
        const host::Vec3 p((corner & 1) ? box.max.x : box.min.x,
                           (corner & 2) ? box.max.y : box.min.y,
                           (corner & 4) ? box.max.z : box.min.z);
        const host::Vec3 d = p - centre;
        const float x = std::abs(glm::dot(d, right));
        const float y = std::abs(glm::dot(d, up));
        const float z = glm::dot(d, forward);
        // A corner ends up at depth z + distance, which must be at least nearClip.
        inFront = std::max(inFront, lens.nearClip - z);
        if (lens.orthographic) {
            halfHeight = std::max({halfHeight, y / fill, x / (aspect * fill)});
        } else {
            // At depth z + distance the view is tan * depth high (and
            // aspect times that wide) each side of the middle.
            distance = std::max({distance, y / (tanY * fill) - z, x / (tanY * aspect * fill) - z});
        }
    }
    if (lens.orthographic) {
        fit.orthographicSize = std::max(halfHeight, 1e-3f);
        // Distance does not change the size of an orthographic view, so the camera keeps its
        // present depth and backs off only if a corner would cross the near plane.
        distance = std::max(glm::dot(centre - lens.position, forward), inFront);
    } else {
        // With a half height of 2, fill 1 and a 60 degree lens, a corner one unit nearer than the
        // centre asks for about 3.46 + 1 = 4.46.
        distance = std::max({distance, inFront, lens.minDistance});
    }
    fit.position = centre - forward * distance;
    return fit;
}

std::optional<Bounds> BoardBounds(const host::Runtime& runtime) {
    Bounds board;  // lots and garages
    std::vector<const host::MeshRenderer*> roads;
    for (const auto& root : runtime.Roots()) {
        if (root->IsDestroyRequested() || !root->ActiveInHierarchy())
            continue;
        for (const auto* lot : root->GetComponentsInChildren<GamePlay::Components::ParkingLot>())
            AddNodeShapes(board, lot->Node());
        for (const auto* garage :
             root->GetComponentsInChildren<GamePlay::Components::GarageController>())
            AddNodeShapes(board, garage->Node());
        for (const auto* renderer : root->GetComponentsInChildren<host::MeshRenderer>()) {
            // Matches names that begin with Road; searching at position 0 only makes this a prefix
            // test.
            if (renderer->Node().Name().rfind("Road", 0) == 0)
                roads.push_back(renderer);
        }
    }
    // Roads alone do not make a board, so there is nothing to frame without a lot or garage.
    if (board.empty)
        return std::nullopt;
    Bounds all = board;
    for (const host::MeshRenderer* road : roads) {
        Bounds one;
        AddRenderer(one, *road);
        // Only the stretch along the board: its ends may run off screen.
        one.min.x = std::max(one.min.x, board.min.x);
        one.max.x = std::min(one.max.x, board.max.x);
        // With the board from -3 to 3, a road from -10 to 10 is cut to -3 to 3, while one from 5
        // to 9 becomes 5 to 3 and is dropped.
        if (one.min.x <= one.max.x) {
            all.Add(one.min);
            all.Add(one.max);
        }
    }
    // Measured from the lowest point of the board, and only ever raises the top.
    all.max.y = std::max(all.max.y, board.min.y + kStandingHeight);
    return all;
}

// On false the camera has not been changed.
bool FrameBoard(host::Runtime& runtime, float minDistance) {
    host::Camera* camera = host::Camera::Main(runtime);
    if (!camera)
        return false;
    const auto box = BoardBounds(runtime);
    if (!box)
        return false;
    Lens lens;
    lens.rotation = camera->Node().Rotation();
    lens.verticalFovDegrees = camera->fieldOfView;
    lens.orthographic = camera->orthographic;
    lens.nearClip = camera->nearClip;
    lens.position = camera->Node().Position();
    lens.minDistance = minDistance;
    const CameraFit fit = FitCamera(*box, lens, camera->Aspect());
    camera->Node().SetPosition(fit.position);
    if (camera->orthographic)
        camera->orthographicSize = fit.orthographicSize;
    return true;
}

void BoardFramer::Update() {
    host::Camera* camera = host::Camera::Main(runtime_);
    if (!camera)
        return;
    if (camera == camera_.Get() && width_ == runtime_.ScreenWidth() &&
        height_ == runtime_.ScreenHeight())
        return;
    if (camera != camera_.Get()) {
        // A new scene: how far its own camera stands from the board.
        const auto box = BoardBounds(runtime_);
        if (!box)
            return;
        // Measured only for a new camera and before FrameBoard moves it. After a resize the camera
        // already stands where the last fit put it, so measuring again would lose the scene's own
        // distance.
        sceneDistance_ =
            glm::dot(box->Centre() - camera->Node().Position(), camera->Node().Forward());
    }
    // The camera and size are recorded only on success, so a failed attempt is repeated at the
    // next Update.
    if (FrameBoard(runtime_, sceneDistance_)) {
        camera_ = camera;
        width_ = runtime_.ScreenWidth();
        height_ = runtime_.ScreenHeight();
    }
}

}  // namespace app
