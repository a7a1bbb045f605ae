#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "host/physics/BoxCollider.h"
#include "host/physics/Ray.h"
#include "host/physics/RaycastHit.h"

namespace host {

class Runtime;

// Ray queries over the colliders of a runtime's scene: every BoxCollider that
// is enabled on a node active in the hierarchy. A query walks the runtime's
// list of colliders (CollidersOf), not the scene; there is no broad phase to
// keep in sync: boards are small.
class Physics {
  public:
    Physics() = delete;

    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest hit within maxDistance; on a tie the collider that comes
    // first in the scene wins.
    static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kInfinity);
    static std::optional<RaycastHit> Raycast(const Runtime& runtime, const Ray& ray,
                                             float maxDistance = kInfinity);

    // Every hit within maxDistance, nearest first (ties in scene order).
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity);
    static std::vector<RaycastHit> RaycastAll(const Runtime& runtime, const Ray& ray,
                                              float maxDistance = kInfinity);
};

}  // namespace host
