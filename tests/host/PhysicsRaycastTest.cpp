/*
 * Checks ray casts against box colliders: which box is hit, at what distance and point, and with
 * which normal. Most tests place boxes in a runtime, cast a ray along a main axis and compare with
 * distances that can be worked out by hand. The single cast is expected to return the nearest hit
 * and the cast for all hits a list sorted by distance, with ties settled by scene order. The later
 * tests turn, stretch, shear, flatten, hide and destroy boxes, some in a fresh runtime per case so
 * that earlier boxes cannot be hit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtx/string_cast.hpp>

#include "host/VecNear.h"
#include "host/core/Runtime.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/Physics.h"

namespace host {
namespace {

using host_test::Near;

// Turns a miss into null, so one comparison covers both whether a box was hit and which one.
BoxCollider* HitCollider(const Runtime& runtime, const Ray& ray) {
    const auto hit = Physics::Raycast(runtime, ray);
    return hit ? hit->collider : nullptr;
}

class PhysicsRaycastTest : public ::testing::Test {
  protected:
    // The position is the centre of the box: with size 2 at z = 0.25 it reaches from -0.75 to
    // 1.25. Without a size it is a unit cube.
    BoxCollider* Box(const std::string& name, const Vec3& position, const Vec3& size = Vec3(1)) {
        Node* node = runtime.CreateNode(name);
        node->SetPosition(position);
        auto* box = node->AddComponent<BoxCollider>();
        box->size = size;
        return box;
    }

    Runtime runtime;
};

TEST_F(PhysicsRaycastTest, HitReportsColliderPointNormalAndDistance) {
    BoxCollider* box = Box("Box", {0, 0, 0});
    const auto hit = Physics::Raycast(runtime, Ray{{0, 0, -5}, {0, 0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, box);
    // From z = -5 to the near face at -0.5 is 4.5. The normal points back at the ray.
    EXPECT_NEAR(hit->distance, 4.5f, 1e-5f);
    EXPECT_TRUE(Near(hit->point, {0, 0, -0.5f}, 1e-4f));
    EXPECT_TRUE(Near(hit->normal, {0, 0, -1}, 1e-4f));
}

TEST_F(PhysicsRaycastTest, RaysAgainstAUnitBox) {
    Box("Box", {0, 0, 0});
    struct Case {
        const char* name;
        Ray ray;
        float maxDistance;
        std::optional<float> distance;  // none: a miss
    };
    const float inf = Physics::kInfinity;
    // From above, 3 - 0.5 gives 2.5. The diagonal ray enters at the corner (-0.5, -0.5), so its
    // distance is 7.071 - 0.707 = 6.364. Grazing an edge counts as a hit, and so does a face
    // exactly at the maximum distance, while a ray that starts inside the box misses. A direction
    // of length 10 still gives 4.5, as distances are in world units and not in multiples of the
    // direction.
    const std::vector<Case> cases = {
        {"straight on", {{0, 0, -5}, {0, 0, 1}}, inf, 4.5f},
        {"from above", {{0.2f, 3, 0.1f}, {0, -1, 0}}, inf, 2.5f},
        {"pointing away", {{0, 0, -5}, {0, 0, -1}}, inf, std::nullopt},
        {"parallel, beside it", {{0.6f, 0, -5}, {0, 0, 1}}, inf, std::nullopt},
        {"parallel, grazing an edge", {{0.5f, 0, -5}, {0, 0, 1}}, inf, 4.5f},
        {"diagonal through a corner region",
         {{-5, -5, 0}, glm::normalize(Vec3(1, 1, 0))},
         inf,
         std::sqrt(50.0f) - std::sqrt(0.5f)},
        {"diagonal passing by", {{-5, -4, 0}, glm::normalize(Vec3(1, -1, 0))}, inf, std::nullopt},
        {"too short", {{0, 0, -5}, {0, 0, 1}}, 4.4f, std::nullopt},
        {"just long enough", {{0, 0, -5}, {0, 0, 1}}, 4.5f, 4.5f},
        {"origin inside", {{0, 0, 0}, {0, 0, 1}}, inf, std::nullopt},
        {"unnormalised direction", {{0, 0, -5}, {0, 0, 10}}, inf, 4.5f},
        {"zero direction", {{0, 0, -5}, {0, 0, 0}}, inf, std::nullopt},
        {"negative max distance", {{0, 0, -5}, {0, 0, 1}}, -1.0f, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = Physics::Raycast(runtime, c.ray, c.maxDistance);
        // Stops on a mismatch, so the expected distance below is read only when there is one.
        ASSERT_EQ(hit.has_value(), c.distance.has_value());
        if (hit) {
            EXPECT_NEAR(hit->distance, *c.distance, 1e-4f);
        }
    }
}

TEST_F(PhysicsRaycastTest, NearestOfOverlappingBoxesWinsWhateverTheSceneOrder) {
    // Created far to near, so the scene order says the opposite of distance.
    BoxCollider* far = Box("Far", {0, 0, 1.5f}, Vec3(2));
    // Its front face lies at z = -0.75, ahead of Near's at -0.5, although Near's centre is closer
    // to the ray's origin. Hits are ranked by where the ray enters: 9.25 for Mid, 9.5 for Near and
    // 10.5 for Far.
    BoxCollider* mid = Box("Mid", {0, 0, 0.25f}, Vec3(2));
    BoxCollider* near = Box("Near", {0, 0, 0}, Vec3(1));
    const Ray ray{{0, 0, -10}, {0, 0, 1}};

    const auto hit = Physics::Raycast(runtime, ray);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, mid);
    EXPECT_NEAR(hit->distance, 9.25f, 1e-5f);

    const auto all = Physics::RaycastAll(runtime, ray);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider, mid);
    EXPECT_EQ(all[1].collider, near);
    EXPECT_EQ(all[2].collider, far);
    EXPECT_NEAR(all[1].distance, 9.5f, 1e-5f);
    EXPECT_NEAR(all[2].distance, 10.5f, 1e-5f);

    // Only Mid at 9.25 lies within 9.4; Near at 9.5 is cut off.
    EXPECT_EQ(Physics::RaycastAll(runtime, ray, 9.4f).size(), 1u) << "max distance applies";
}

TEST_F(PhysicsRaycastTest, EqualDistancesGoToSceneOrder) {
    // Two identical boxes in one place, so distance cannot decide and the node created first comes
    // first.
    BoxCollider* first = Box("First", {0, 0, 0});
    BoxCollider* second = Box("Second", {0, 0, 0});
    const Ray ray{{0, 0, -10}, {0, 0, 1}};
    ASSERT_TRUE(Physics::Raycast(runtime, ray));
    EXPECT_EQ(Physics::Raycast(runtime, ray)->collider, first);
    const auto all = Physics::RaycastAll(runtime, ray);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, first);
    EXPECT_EQ(all[1].collider, second);
}

TEST_F(PhysicsRaycastTest, EqualDistancesGoToSceneOrderNotTheOrderCollidersCameIn) {
    // Colliders added in the reverse of the scene order: a parent's own
    // collider, then its first and second child, then a later root.
    Node* parent = runtime.CreateNode("Parent");
    Node* first = runtime.CreateNode("First");
    Node* second = runtime.CreateNode("Second");
    Node* later = runtime.CreateNode("Later");
    first->SetParent(parent);
    second->SetParent(parent);
    const std::vector<Node*> sceneOrder = {parent, first, second, later};
    std::vector<BoxCollider*> boxes(sceneOrder.size());
    // Counts 3, 2, 1, 0. The test comes before the decrement, so the unsigned index never goes
    // below zero inside the loop.
    for (size_t i = sceneOrder.size(); i-- > 0;)
        boxes[i] = sceneOrder[i]->AddComponent<BoxCollider>();
    // Added last of the five but expected second. The order goes node by node, parent before
    // children, and within a node by the order its components were added.
    BoxCollider* secondOnParent = parent->AddComponent<BoxCollider>();

    const Ray ray{{0, 0, -10}, {0, 0, 1}};
    EXPECT_EQ(HitCollider(runtime, ray), boxes[0]);
    const auto all = Physics::RaycastAll(runtime, ray);
    ASSERT_EQ(all.size(), 5u);
    const std::vector<BoxCollider*> expected = {boxes[0], secondOnParent, boxes[1], boxes[2],
                                                boxes[3]};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(all[i].collider, expected[i]) << "hit " << i;
}

TEST_F(PhysicsRaycastTest, CollidersOnlyAnswerForTheirOwnRuntimeAndComeBackWhenReactivated) {
    Runtime other;
    Node* hidden = other.CreateNode("Hidden");
    hidden->SetActive(false);
    BoxCollider* box = hidden->AddComponent<BoxCollider>();  // not woken while inactive
    const Ray ray{{0, 0, -10}, {0, 0, 1}};
    EXPECT_FALSE(Physics::Raycast(other, ray));
    // Activating the node brings in a collider that was added while the node was inactive; before
    // this the ray finds nothing.
    hidden->SetActive(true);
    EXPECT_EQ(HitCollider(other, ray), box);
    EXPECT_FALSE(Physics::Raycast(runtime, ray)) << "the fixture's runtime has no colliders";
    hidden->Destroy();
    other.Step(0.016f);
    EXPECT_FALSE(Physics::Raycast(other, ray));
}

TEST_F(PhysicsRaycastTest, UsesTheCurrentRuntimeByDefault) {
    BoxCollider* box = Box("Box", {0, 0, 0});
    // No runtime is passed here. The fixture's is the only one this test creates, and the cast
    // must find the box in it.
    const auto hit = Physics::Raycast(Ray{{0, 0, -5}, {0, 0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, box);
    EXPECT_EQ(Physics::RaycastAll(Ray{{0, 0, -5}, {0, 0, 1}}).size(), 1u);
}

TEST_F(PhysicsRaycastTest, BoxTurnsAndStretchesWithItsNode) {
    struct Case {
        const char* name;
        std::function<void(Node&, BoxCollider&)> setUp;
        Ray ray;
        std::optional<float> distance;
    };
    const Ray alongZ{{0, 0, -10}, {0, 0, 1}};
    const Ray alongZOffset{{1, 0, -10}, {0, 0, 1}};
    const Ray alongXOffset{{-10, 0, 1.5f}, {1, 0, 0}};
    // Long along local X: 4 x 1 x 1.
    const auto longBox = [](Node& n, BoxCollider&) { n.SetLocalScale({4, 1, 1}); };
    const auto longTurned = [](Node& n, BoxCollider&) {
        n.SetLocalScale({4, 1, 1});
        n.SetEulerAngles({0, 90, 0});  // local X now lies along world Z
    };
    // The long box reaches 2 along X and 0.5 along Z, so the ray along Z travels 10 - 0.5 = 9.5.
    // Turned by 90 degrees it reaches 2 along Z, which gives 8, and the ray at x = 1 now passes
    // beside it. The cube turned by 45 degrees shows its edge at 0.707 from the centre, so 5 -
    // 0.707 = 4.293.
    const std::vector<Case> cases = {
        {"long box, hit across", longBox, alongZ, 9.5f},
        {"long box, hit off centre", longBox, alongZOffset, 9.5f},
        {"long box, missed along", longBox, alongXOffset, std::nullopt},
        {"turned long box, hit end on", longTurned, alongZ, 8.0f},
        {"turned long box, missed off centre", longTurned, alongZOffset, std::nullopt},
        {"turned long box, hit from the side", longTurned, alongXOffset, 9.5f},
        {"cube turned 45°, hit on its edge",
         [](Node& n, BoxCollider&) {
             n.SetEulerAngles({0, 45, 0});
         },
         Ray{{-5, 0, 0}, {1, 0, 0}}, 5.0f - std::sqrt(0.5f)},
        {"centre offset is scaled too",
         [](Node& n, BoxCollider& b) {
             n.SetLocalScale(Vec3(2));
             // In local units, so the scale of 2 moves the centre to z = 2 and makes the half size
             // 1. The near face is at z = 1, 11 from the origin of the ray.
             b.center = {0, 0, 1};
         },
         alongZ, 11.0f},
        {"scaled by its parent",
         [](Node& n, BoxCollider&) {
             Node* parent = n.Runtime().CreateNode("Parent");
             parent->SetLocalScale({1, 1, 6});
             // With false the node keeps its local values and so takes on the parent's stretch:
             // half of 6 is 3, and 10 - 3 gives 7.
             n.SetParent(parent, false);
         },
         alongZ, 7.0f},
        {"negative scale",
         [](Node& n, BoxCollider&) {
             // Mirrors the box without turning it inside out: it reaches 1 along Z as with a scale
             // of 2, so the distance is 9.
             n.SetLocalScale({-2, 1, -2});
         },
         alongZ, 9.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime scene;
        Node* node = scene.CreateNode("Box");
        auto* box = node->AddComponent<BoxCollider>();
        c.setUp(*node, *box);
        const auto hit = Physics::Raycast(scene, c.ray);
        ASSERT_EQ(hit.has_value(), c.distance.has_value());
        if (hit) {
            EXPECT_NEAR(hit->distance, *c.distance, 1e-4f);
            // Clamping leaves a point unchanged only if it already lies within the box, so a
            // distance of zero in local space shows that the hit is on the box and not beside it.
            EXPECT_NEAR(glm::distance(box->Node().InverseTransformPoint(hit->point),
                                      glm::clamp(box->Node().InverseTransformPoint(hit->point),
                                                 box->center - box->size * 0.5f,
                                                 box->center + box->size * 0.5f)),
                        0.0f, 1e-4f)
                << "the point lies on the box";
        }
    }
}

TEST_F(PhysicsRaycastTest, NormalFacesTheRayOnATurnedStretchedBox) {
    BoxCollider* box = Box("Box", {0, 0, 0});
    box->Node().SetLocalScale({3, 1, 1});
    box->Node().SetEulerAngles({0, 30, 0});
    // At the node's +X face, coming back towards the centre.
    const Vec3 faceCentre = box->Node().TransformPoint({0.5f, 0, 0});
    const Vec3 outward = box->Node().Right();
    // Starts five units out from the face along a direction of length one, so the distance must be
    // 5 whatever the turn and the stretch.
    const auto hit = Physics::Raycast(runtime, Ray{faceCentre + outward * 5.0f, -outward});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 5.0f, 1e-4f);
    EXPECT_TRUE(Near(hit->point, faceCentre, 1e-4f));
    EXPECT_TRUE(Near(hit->normal, outward, 1e-4f));
}

TEST_F(PhysicsRaycastTest, NormalStaysPerpendicularToAShearedFace) {
    // A turned box under a parent stretched along world X is sheared: its faces
    // are no longer perpendicular to its own axes.
    Node* parent = runtime.CreateNode("Parent");
    parent->SetLocalScale({3, 1, 1});
    BoxCollider* box = Box("Box", {0, 0, 0});
    box->Node().SetParent(parent, false);
    box->Node().SetLocalEulerAngles({0, 45, 0});

    const glm::mat3 toWorld(box->Node().LocalToWorld());
    const Vec3 faceCentre = box->Node().TransformPoint({0.5f, 0, 0});
    // The image of local X, about (±2.12, 0, ±0.71) in world space. The image of local Z has the
    // same sizes, and their dot product is 4.5 less 0.5, so 4 and not 0. The box's X axis is
    // therefore not the normal of its X face.
    const Vec3 acrossX = toWorld * Vec3(1, 0, 0);
    const auto hit = Physics::Raycast(runtime, Ray{faceCentre + acrossX * 5.0f, -acrossX});
    ASSERT_TRUE(hit);
    EXPECT_TRUE(Near(hit->point, faceCentre, 1e-3f));
    // The face is spanned by the images of local Y and Z, so a right normal is perpendicular to
    // both. The sign and the length are checked after that, since these two lines alone would
    // accept an inward or a scaled vector.
    EXPECT_NEAR(glm::dot(hit->normal, toWorld * Vec3(0, 1, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(hit->normal, toWorld * Vec3(0, 0, 1)), 0.0f, 1e-4f);
    EXPECT_GT(glm::dot(hit->normal, acrossX), 0.0f) << "facing out of the box";
    EXPECT_NEAR(glm::length(hit->normal), 1.0f, 1e-5f);
}

TEST_F(PhysicsRaycastTest, FlatBoxIsStillHittable) {
    // A zero-height tap plane for a board cell.
    BoxCollider* cell = Box("Cell", {0, 0, 0}, {1, 0, 1});
    // Top and bottom face coincide at y = 0, which the ray meets after 5 units. The normal must be
    // the one facing the ray, so it points up.
    const auto hit = Physics::Raycast(runtime, Ray{{0.2f, 5, 0.2f}, {0, -1, 0}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, cell);
    EXPECT_NEAR(hit->distance, 5.0f, 1e-5f);
    EXPECT_TRUE(Near(hit->normal, {0, 1, 0}, 1e-4f));
}

TEST_F(PhysicsRaycastTest, NodeScaledToZeroIsNeverHit) {
    BoxCollider* box = Box("Box", {0, 0, 0});
    // Unlike a box of zero size, a node scaled to zero has a matrix without an inverse, so rays
    // cannot be taken into its local space. The scene cast and the collider's own cast must both
    // report a miss.
    box->Node().SetLocalScale({0, 1, 1});
    EXPECT_FALSE(Physics::Raycast(runtime, Ray{{0, 0, -5}, {0, 0, 1}}));
    EXPECT_FALSE(box->Raycast(Ray{{-5, 0, 0}, {1, 0, 0}}));
}

TEST_F(PhysicsRaycastTest, InactiveDisabledAndDestroyedCollidersAreIgnored) {
    struct Case {
        const char* name;
        std::function<void(BoxCollider&)> hide;
    };
    const std::vector<Case> cases = {
        {"collider disabled", [](BoxCollider& b) { b.SetEnabled(false); }},
        {"node inactive", [](BoxCollider& b) { b.Node().SetActive(false); }},
        {"parent inactive",
         [](BoxCollider& b) {
             Node* parent = b.Runtime().CreateNode("Parent");
             b.Node().SetParent(parent);
             parent->SetActive(false);
         }},
        {"collider destroyed", [](BoxCollider& b) { b.Destroy(); }},
        {"node destroyed", [](BoxCollider& b) { b.Node().Destroy(); }},
    };
    const Ray ray{{0, 0, -10}, {0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime scene;
        Node* nearNode = scene.CreateNode("Near");
        auto* nearBox = nearNode->AddComponent<BoxCollider>();
        Node* farNode = scene.CreateNode("Far");
        farNode->SetPosition({0, 0, 5});
        auto* farBox = farNode->AddComponent<BoxCollider>();

        ASSERT_EQ(HitCollider(scene, ray), nearBox);
        // The case hides the near box in its own way. The ray must then reach the far one at once,
        // without a step in between.
        c.hide(*nearBox);
        EXPECT_EQ(HitCollider(scene, ray), farBox);
        EXPECT_EQ(Physics::RaycastAll(scene, ray).size(), 1u);
        // Where the case destroyed something, nearBox may be gone after this step, so only farBox
        // is used from here on.
        scene.Step(0.016f);  // past the end-of-frame destruction as well
        EXPECT_EQ(HitCollider(scene, ray), farBox);
        c.hide(*farBox);
        EXPECT_FALSE(Physics::Raycast(scene, ray));
    }
}

}  // namespace
}  // namespace host
