#include "host/physics/Physics.h"

#include <algorithm>

#include "host/core/Runtime.h"

namespace host {

namespace {
std::vector<BoxCollider*> LiveColliders(const Runtime& runtime) {
    std::vector<BoxCollider*> found;
    for (const auto& root : runtime.Roots()) {
        if (root->IsDestroyRequested())
            continue;
        for (BoxCollider* collider : root->GetComponentsInChildren<BoxCollider>()) {
            if (collider->IsActiveAndEnabled())
                found.push_back(collider);
        }
    }
    return found;
}
}  // namespace

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance) {
    return Raycast(Runtime::Current(), ray, maxDistance);
}

std::optional<RaycastHit> Physics::Raycast(const Runtime& runtime, const Ray& ray,
                                           float maxDistance) {
    std::optional<RaycastHit> nearest;
    for (BoxCollider* collider : LiveColliders(runtime)) {
        auto hit = collider->Raycast(ray, maxDistance);
        if (hit && (!nearest || hit->distance < nearest->distance))
            nearest = hit;
    }
    return nearest;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance) {
    return RaycastAll(Runtime::Current(), ray, maxDistance);
}

std::vector<RaycastHit> Physics::RaycastAll(const Runtime& runtime, const Ray& ray,
                                            float maxDistance) {
    std::vector<RaycastHit> hits;
    for (BoxCollider* collider : LiveColliders(runtime)) {
        if (auto hit = collider->Raycast(ray, maxDistance))
            hits.push_back(*hit);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return hits;
}

}  // namespace host
