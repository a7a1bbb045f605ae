// The board's shapes: rounded boxes, cones and the round meshes, how the
// one light shades them, and the soft shadows and glows the drawer lays on
// the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "host/core/Runtime.h"
#include "host/physics/Camera.h"
#include "host/render/MeshDrawer.h"
#include "host/render/MeshRenderer.h"
#include "host/render/MeshShapes.h"
#include "host/render/NullRenderer.h"
#include "host/render/SdlRenderer.h"

namespace host {
namespace {

void ExpectClosedAndOutwards(const UnitMesh& mesh, const std::string& what) {
    ASSERT_FALSE(mesh.indices.empty()) << what;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vec3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
                   c = mesh.positions[mesh.indices[t + 2]];
        ASSERT_GT(glm::dot(glm::cross(b - a, c - a), a + b + c), 0)
            << what << " triangle " << t / 3;
        for (const Vec3& p : {a, b, c})
            ASSERT_LE(std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)}), 0.5f + 1e-5f)
                << what;
    }
    ASSERT_EQ(mesh.positions.size(), mesh.normals.size()) << what;
}

TEST(RenderShapesTest, EveryMeshAtEveryDetailIsClosedAndFacesOutwards) {
    for (const char* name : {"box", "cylinder", "cone", "sphere", "capsule"}) {
        for (MeshDetail detail : {MeshDetail::Fine, MeshDetail::Coarse, MeshDetail::Tiny}) {
            const UnitMesh* mesh = FindUnitMesh(name, detail);
            ASSERT_NE(mesh, nullptr) << name;
            ExpectClosedAndOutwards(*mesh, name);
        }
    }
    // Less detail is fewer triangles.
    EXPECT_LT(FindUnitMesh("sphere", MeshDetail::Tiny)->indices.size(),
              FindUnitMesh("sphere", MeshDetail::Coarse)->indices.size());
    for (int steps : {1, 2, 3})
        ExpectClosedAndOutwards(MakeRoundedBox({1.1f, 0.3f, 2.2f}, 0.12f, steps),
                                "roundedBox " + std::to_string(steps));
}

// A rounded box is the set of points within `radius` of a smaller box: every
// corner of its mesh, scaled back to its size, lies that far from the inner
// box, and its normal points straight away from it.
TEST(RenderShapesTest, ARoundedBoxIsItsInnerBoxGrownByTheRadius) {
    struct Case {
        Vec3 size;
        float radius;
        int steps;
    };
    for (const Case& c : {Case{{2, 1, 1}, 0.25f, 3}, Case{{1.1f, 0.26f, 2.28f}, 0.13f, 2},
                          Case{{0.5f, 0.5f, 0.5f}, 0.25f, 3}}) {
        const UnitMesh mesh = MakeRoundedBox(c.size, c.radius, c.steps);
        const Vec3 inner = c.size * 0.5f - Vec3(c.radius);
        for (size_t i = 0; i < mesh.positions.size(); ++i) {
            const Vec3 p = mesh.positions[i] * c.size;
            const Vec3 nearest = glm::clamp(p, -inner, inner);
            ASSERT_NEAR(glm::length(p - nearest), c.radius, 1e-4f) << i;
            const Vec3 normal = glm::normalize(mesh.normals[i] / c.size);  // as drawing scales it
            ASSERT_NEAR(glm::dot(normal, (p - nearest) / c.radius), 1.0f, 1e-3f) << i;
        }
        // The top is one flat face at the full height.
        bool flatTop = false;
        for (size_t i = 0; i < mesh.positions.size(); ++i) {
            if (mesh.normals[i] == Vec3(0, 1, 0)) {
                ASSERT_NEAR(mesh.positions[i].y, 0.5f, 1e-5f);
                flatTop = true;
            }
        }
        EXPECT_TRUE(flatTop);
    }
    // No radius is a plain box; too much is held to half the smallest side.
    for (const Vec3& p : MakeRoundedBox({1, 2, 3}, 0, 2).positions)
        EXPECT_NEAR(std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)}), 0.5f, 1e-4f);
    for (const Vec3& p : MakeRoundedBox({1, 1, 1}, 5, 2).positions)
        EXPECT_NEAR(glm::length(p), 0.5f, 1e-4f);  // a sphere
}

// Seen straight down from above, 100 pixels to a unit.
class ShapeFromAbove : public ::testing::Test {
  protected:
    void SetUp() override {
        runtime.SetScreenSize(kSize, kSize);
        Node* cameraNode = runtime.CreateNode("Main Camera");
        cameraNode->SetPosition({0, 10, 0});
        cameraNode->SetEulerAngles({90, 0, 0});
        camera = cameraNode->AddComponent<Camera>();
        camera->markedMain = true;
        camera->orthographic = true;
        camera->orthographicSize = kSize / 200.0f;
    }

    MeshRenderer* Shape(const char* mesh, Vec3 position, Vec3 size, Color colour = {1, 1, 1, 1}) {
        Node* node = runtime.CreateNode(mesh);
        node->SetPosition(position);
        auto* r = node->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->size = size;
        r->Materials().resize(1);
        r->Materials()[0].SetColor("_BaseColor", colour);
        return r;
    }

    // Pixels that are not the black background.
    size_t Covered() {
        auto target = SdlRenderer::CreateOffscreen(kSize, kSize);
        EXPECT_NE(target, nullptr);
        if (!target)
            return 0;
        target->Begin({0, 0, 0, 1});
        drawer.Draw(runtime, *target);
        target->End();
        const auto picture = target->ReadPixels();
        size_t covered = 0;
        for (int y = 0; y < picture->height; ++y) {
            for (int x = 0; x < picture->width; ++x) {
                const Rgba8 p = picture->At(x, y);
                covered += (p.r + p.g + p.b) > 30;
            }
        }
        return covered;
    }

    static constexpr int kSize = 200;
    Runtime runtime;
    Camera* camera = nullptr;
    MeshDrawer drawer;
};

TEST_F(ShapeFromAbove, SilhouettesAreTheirShapesOutline) {
    constexpr float kPi = std::numbers::pi_v<float>;
    struct Case {
        const char* mesh;
        float radius;
        float area;  // in square units, of a unit-sized shape seen from above
    };
    for (const Case& c :
         {Case{"box", 0, 1.0f}, Case{"sphere", 0, kPi / 4}, Case{"cylinder", 0, kPi / 4},
          Case{"cone", 0, kPi / 4}, Case{"roundedBox", 0.25f, 1 - (4 - kPi) * 0.0625f}}) {
        SCOPED_TRACE(c.mesh);
        MeshRenderer* shape = Shape(c.mesh, {0, 0, 0}, {1, 1, 1});
        shape->radius = c.radius;
        EXPECT_NEAR(static_cast<float>(Covered()), c.area * 100 * 100, c.area * 100 * 100 * 0.03f);
        shape->Node().Destroy();
        runtime.Step(0.01f);
    }
}

TEST_F(ShapeFromAbove, TheLightShinesOnTheSideItComesFrom) {
    Shape("sphere", {0, 0, 0}, {1, 1, 1});
    NullRenderer recorder(kSize, kSize);
    auto brightness = [&](float side) {
        recorder.Begin({});
        drawer.Draw(runtime, recorder);
        float sum = 0;
        int count = 0;
        for (const Vertex& v : recorder.Calls().at(0).vertices) {
            if ((v.x - kSize / 2.0f) * side > 25) {
                sum += v.color.r;
                ++count;
            }
        }
        return count ? sum / static_cast<float>(count) : 0.0f;
    };
    drawer.lightDirection = {1, 1, 0};  // towards the light: +x and up
    EXPECT_GT(brightness(+1), brightness(-1) + 20);
    drawer.lightDirection = {-1, 1, 0};
    EXPECT_GT(brightness(-1), brightness(+1) + 20);
}

TEST_F(ShapeFromAbove, TheBottomShadeDarkensTowardsTheGround) {
    // Seen from the side, so the cylinder's wall shows from bottom to top.
    camera->Node().SetPosition({0, 0.5f, -10});
    camera->Node().SetEulerAngles({0, 0, 0});
    MeshRenderer* pillar = Shape("cylinder", {0, 0.5f, 0}, {1, 1, 1});
    pillar->bottomShade = 0.5f;
    NullRenderer recorder(kSize, kSize);
    recorder.Begin({});
    drawer.Draw(runtime, recorder);
    const auto& vertices = recorder.Calls().at(0).vertices;
    // The wall's straight-on strip: the corners nearest the middle of the screen.
    const Vertex* top = nullptr;
    const Vertex* bottom = nullptr;
    for (const Vertex& v : vertices) {
        if (std::abs(v.x - kSize / 2.0f) > 4)
            continue;
        if (!top || v.y < top->y)
            top = &v;
        if (!bottom || v.y > bottom->y)
            bottom = &v;
    }
    ASSERT_TRUE(top && bottom);
    EXPECT_NEAR(static_cast<float>(bottom->color.g) / static_cast<float>(top->color.g), 0.5f,
                0.05f);
}

class ShadowTest : public ShapeFromAbove {
  protected:
    std::vector<std::string> Labels() {
        recorder.Begin({});
        drawer.Draw(runtime, recorder);
        return recorder.Labels();
    }
    const NullRenderer::Call* Find(const std::string& label) {
        for (const auto& call : recorder.Calls()) {
            if (call.label == label)
                return &call;
        }
        return nullptr;
    }
    static Vec2 Middle(const NullRenderer::Call& call) {
        Vec2 sum(0);
        for (const Vertex& v : call.vertices)
            sum += Vec2(v.x, v.y);
        return sum / static_cast<float>(call.vertices.size());
    }
    NullRenderer recorder{kSize, kSize};
};

TEST_F(ShadowTest, AShadowFallsOnTheGroundAwayFromTheLight) {
    Shape("box", {0, -0.05f, 0}, {4, 0.1f, 4})->Node().SetName("Ground");
    MeshRenderer* post = Shape("box", {0, 0.5f, 0}, {0.2f, 1, 0.2f});
    post->Node().SetName("Post");
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Ground", "Post"}));

    post->castShadow = true;
    drawer.lightDirection = {1, 1, 0};  // light from +x: the shadow lies towards -x
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Ground", "#shadow", "Post"}));
    const auto* shadow = Find("#shadow");
    ASSERT_NE(shadow, nullptr);
    const Vec2 middle = Middle(*shadow);
    EXPECT_LT(middle.x, kSize / 2.0f - 20);  // screen x is world x from above
    EXPECT_NEAR(middle.y, kSize / 2.0f, 5);
    // Soft: a lighter patch reaching past a darker one, which together make
    // the shadow's shade in the middle.
    const size_t half = shadow->vertices.size() / 2;
    ASSERT_GE(half, 3u);
    const float rim = shadow->vertices.front().color.a / 255.0f;
    const float core = shadow->vertices.back().color.a / 255.0f;
    EXPECT_NEAR(1 - (1 - rim) * (1 - core), drawer.shadowColor.a, 0.02f);
    EXPECT_LT(rim, drawer.shadowColor.a);
    float rimReach = 0, coreReach = 0;
    for (size_t i = 0; i < shadow->vertices.size(); ++i) {
        const Vertex& v = shadow->vertices[i];
        (i < half ? rimReach : coreReach) += glm::length(Vec2(v.x, v.y) - middle);
    }
    EXPECT_GT(rimReach, coreReach + half * 2.0f);
}

TEST_F(ShadowTest, AShadowIsDrawnUnderWhatStandsInIt) {
    Shape("box", {0, -0.05f, 0}, {4, 0.1f, 4})->Node().SetName("Ground");
    MeshRenderer* tall = Shape("box", {0.6f, 1, 0}, {0.3f, 2, 0.3f});
    tall->Node().SetName("Tall");
    tall->castShadow = true;
    drawer.lightDirection = {1, 1, 0};
    // A crate standing where the shadow falls, created first.
    Shape("box", {-0.6f, 0.15f, 0}, {0.3f, 0.3f, 0.3f})->Node().SetName("Crate");
    const auto labels = Labels();
    const auto at = [&](const std::string& l) {
        return std::find(labels.begin(), labels.end(), l) - labels.begin();
    };
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_LT(at("Ground"), at("#shadow"));
    EXPECT_LT(at("#shadow"), at("Crate"));
    EXPECT_LT(at("#shadow"), at("Tall"));
}

TEST_F(ShadowTest, AGlowFadesOutPastTheEdgesOfTheTop) {
    MeshRenderer* pad = Shape("box", {0, 0, 0}, {1, 0.05f, 1});
    pad->Node().SetName("Pad");
    pad->Materials().resize(2);
    pad->Materials()[1].SetColor("_BaseColor", {1, 0.9f, 0.5f, 0.4f});
    pad->overlayFeather = 0.2f;
    recorder.Begin({});
    drawer.Draw(runtime, recorder);
    ASSERT_EQ(recorder.Calls().size(), 2u);
    const auto& glow = recorder.Calls()[1];
    const float edge = 50;  // half a unit, in pixels
    for (const Vertex& v : glow.vertices) {
        const float out = std::max(std::abs(v.x - kSize / 2.0f), std::abs(v.y - kSize / 2.0f));
        if (v.color.a == 0) {
            EXPECT_GT(out, edge);  // clear beyond the edge
        } else {
            EXPECT_EQ(v.color.a, ToRgba8({1, 1, 1, 0.4f}).a);
            EXPECT_LT(out, edge);  // full inside it
        }
    }
}

}  // namespace
}  // namespace host
