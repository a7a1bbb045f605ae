/*
 * Checks the camera's mapping between world, screen and clip space, and how the main camera is
 * chosen. The fixture places one camera on an 800 by 600 screen, and most expected values follow
 * from that pose by plain geometry. Screen points have their origin at the bottom left with y
 * growing upwards, and their z is the depth along the camera's forward direction. The
 * CameraMainTest cases each build their own runtime, since the choice depends on scene order and
 * on which cameras are active.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtx/string_cast.hpp>

#include "host/VecNear.h"
#include "host/core/Runtime.h"
#include "host/physics/Camera.h"

namespace host {
namespace {

using host_test::Near;

// Takes away the part of the offset that runs along the ray and measures what is left. This needs
// a unit-length direction, and it treats the ray as an endless line, so a point behind the origin
// can also give 0.
float DistanceToRay(const Ray& ray, const Vec3& p) {
    const Vec3 along = ray.direction * glm::dot(p - ray.origin, ray.direction);
    return glm::length(p - ray.origin - along);
}

// A board camera: up and behind the origin, tilted down 45° to look at it.
class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        runtime.SetScreenSize(800, 600);
        cameraNode = runtime.CreateNode("Main Camera");
        cameraNode->SetPosition({0, 10, -10});
        cameraNode->SetEulerAngles({45, 0, 0});
        camera = cameraNode->AddComponent<Camera>();
    }

    // The runtime hands out the node and the camera as plain pointers; tests use them but do not
    // delete them.
    Runtime runtime;
    Node* cameraNode = nullptr;
    Camera* camera = nullptr;
};

TEST_F(CameraTest, TargetSitsAtScreenCentreAtItsDistance) {
    // The origin is 10 below and 10 ahead of the camera, so its depth is the square root of 100 +
    // 100, about 14.14.
    EXPECT_TRUE(Near(camera->WorldToScreenPoint({0, 0, 0}), {400, 300, std::sqrt(200.0f)}));
}

TEST_F(CameraTest, ScreenCentreRayRunsAlongForward) {
    const Ray ray = camera->ScreenPointToRay({400, 300});
    EXPECT_TRUE(Near(ray.direction, glm::normalize(Vec3(0, -1, 1))));
    EXPECT_TRUE(Near(ray.direction, cameraNode->Forward()));
    // It starts on the near plane, straight ahead of the camera.
    EXPECT_TRUE(Near(ray.origin, cameraNode->Position() + cameraNode->Forward() * 0.3f));
    // DistanceToRay relies on this unit length.
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
}

TEST_F(CameraTest, WorldDirectionsLandOnTheExpectedSideOfTheScreen) {
    struct Case {
        const char* name;
        Vec3 world;
        int right;  // +1 right of centre, -1 left, 0 on the vertical centre line
        int up;     // +1 above centre, -1 below, 0 on the horizontal centre line
    };
    const std::vector<Case> cases = {
        {"+X", {1, 0, 0}, +1, 0},
        {"-X", {-1, 0, 0}, -1, 0},
        {"camera up", glm::normalize(Vec3(0, 1, 1)), 0, +1},
        {"further along the ground", {0, 0, 2}, 0, +1},
        {"nearer along the ground", {0, 0, -2}, 0, -1},
        {"right and further", {2, 0, 2}, +1, +1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 s = camera->WorldToScreenPoint(c.world);
        // Offsets under a hundredth of a pixel count as on the centre line, which absorbs rounding
        // in the projection.
        const auto side = [](float delta) {
            return std::abs(delta) < 1e-2f ? 0 : delta > 0 ? 1 : -1;
        };
        EXPECT_EQ(side(s.x - 400), c.right) << "x = " << s.x;
        EXPECT_EQ(side(s.y - 300), c.up) << "y = " << s.y;
        EXPECT_GT(s.z, 0) << "in front of the camera";
    }
}

TEST_F(CameraTest, PointBehindHasNegativeDepth) {
    // The point is (0, 10, -10) from the camera, directly opposite to forward, so its depth is
    // about -14.14.
    EXPECT_LT(camera->WorldToScreenPoint({0, 20, -20}).z, 0);
}

TEST_F(CameraTest, WorldScreenRayRoundTrip) {
    const std::vector<Vec3> points = {
        {0, 0, 0}, {3, 0, 0}, {-2, 1, 4}, {1.5f, -0.5f, -3}, {0, 5, 5}, {-4, 0, 8},
    };
    for (bool orthographic : {false, true}) {
        camera->orthographic = orthographic;
        for (const Vec3& p : points) {
            SCOPED_TRACE(glm::to_string(p) + (orthographic ? " orthographic" : " perspective"));
            const Vec3 screen = camera->WorldToScreenPoint(p);
            // Dropping z leaves only the pixel, which fixes a line but not a distance. That is why
            // the point is compared with the whole ray here, while ScreenToWorldPoint below gets
            // the depth too and must return the point itself.
            const Ray ray = camera->ScreenPointToRay(Vec2(screen));
            EXPECT_LT(DistanceToRay(ray, p), 1e-3f);
            EXPECT_GT(glm::dot(p - ray.origin, ray.direction), 0) << "ahead of the ray";
            EXPECT_TRUE(Near(camera->ScreenToWorldPoint(screen), p));
        }
    }
}

TEST_F(CameraTest, FrustumEdgesFollowVerticalFieldOfViewAndAspect) {
    cameraNode->SetPosition({0, 0, 0});
    // The quaternion takes w first, so this is no rotation: the camera looks along +Z and world x
    // and y line up with the screen.
    cameraNode->SetRotation(Quat(1, 0, 0, 0));
    for (float fov : {60.0f, 90.0f}) {
        SCOPED_TRACE(fov);
        camera->fieldOfView = fov;
        const float depth = 5;
        // At 90 degrees and depth 5 the half height is 5 * tan(45°) = 5 and the half width 6.67,
        // so that corner must land on pixel (800, 600). The field of view is therefore the
        // vertical one, and the aspect only widens it.
        const float halfHeight = depth * std::tan(glm::radians(fov) / 2);
        const float halfWidth = halfHeight * 800.0f / 600.0f;
        EXPECT_TRUE(
            Near(camera->WorldToScreenPoint({halfWidth, halfHeight, depth}), {800, 600, depth}));
        EXPECT_TRUE(
            Near(camera->WorldToScreenPoint({-halfWidth, -halfHeight, depth}), {0, 0, depth}));
    }
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheViewHeightAtAnyDepth) {
    cameraNode->SetPosition({0, 0, 0});
    cameraNode->SetRotation(Quat(1, 0, 0, 0));
    camera->orthographic = true;
    camera->orthographicSize = 4;
    // The same x and y must reach the same corner at depth 1 and at depth 50, as nothing shrinks
    // with distance in this mode.
    for (float depth : {1.0f, 50.0f}) {
        SCOPED_TRACE(depth);
        EXPECT_TRUE(
            Near(camera->WorldToScreenPoint({4 * 800.0f / 600.0f, 4, depth}), {800, 600, depth}));
    }
    // Orthographic rays all run parallel to forward, so the pixel shows in the origin instead: the
    // bottom-left one starts at (-5.33, -4) on the near plane at 0.3.
    const Ray corner = camera->ScreenPointToRay({0, 0});
    EXPECT_TRUE(Near(corner.direction, {0, 0, 1}));
    EXPECT_TRUE(Near(corner.origin, {-4 * 800.0f / 600.0f, -4, 0.3f}));
}

TEST_F(CameraTest, AspectFollowsTheRuntimeScreen) {
    EXPECT_FLOAT_EQ(camera->Aspect(), 800.0f / 600.0f);
    // The camera is not told of the new size, so it must read it from the runtime when asked. The
    // centre moves to (540, 960) while the depth stays as it was.
    runtime.SetScreenSize(1080, 1920);
    EXPECT_FLOAT_EQ(camera->Aspect(), 1080.0f / 1920.0f);
    EXPECT_TRUE(Near(camera->WorldToScreenPoint({0, 0, 0}), {540, 960, std::sqrt(200.0f)}));
}

TEST_F(CameraTest, MatricesUseAClipSpaceThatLooksDownMinusZ) {
    const Mat4 view = camera->ViewMatrix();
    EXPECT_TRUE(Near(Vec3(view * Vec4(cameraNode->Position(), 1)), {0, 0, 0}));
    EXPECT_TRUE(
        Near(Vec3(view * Vec4(cameraNode->Position() + cameraNode->Forward(), 1)), {0, 0, -1}));
    EXPECT_TRUE(
        Near(Vec3(view * Vec4(cameraNode->Position() + cameraNode->Right(), 1)), {1, 0, 0}));

    const Mat4 viewProjection = camera->ProjectionMatrix() * view;
    // The divide by w turns clip space into normalized depth, which runs from -1 at the near plane
    // to +1 at the far plane, as in OpenGL.
    const auto ndcDepth = [&](float distance) {
        const Vec4 clip =
            viewProjection * Vec4(cameraNode->Position() + cameraNode->Forward() * distance, 1);
        return clip.z / clip.w;
    };
    EXPECT_NEAR(ndcDepth(camera->nearClip), -1.0f, 1e-4f);
    EXPECT_NEAR(ndcDepth(camera->farClip), 1.0f, 1e-3f);
}

TEST_F(CameraTest, UsesTheWorldTransformOfItsNode) {
    // The same pose, built from a turned parent and a local offset.
    Runtime other;
    other.SetScreenSize(800, 600);
    Node* rig = other.CreateNode("Rig");
    rig->SetEulerAngles({0, 90, 0});
    Node* child = rig->CreateChild("Camera");
    child->SetPosition({0, 10, -10});
    child->SetEulerAngles({45, 0, 0});
    Camera* nested = child->AddComponent<Camera>();
    for (const Vec3& p : {Vec3(0, 0, 0), Vec3(2, 0, 3), Vec3(-1, 2, 0)}) {
        SCOPED_TRACE(glm::to_string(p));
        EXPECT_TRUE(Near(nested->WorldToScreenPoint(p), camera->WorldToScreenPoint(p)));
    }
}

TEST(CameraMainTest, NoCameraGivesNull) {
    Runtime runtime;
    runtime.CreateNode("Board");
    EXPECT_EQ(Camera::Main(runtime), nullptr);
}

TEST(CameraMainTest, FirstActiveEnabledCameraInSceneOrder) {
    Runtime runtime;
    Camera* inactive = runtime.CreateNode("Off")->AddComponent<Camera>();
    inactive->Node().SetActive(false);
    Camera* disabled = runtime.CreateNode("Disabled")->AddComponent<Camera>();
    disabled->SetEnabled(false);
    Node* parent = runtime.CreateNode("Rig");
    Camera* nested = parent->CreateChild("Camera")->AddComponent<Camera>();
    Camera* later = runtime.CreateNode("Later")->AddComponent<Camera>();

    // The first two cameras are skipped, one for its inactive node and one for being disabled. A
    // child of an earlier root comes before a later root, so the nested camera wins until its
    // parent is switched off.
    EXPECT_EQ(Camera::Main(runtime), nested);
    EXPECT_EQ(Camera::Main(), nested) << "the current runtime's";
    parent->SetActive(false);
    EXPECT_EQ(Camera::Main(runtime), later);
    disabled->SetEnabled(true);
    EXPECT_EQ(Camera::Main(runtime), disabled);
}

TEST(CameraMainTest, CameraMarkedMainWinsOverEarlierOnes) {
    Runtime runtime;
    runtime.CreateNode("UI Camera")->AddComponent<Camera>();
    Camera* board = runtime.CreateNode("Main Camera")->AddComponent<Camera>();
    board->markedMain = true;
    EXPECT_EQ(Camera::Main(runtime), board);
    // The mark counts only while the camera is enabled; without it the choice falls back to the
    // unmarked UI camera rather than to null.
    board->SetEnabled(false);
    EXPECT_NE(Camera::Main(runtime), board);
    EXPECT_NE(Camera::Main(runtime), nullptr);
}

TEST(CameraMainTest, DestroyedCameraIsNotMain) {
    Runtime runtime;
    Camera* first = runtime.CreateNode("First")->AddComponent<Camera>();
    Camera* second = runtime.CreateNode("Second")->AddComponent<Camera>();
    // The node is still waiting to be removed until the next Step, yet Main must already pass over
    // its camera.
    first->Node().Destroy();
    EXPECT_EQ(Camera::Main(runtime), second) << "as soon as destruction is asked for";
    runtime.Step(0.016f);
    EXPECT_EQ(Camera::Main(runtime), second);
    // This destroys only the component and leaves its node in the scene, which must be enough to
    // leave no main camera.
    second->Destroy();
    runtime.Step(0.016f);
    EXPECT_EQ(Camera::Main(runtime), nullptr);
}

}  // namespace
}  // namespace host
