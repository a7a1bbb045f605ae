#pragma once

#include <string>
#include <string_view>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/physics/Ray.h"

namespace host {

// A camera looking along its node's +Z with +Y up; screen right is the
// camera's +X. Screen points are pixels with the origin at the bottom-left and
// z as the depth along the camera's forward (world units). Viewport points are
// the same with x and y in 0..1. The view fills the runtime's screen; node
// scale is ignored, as a camera has no size.
class Camera : public Component {
  public:
    float fieldOfView = 60.0f;  // vertical, degrees; perspective only
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in world units
    // Camera::Main() prefers cameras marked main over the rest.
    bool markedMain = false;

    static constexpr std::string_view kTypeName = "Camera";

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(FieldReader& fields) override;

    // The active, enabled camera marked main that comes first in the scene
    // (roots in order, depth-first); failing that the first active, enabled
    // camera; null when there is none. Searched each call, so it never holds a
    // camera that has gone.
    static Camera* Main();
    static Camera* Main(const host::Runtime& runtime);

    // Width over height of the runtime's screen.
    float Aspect() const;
    float PixelWidth() const;
    float PixelHeight() const;

    // World to an eye space looking down -Z (the usual clip-space convention),
    // so the camera's +Z is flipped here.
    Mat4 ViewMatrix() const;
    // Maps eye space to clip space with depth in -1..1.
    Mat4 ProjectionMatrix() const;

    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
    Vec3 ScreenToViewportPoint(const Vec3& screen) const;

    // Starts on the near plane, so what a ray can hit is what the camera can
    // show; the direction is a unit vector.
    Ray ScreenPointToRay(const Vec2& screen) const;
    Ray ViewportPointToRay(const Vec2& viewport) const;

  private:
    // Half the view's extent at depth 1 (perspective) or in total (orthographic).
    Vec2 HalfExtent(float depth) const;
};

}  // namespace host
