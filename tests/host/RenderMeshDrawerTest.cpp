/*
 * Checks what the mesh and scene drawers send to a renderer, by building small node scenes and
 * reading back the calls a NullRenderer has recorded. The fixture sets up one tilted camera, and
 * the Shape helper adds one-material meshes to the runtime. Most tests then call the Draw helper,
 * which wraps a frame around MeshDrawer and returns the labels in draw order, while finer checks
 * read vertices, triangles or text from renderer.Calls(). The last test goes through SceneDrawer
 * instead, to cover the board and the UI together. Expected orders depend on the camera pose, so
 * moving the camera can change results throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "host/core/Runtime.h"
#include "host/physics/Camera.h"
#include "host/render/MeshDrawer.h"
#include "host/render/MeshRenderer.h"
#include "host/render/MeshShapes.h"
#include "host/render/NullRenderer.h"
#include "host/render/Outline.h"
#include "host/render/SceneDrawer.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiOutline.h"
#include "host/ui/UiSystem.h"

namespace host {
namespace {

// A camera placed like the shipped boards': above and behind, pitched down.
class MeshDrawerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must match the size given to the renderer member below, since the label test flips y
        // with 960 and compares the result with the camera's projection.
        runtime.SetScreenSize(540, 960);
        Node* cameraNode = runtime.CreateNode("Main Camera");
        cameraNode->SetPosition({0, 16.4f, -8.6f});
        cameraNode->SetEulerAngles({60, 0, 0});
        auto* camera = cameraNode->AddComponent<Camera>();
        camera->fieldOfView = 40;
        camera->markedMain = true;
    }

    // The size goes into the renderer and the node's scale is left alone, so a child's local
    // position is not stretched by its parent's size. Position is relative to the parent. Tests
    // that need a second material or another colour property change the returned renderer before
    // drawing.
    MeshRenderer* Shape(const std::string& name, Node* parent, const char* mesh, Vec3 position,
                        Vec3 size, Color color = {0.5f, 0.5f, 0.5f, 1}) {
        Node* node = runtime.CreateNode(name, parent);
        node->SetLocalPosition(position);
        auto* r = node->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->size = size;
        r->Materials().resize(1);
        r->Materials()[0].SetColor("_BaseColor", color);
        return r;
    }

    // Can be called repeatedly in one test: the recorded calls cover only the latest frame, so
    // counts and labels after a second Draw do not include the first.
    std::vector<std::string> Draw() {
        renderer.Begin({});
        drawer.Draw(runtime, renderer);
        renderer.End();
        return renderer.Labels();
    }

    static long IndexOf(const std::vector<std::string>& labels, const std::string& label) {
        auto it = std::find(labels.begin(), labels.end(), label);
        return it == labels.end() ? -1 : it - labels.begin();
    }

    Runtime runtime;
    NullRenderer renderer{540, 960};
    MeshDrawer drawer;
};

// The heights decide the order here. By their bottom edges the pieces stand at -0.11 (Ground),
// -0.025 (Lot), 0 (Body), 0.44 (Torso), 0.67 (Head) and 1.01 (Roof). Torso reaches 0.06 into Body,
// whose top is 0.5, so resting on something has to tolerate a small overlap.
TEST_F(MeshDrawerTest, APieceIsDrawnAfterWhatItRestsOn) {
    // Created top first, so the scene order is the reverse of the right one.
    Node* lot = runtime.CreateNode("LotNode");
    Node* vehicle = runtime.CreateNode("Vehicle", lot);
    Shape("Roof", vehicle, "box", {0, 1.05f, 0}, {1.12f, 0.08f, 2.12f});
    Node* seat = runtime.CreateNode("Seat", vehicle);
    seat->SetLocalPosition({0, 0.5f, 0.72f});
    Shape("Head", seat, "sphere", {0, 0.28f, 0}, {0.22f, 0.22f, 0.22f});
    Shape("Torso", seat, "capsule", {0, 0.1f, 0}, {0.3f, 0.32f, 0.3f});
    Shape("Body", vehicle, "box", {0, 0.25f, 0}, {1.1f, 0.5f, 2.1f});
    Shape("Lot", lot, "box", {0, 0, 0}, {1.35f, 0.05f, 2.4f});
    Shape("Ground", nullptr, "box", {0, -0.06f, 0}, {26, 0.1f, 18.5f});

    EXPECT_EQ(Draw(), (std::vector<std::string>{"Ground", "Lot", "Body", "Torso", "Head", "Roof"}));
}

TEST_F(MeshDrawerTest, SeparatePiecesGoFarToNear) {
    // The camera sits at z -8.6, so z -3 is nearest. The creation order is mixed on purpose:
    // neither it nor its reverse gives the expected list.
    Shape("Near", nullptr, "box", {0, 0.25f, -3}, {1, 0.5f, 1});
    Shape("Far", nullptr, "box", {0, 0.25f, 3}, {1, 0.5f, 1});
    Shape("Middle", nullptr, "box", {0, 0.25f, 0}, {1, 0.5f, 1});
    EXPECT_EQ(Draw(), (std::vector<std::string>{"Far", "Middle", "Near"}));
}

TEST_F(MeshDrawerTest, ARoadSunkInTheGroundIsStillDrawnOverIt) {
    // As a child of Ground, Road is centred at y -0.06 + 0.01 = -0.05 and its top is at -0.04,
    // below the ground's top at -0.01. Comparing heights alone would therefore let Ground cover
    // it.
    Node* ground = Shape("Ground", nullptr, "box", {0, -0.06f, 0}, {26, 0.1f, 18.5f})->NodePtr();
    Shape("Road", ground, "box", {0, 0.01f, -4.25f}, {22, 0.02f, 1.5f});
    EXPECT_EQ(Draw(), (std::vector<std::string>{"Ground", "Road"}));
}

TEST_F(MeshDrawerTest, OnlyFacesTowardsTheCameraAreDrawn) {
    // The camera's x of 0 lies between the box's sides at -0.5 and 0.5, so both side faces are
    // turned away. Two visible faces of two triangles each give the 4 below.
    Shape("Box", nullptr, "box", {0, 0.5f, 0}, {1, 1, 1});
    Draw();
    ASSERT_EQ(renderer.Calls().size(), 1u);
    // Top, front and nothing else for a box straight ahead, seen from above.
    EXPECT_EQ(renderer.Calls()[0].triangles, 4u);
    EXPECT_FALSE(renderer.Calls()[0].textured);
}

TEST_F(MeshDrawerTest, UnitMeshesAreClosedAndFaceOutwards) {
    for (const char* name : {"box", "cylinder", "sphere", "capsule"}) {
        for (bool coarse : {false, true}) {
            const UnitMesh* mesh = FindUnitMesh(name, coarse);
            ASSERT_NE(mesh, nullptr) << name;
            for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
                // The meshes are centred on the origin, so a + b + c points from the centre
                // towards the triangle. A positive dot product with the normal means the winding
                // faces outwards; a flipped or zero-area triangle fails.
                const Vec3 a = mesh->positions[mesh->indices[t]],
                           b = mesh->positions[mesh->indices[t + 1]],
                           c = mesh->positions[mesh->indices[t + 2]];
                ASSERT_GT(glm::dot(glm::cross(b - a, c - a), a + b + c), 0)
                    << name << " triangle " << t / 3;
                // Half extents of at most 0.5 make a renderer's size the full width, height and
                // depth of the shape.
                for (const Vec3& p : {a, b, c})
                    ASSERT_LE(std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)}), 0.5f + 1e-5f)
                        << name;
            }
        }
    }
    EXPECT_EQ(FindUnitMesh("teapot"), nullptr);
}

TEST_F(MeshDrawerTest, TheTopFaceShowsTheMaterialColour) {
    Shape("Lot", nullptr, "box", {0, 0, 0}, {1.35f, 0.05f, 2.4f}, {0.357f, 0.392f, 0.439f, 1});
    Draw();
    ASSERT_EQ(renderer.Calls().size(), 1u);
    std::vector<Rgba8> colours;
    for (const Vertex& v : renderer.Calls()[0].vertices)
        colours.push_back(v.color);
    // Channels are rounded, not cut off: 0.392 * 255 is 99.96 and must become 100, and 0.439 * 255
    // is 111.9 and must become 112. One matching vertex is enough, so other faces may carry other
    // shades.
    EXPECT_NE(std::find(colours.begin(), colours.end(), Rgba8{91, 100, 112, 255}), colours.end());
}

TEST_F(MeshDrawerTest, TheSecondMaterialIsAHighlightOverlay) {
    MeshRenderer* lot = Shape("Lot", nullptr, "box", {0, 0, 0}, {1.35f, 0.05f, 2.4f});
    lot->Materials().resize(2);
    lot->Materials()[1].SetColor("_BaseColor", {1, 1, 1, 0});
    Draw();
    EXPECT_EQ(renderer.Calls().size(), 1u);  // alpha 0: no overlay

    // The property colour for slot 1 wins over the alpha 0 still stored in the material, and 100 /
    // 255 comes back as exactly 100 in the vertex.
    lot->SetPropertyColor(1, "_BaseColor", {1, 1, 1, 100.0f / 255});
    Draw();
    ASSERT_EQ(renderer.Calls().size(), 2u);
    EXPECT_EQ(renderer.Calls()[1].vertices.front().color, (Rgba8{255, 255, 255, 100}));
}

TEST_F(MeshDrawerTest, PassengerColoursComeFromThePropertyBlock) {
    MeshRenderer* part =
        Shape("Part", nullptr, "sphere", {0, 0.5f, 0}, {0.3f, 0.3f, 0.3f}, {1, 1, 1, 1});
    // A fresh material drops the _BaseColor that Shape has set, leaving _Color as the only colour
    // to read. Red from the property block must then replace the material's white.
    part->Materials()[0] = Material();
    part->Materials()[0].SetColor("_Color", {1, 1, 1, 1});
    part->SetPropertyColor(0, "_Color", {1, 0, 0, 1});
    Draw();
    ASSERT_EQ(renderer.Calls().size(), 1u);
    for (const Vertex& v : renderer.Calls()[0].vertices) {
        ASSERT_EQ(v.color.g, 0);
        ASSERT_EQ(v.color.b, 0);
    }
}

TEST_F(MeshDrawerTest, AnOutlineWithAWidthIsDrawnJustBeforeItsShapes) {
    Shape("Lot", nullptr, "box", {0, 0, 0}, {1.35f, 0.05f, 2.4f});
    MeshRenderer* body = Shape("Body", nullptr, "box", {0, 0.25f, 0}, {1.1f, 0.5f, 2.1f});
    auto* outline = body->Node().AddComponent<Outline>();
    EXPECT_EQ(Draw(), (std::vector<std::string>{"Lot", "Body"}));
    // Adding the component was not enough to draw anything; the width switches the outline on. Its
    // call carries the shape's label plus "#outline".
    outline->outlineWidth = 2.7f;
    EXPECT_EQ(Draw(), (std::vector<std::string>{"Lot", "Body#outline", "Body"}));
}

TEST_F(MeshDrawerTest, HiddenAndVanishedShapesAreNotDrawn) {
    Shape("Hidden", nullptr, "box", {0, 0.5f, 0}, {1, 1, 1})->Node().SetActive(false);
    Shape("Disabled", nullptr, "box", {2, 0.5f, 0}, {1, 1, 1})->SetEnabled(false);
    Shape("Waiting", nullptr, "box", {-2, 0.5f, 0}, {1, 1, 1})->Node().SetLocalScale(Vec3(0));
    // The camera looks along (0, -0.87, 0.5). From it the box's centre is at (0, -15.9, -31.4),
    // which gives a depth of about 13.8 - 15.7 = -1.9, behind the view.
    Shape("Behind", nullptr, "box", {0, 0.5f, -40}, {1, 1, 1});
    Shape("Shown", nullptr, "box", {0, 0.5f, 2}, {1, 1, 1});
    EXPECT_EQ(Draw(), (std::vector<std::string>{"Shown"}));
}

TEST_F(MeshDrawerTest, BoardTextsAreLabelsAtTheirNodeAfterTheShapes) {
    Node* garage = Shape("Garage", nullptr, "box", {-3, 0, 0}, {1.5f, 0.04f, 2.5f})->NodePtr();
    Node* count = runtime.CreateNode("Count", garage);
    count->SetLocalPosition({0, 1.3f, 0});
    auto* text = count->AddComponent<Text>();
    text->text = "3";
    text->fontSize = 28;
    EXPECT_EQ(Draw(), (std::vector<std::string>{"Garage", "Count"}));
    const NullRenderer::Call& label = renderer.Calls().back();
    EXPECT_EQ(label.kind, NullRenderer::Call::Kind::Text);
    EXPECT_EQ(label.text, "3");
    // Centred on the projected node position.
    const Camera* camera = Camera::Main(runtime);
    // Screen points count y upwards from the bottom while draw calls count it downwards from the
    // top, hence the 960 - y below.
    const Vec3 screen = camera->WorldToScreenPoint(count->Position());
    const Vec2 centre = label.textDraw.origin + label.textDraw.size * 0.5f;
    EXPECT_NEAR(centre.x, screen.x, 0.5f);
    EXPECT_NEAR(centre.y, 960 - screen.y, 0.5f);
    EXPECT_GT(label.textDraw.fontSize, 10);
}

// A label with an outline: four shifted copies in the outline colour, then
// the text itself on top, all at the label's size.
TEST_F(MeshDrawerTest, ABoardLabelWithAnOutlineDrawsItUnderTheText) {
    Node* count = runtime.CreateNode("Count");
    count->SetLocalPosition({0, 1.3f, 0});
    auto* text = count->AddComponent<Text>();
    text->text = "3";
    text->fontSize = 28;
    text->color = {0.1f, 0.1f, 0.1f, 1};
    auto* outline = count->AddComponent<UiOutline>();
    outline->effectColor = {1, 1, 1, 1};
    outline->effectDistance = {2, -2};
    Draw();
    const auto& calls = renderer.Calls();
    ASSERT_EQ(calls.size(), 5u);
    const TextDraw& fill = calls.back().textDraw;
    EXPECT_FLOAT_EQ(fill.color.r, 0.1f);
    std::set<std::pair<float, float>> shifts;
    // Stops before the last call, which is the fill that the copies are measured against.
    for (size_t i = 0; i + 1 < calls.size(); ++i) {
        EXPECT_EQ(calls[i].text, "3");
        EXPECT_FLOAT_EQ(calls[i].textDraw.color.r, 1);
        EXPECT_FLOAT_EQ(calls[i].textDraw.fontSize, fill.fontSize);
        const Vec2 shift = calls[i].textDraw.origin - fill.origin;
        EXPECT_GT(std::abs(shift.x), 0.5f);
        EXPECT_NEAR(std::abs(shift.x), std::abs(shift.y), 1e-3f);
        // Two copies with the same shift would merge in the set, so a size of 4 together with
        // equal x and y distances means one copy on each diagonal.
        shifts.insert({shift.x, shift.y});
    }
    EXPECT_EQ(shifts.size(), 4u);  // one copy each way

    outline->SetEnabled(false);
    Draw();
    EXPECT_EQ(renderer.Calls().size(), 1u);
}

TEST_F(MeshDrawerTest, TheUiIsDrawnOverTheBoardInCanvasOrder) {
    Shape("Ground", nullptr, "box", {0, -0.06f, 0}, {26, 0.1f, 18.5f});
    UiSystem ui(runtime);
    // Top is created first but has the higher sortingOrder, so drawing canvases in creation order
    // would fail.
    for (auto [name, order] : {std::pair{"Top", 5}, std::pair{"Bottom", 1}}) {
        Node* canvas = runtime.CreateNode(std::string(name) + "Canvas");
        canvas->AddComponent<Canvas>()->sortingOrder = order;
        Node* image = runtime.CreateNode(name, canvas);
        image->AddComponent<RectTransform>();
        image->AddComponent<Image>();
    }
    SceneDrawer scene;
    scene.Draw(runtime, renderer, &ui);
    EXPECT_EQ(renderer.Labels(), (std::vector<std::string>{"Ground", "Bottom", "Top"}));
    // The test itself never calls Begin or End, so board and UI have to share the single frame
    // that SceneDrawer opens.
    EXPECT_EQ(renderer.Frames(), 1);
}

}  // namespace
}  // namespace host
