#include "host/physics/BoxCollider.h"

#include <cmath>

#include "host/core/Node.h"
#include "host/scene/Template.h"

namespace host {

const std::vector<BoxCollider*>& CollidersOf(const Runtime& runtime) {
    return RuntimeList<BoxCollider>::Of(runtime);
}

void BoxCollider::Awake() {
    listing_.Join(this, Runtime());
}

void BoxCollider::OnDestroy() {
    listing_.Leave();
}

std::optional<RaycastHit> BoxCollider::Raycast(const Ray& ray, float maxDistance) const {
    if (!NodePtr() || !(maxDistance >= 0))
        return std::nullopt;
    const float length = glm::length(ray.direction);
    if (!(length > 0) || !std::isfinite(length))
        return std::nullopt;
    const Vec3 direction = ray.direction / length;

    // A node scaled to zero has no inverse and nothing to hit.
    const Mat4& toWorld = Node().LocalToWorld();
    if (std::abs(glm::determinant(glm::mat3(toWorld))) < 1e-12f)
        return std::nullopt;
    const Mat4 toLocal = glm::inverse(toWorld);

    // The local direction is left unnormalised: the transform is affine, so a
    // parameter t names the same point in both spaces and stays a world distance.
    const Vec3 origin = Vec3(toLocal * Vec4(ray.origin, 1));
    const Vec3 dir = Vec3(toLocal * Vec4(direction, 0));
    const Vec3 half = glm::abs(size) * 0.5f;
    const Vec3 lo = center - half;
    const Vec3 hi = center + half;

    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(dir[axis]) < 1e-12f) {
            // Parallel to this slab: inside it everywhere or nowhere.
            if (origin[axis] < lo[axis] || origin[axis] > hi[axis])
                return std::nullopt;
            continue;
        }
        float t0 = (lo[axis] - origin[axis]) / dir[axis];
        float t1 = (hi[axis] - origin[axis]) / dir[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            enterAxis = axis;
        }
        exit = std::min(exit, t1);
        if (enter > exit)
            return std::nullopt;
    }
    // enter < 0 is a box behind the ray or around its origin; neither counts.
    if (enterAxis < 0 || enter < 0 || enter > maxDistance)
        return std::nullopt;

    Vec3 localNormal{0, 0, 0};
    localNormal[enterAxis] = dir[enterAxis] > 0 ? -1.0f : 1.0f;
    // Normals go through the inverse transpose so they stay perpendicular to
    // faces under non-uniform scale.
    const Vec3 normal = glm::normalize(glm::transpose(glm::mat3(toLocal)) * localNormal);

    RaycastHit hit;
    hit.collider = const_cast<BoxCollider*>(this);
    hit.distance = enter;
    hit.point = ray.origin + direction * enter;
    hit.normal = normal;
    return hit;
}

void BoxCollider::ReadFields(FieldReader& fields) {
    fields.Read("center", center);
    fields.Read("size", size);
}

}  // namespace host
