/*
 * Converts points between world, viewport and screen space and builds pick rays, using the node's
 * pose and the lens fields. The screen versions only rescale pixels and leave the geometry to the
 * viewport versions. Nothing is cached, so a moved node or resized screen shows in the next call.
 */
#include "host/physics/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/scene/Template.h"

namespace host {

namespace {
// Keeps a hand-edited camera from producing a singular projection.
constexpr float kMinNear = 1e-5f;
constexpr float kMinFov = 1e-3f;
constexpr float kMaxFov = 179.0f;
}  // namespace

Camera* Camera::Main() {
    return Main(Runtime::Current());
}

// A marked camera ends the search at once; an unmarked one is only remembered, so a marked camera
// later in the walk still wins.
Camera* Camera::Main(const host::Runtime& runtime) {
    Camera* firstActive = nullptr;
    for (const auto& root : runtime.Roots()) {
        if (root->IsDestroyRequested())
            continue;
        for (Camera* camera : root->GetComponentsInChildren<Camera>()) {
            if (!camera->IsActiveAndEnabled())
                continue;
            if (camera->markedMain)
                return camera;
            if (!firstActive)
                firstActive = camera;
        }
    }
    return firstActive;
}

float Camera::PixelWidth() const {
    return static_cast<float>(Runtime().ScreenWidth());
}
float Camera::PixelHeight() const {
    return static_cast<float>(Runtime().ScreenHeight());
}
float Camera::Aspect() const {
    return PixelWidth() / PixelHeight();
}

// Undoes the node's position, then its rotation (the conjugate inverts a unit quaternion), then
// flips z: for an unturned camera at the origin, (0, 0, 5) becomes (0, 0, -5).
Mat4 Camera::ViewMatrix() const {
    const auto& node = Node();
    const Mat4 worldToCamera =
        glm::mat4_cast(glm::conjugate(node.Rotation())) * glm::translate(Mat4(1), -node.Position());
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * worldToCamera;
}

Mat4 Camera::ProjectionMatrix() const {
    const float nearPlane = std::max(nearClip, kMinNear);
    // Equal planes would make the projection divide by zero: near 0.3 with far 0.1 gives far
    // 0.3003.
    const float farPlane = std::max(farClip, nearPlane * 1.001f);
    if (orthographic) {
        const Vec2 half = HalfExtent(1.0f);
        return glm::orthoRH_NO(-half.x, half.x, -half.y, half.y, nearPlane, farPlane);
    }
    const float fov = glm::radians(std::clamp(fieldOfView, kMinFov, kMaxFov));
    return glm::perspectiveRH_NO(fov, Aspect(), nearPlane, farPlane);
}

// Orthographic extents ignore depth, so ProjectionMatrix can pass any value. Perspective ones grow
// with it: 90 degrees at depth 5 gives half height 5, and with aspect 2 half width 10.
Vec2 Camera::HalfExtent(float depth) const {
    const float halfHeight =
        orthographic
            ? orthographicSize
            : depth * std::tan(glm::radians(std::clamp(fieldOfView, kMinFov, kMaxFov)) * 0.5f);
    return {halfHeight * Aspect(), halfHeight};
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Vec4 eye = ViewMatrix() * Vec4(world, 1);
    const Vec4 clip = ProjectionMatrix() * eye;
    // A point in the camera's plane has no place on screen; let it go to
    // infinity rather than divide by zero.
    const float w = clip.w != 0.0f ? clip.w : 1e-20f;
    const Vec2 ndc = Vec2(clip) / w;
    // Not clamped: a point outside the view falls outside 0..1, and a negative z means it is
    // behind the camera.
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -eye.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
    const float depth = viewport.z;
    const Vec2 half = HalfExtent(depth);
    const Vec3 local{(viewport.x * 2 - 1) * half.x, (viewport.y * 2 - 1) * half.y, depth};
    const auto& node = Node();
    return node.Position() + node.Rotation() * local;
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& viewport) const {
    return {viewport.x * PixelWidth(), viewport.y * PixelHeight(), viewport.z};
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& screen) const {
    return {screen.x / PixelWidth(), screen.y / PixelHeight(), screen.z};
}

Ray Camera::ViewportPointToRay(const Vec2& viewport) const {
    const float nearPlane = std::max(nearClip, kMinNear);
    const Vec3 origin = ViewportToWorldPoint(Vec3(viewport, nearPlane));
    // Perspective rays fan out from the node's position, orthographic ones run parallel. The
    // positive near distance keeps origin and position apart; a zero difference could not be
    // normalised.
    const Vec3 direction =
        orthographic ? Node().Forward() : glm::normalize(origin - Node().Position());
    return {origin, glm::normalize(direction)};
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
    return ViewportPointToRay(Vec2(ScreenToViewportPoint(Vec3(screen, 0))));
}

// Values are stored as read; the limits on planes and angle apply only where they are used.
void Camera::ReadFields(FieldReader& fields) {
    fields.Read("fieldOfView", fieldOfView);
    fields.Read("nearClip", nearClip);
    fields.Read("farClip", farClip);
    fields.Read("orthographic", orthographic);
    fields.Read("orthographicSize", orthographicSize);
    fields.Read("main", markedMain);
}

}  // namespace host
