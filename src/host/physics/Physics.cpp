#include "host/physics/Physics.h"

#include <algorithm>

#include "host/core/Node.h"
#include "host/core/Runtime.h"

namespace host {

namespace {
// The woken colliders that can be hit now. Their list is in waking order;
// a tie in distance is settled by the scene order (SceneBefore).
std::vector<BoxCollider*> LiveColliders(const Runtime& runtime) {
    std::vector<BoxCollider*> found;
    for (BoxCollider* collider : CollidersOf(runtime)) {
        if (collider->IsActiveAndEnabled())
            found.push_back(collider);
    }
    return found;
}

// Where a collider comes in a depth-first walk of the scene: the index of
// each node among its siblings from the root down, then of the collider
// among its node's components.
std::vector<size_t> ScenePlace(const Runtime& runtime, const BoxCollider& collider) {
    static constexpr size_t kNowhere = static_cast<size_t>(-1);
    auto indexIn = [](const auto& owners, const auto* item) {
        for (size_t i = 0; i < owners.size(); ++i) {
            if (owners[i].get() == item)
                return i;
        }
        return kNowhere;
    };
    const Node& node = collider.Node();
    std::vector<size_t> place{indexIn(node.Components(), &collider)};
    const Node* n = &node;
    for (; n->Parent(); n = n->Parent())
        place.push_back(indexIn(n->Parent()->Children(), n));
    place.push_back(indexIn(runtime.Roots(), n));
    std::reverse(place.begin(), place.end());
    return place;
}

bool SceneBefore(const Runtime& runtime, const BoxCollider& a, const BoxCollider& b) {
    // Root index, child indices..., component index. A node's components
    // come before everything under it: compare the node parts first and,
    // where one node is an ancestor of the other, the ancestor's goes first.
    const std::vector<size_t> pa = ScenePlace(runtime, a), pb = ScenePlace(runtime, b);
    const size_t nodesA = pa.size() - 1, nodesB = pb.size() - 1;
    for (size_t i = 0; i < std::min(nodesA, nodesB); ++i) {
        if (pa[i] != pb[i])
            return pa[i] < pb[i];
    }
    if (nodesA != nodesB)
        return nodesA < nodesB;
    return pa.back() < pb.back();
}

bool Nearer(const Runtime& runtime, const RaycastHit& a, const RaycastHit& b) {
    if (a.distance != b.distance)
        return a.distance < b.distance;
    return a.collider != b.collider && SceneBefore(runtime, *a.collider, *b.collider);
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
        if (hit && (!nearest || Nearer(runtime, *hit, *nearest)))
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
    std::sort(hits.begin(), hits.end(), [&runtime](const RaycastHit& a, const RaycastHit& b) {
        return Nearer(runtime, a, b);
    });
    return hits;
}

}  // namespace host
