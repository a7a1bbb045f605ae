// Offscreen drawing of a busy board at 540 x 960: 30 lots, 20 vehicles with
// four seated two-part passengers each, a garage label, a HUD, and tweens
// running (passengers hopping, a selected vehicle pulsing, a highlight).
// The shapes are the game's: rounded bodies with windows, wheels and soft
// shadows, shaded passengers, glowing highlights, kerbs, dashes and trees.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "host/core/Runtime.h"
#include "host/physics/Camera.h"
#include "host/render/MeshRenderer.h"
#include "host/render/Outline.h"
#include "host/render/SceneDrawer.h"
#include "host/render/SdlRenderer.h"
#include "host/tween/Tweens.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasScaler.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiSystem.h"

namespace {

using namespace host;

// Builds one fixed street scene from nodes, renderers, tweens and UI, then times drawing it
// through an offscreen SDL renderer, once with a frame step before each draw and once without. The
// board's constructor makes most of it through the two small helpers and runs a single frame; the
// benchmarks then hand its runtime and UI to a scene drawer. Nothing in the set-up is random, so
// both start from the same scene.
Color Hex(unsigned rgb) {
    // Splits 0xRRGGBB into channels from 0 to 1 at full alpha: 0x8DBF6A gives 141, 191 and 106
    // over 255, about 0.55, 0.75 and 0.42.
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
            1};
}

// Returns the renderer, so a caller can go on to set shading or take NodePtr() as the parent of
// further shapes. The size goes to the renderer and not to the node's scale, so shapes placed
// under this one are not stretched by it.
MeshRenderer* Shape(Runtime& runtime, Node* parent, const std::string& name, const char* mesh,
                    Vec3 position, Vec3 size, const char* property, Color color,
                    float radius = 0.1f) {
    Node* node = runtime.CreateNode(name, parent);
    node->SetLocalPosition(position);
    auto* renderer = node->AddComponent<MeshRenderer>();
    renderer->mesh = mesh;
    renderer->size = size;
    renderer->radius = radius;
    renderer->Materials().resize(1);
    renderer->Materials()[0].SetColor(property, color);
    return renderer;
}

// A board laid out like the shipped ones, everything as nodes with renderers.
struct BusyBoard {
    // ui is built from runtime, so runtime has to stay declared first; it is then also destroyed
    // last.
    Runtime runtime;
    UiSystem ui{runtime};

    BusyBoard() {
        runtime.SetScreenSize(540, 960);
        Node* cameraNode = runtime.CreateNode("Main Camera");
        cameraNode->SetPosition({0, 17.5f, -9.5f});
        cameraNode->SetEulerAngles({60, 0, 0});
        auto* camera = cameraNode->AddComponent<Camera>();
        camera->fieldOfView = 40;
        camera->markedMain = true;

        // Its y of -0.06 cancels the 0.06 given to the roads and trees under it, which puts them
        // at world height 0.
        Node* ground = Shape(runtime, nullptr, "Ground", "box", {0, -0.06f, 0}, {26, 0.1f, 18.5f},
                             "_BaseColor", Hex(0x8DBF6A))
                           ->NodePtr();
        Shape(runtime, ground, "Road0", "box", {0, 0.06f, -5.2f}, {22, 0.02f, 1.5f}, "_BaseColor",
              Hex(0x41464E));
        Shape(runtime, ground, "Road1", "box", {0, 0.06f, 5.6f}, {22, 0.02f, 1.5f}, "_BaseColor",
              Hex(0x41464E));
        // Kerbs along both sides of each road and a dashed centre line.
        for (float z : {-5.2f, 5.6f}) {
            // Half the road's width is 0.75 and half a kerb's is 0.07, so an offset of 0.82 sets
            // the kerb's inner edge right on the road's edge.
            for (float side : {-0.82f, 0.82f})
                Shape(runtime, ground, "Kerb", "roundedBox", {0, 0.1f, z + side},
                      {22, 0.08f, 0.14f}, "_BaseColor", Hex(0xE4DFD3), 0.035f);
            // Both 10.5 and 1.5 are exact as floats, so x lands on 10.5 and the loop ends after 14
            // dashes, the last at 9.
            for (float x = -10.5f; x < 10.5f; x += 1.5f)
                Shape(runtime, ground, "Dash", "box", {x, 0.075f, z}, {0.7f, 0.004f, 0.07f},
                      "_BaseColor", Hex(0xF2EFE4));
        }
        // Trees on the grass, each with its shadow.
        for (int i = 0; i < 10; ++i) {
            Node* tree = runtime.CreateNode("Tree", ground);
            tree->SetLocalPosition(
                {i % 2 ? 5.6f : -5.6f, 0.06f, -8 + 1.9f * static_cast<float>(i)});
            Shape(runtime, tree, "Trunk", "cylinder", {0, 0.3f, 0}, {0.16f, 0.6f, 0.16f},
                  "_BaseColor", Hex(0x7A5032));
            MeshRenderer* crown = Shape(runtime, tree, "Crown", "sphere", {0, 0.95f, 0},
                                        {0.95f, 0.85f, 0.95f}, "_BaseColor", Hex(0x3E9B43));
            crown->castShadow = true;
            crown->bottomShade = 0.7f;
        }

        const std::array<unsigned, 5> colours{0xE84855, 0x3185FC, 0xF9DC5C, 0x4CB944, 0x9B5DE5};
        Node* board = runtime.CreateNode("Board");
        // Raised before it is used, so the modulo tests further down see 1 to 20, not 0 to 19.
        int vehicles = 0;
        for (int line = 0; line < 5; ++line) {
            for (int index = 0; index < 6; ++index) {
                const Vec3 at{-3.75f + 1.5f * static_cast<float>(index), 0,
                              -3.6f + 2.6f * static_cast<float>(line) - (line >= 3 ? 0.0f : 0.0f)};
                Node* lot =
                    runtime.CreateNode("Lot" + std::to_string(line) + std::to_string(index), board);
                lot->SetLocalPosition(at);
                // Set up by hand and not through Shape, because a lot needs two material slots:
                // its surface and the highlight over it.
                auto* lotRenderer = lot->AddComponent<MeshRenderer>();
                lotRenderer->size = {1.38f, 0.05f, 2.48f};
                lotRenderer->overlayFeather = 0.4f;
                // Sticks out 0.06 on each side of the lot and lies 0.006 lower, so only a pale rim
                // shows. At 1.5 by 2.6 it matches the grid's spacing, so neighbouring rims meet.
                Shape(runtime, lot, "Lines", "box", {0, -0.006f, 0}, {1.5f, 0.05f, 2.6f},
                      "_BaseColor", Hex(0xF4F4EE));
                lotRenderer->Materials().resize(2);
                lotRenderer->Materials()[0].SetColor("_BaseColor", Hex(0x5B6470));
                lotRenderer->Materials()[1].SetColor("_BaseColor", {1, 1, 1, 0});
                // True where line + index is 0, 4 or 8, which is 8 of the 30 lots. Their overlay
                // fades from alpha 0 to 0.39 and back without end. The lambdas hold a bare
                // pointer, so the renderer must outlive the running tween.
                if ((line + index) % 4 == 0) {
                    tweens::To<float>(
                        [lotRenderer] { return lotRenderer->EffectiveColor(1, "_BaseColor").a; },
                        [lotRenderer](float a) {
                            lotRenderer->SetPropertyColor(1, "_BaseColor", {1, 1, 1, a});
                        },
                        0.39f, 0.5f)
                        .SetLoops(-1, LoopType::Yoyo)
                        .SetTarget(lotRenderer);
                }
                // With 6 lots to a line this leaves columns 2 and 5 empty and fills the other
                // four, 20 vehicles over 5 lines; the cap would matter only on a larger grid.
                // Anything that every lot needs has to come before this continue.
                if ((line * 6 + index) % 3 == 2 || vehicles >= 20)
                    continue;
                ++vehicles;
                Node* vehicle = runtime.CreateNode("Vehicle", lot);
                MeshRenderer* chassis =
                    Shape(runtime, vehicle, "Body", "roundedBox", {0, 0.2f, 0},
                          {1.14f, 0.26f, 2.28f}, "_BaseColor", Hex(0xFFC02E), 0.13f);
                chassis->castShadow = true;
                chassis->bottomShade = 0.72f;
                // Cabin, windows and wheels hang under the body, so its height of 0.2 adds to
                // theirs; the seats and the cloud hang under the vehicle. Scaling the vehicle node
                // therefore carries all of them along.
                Node* body = chassis->NodePtr();
                auto* outline = body->AddComponent<Outline>();
                Shape(runtime, body, "Cabin", "roundedBox", {0, 0.22f, -0.17f}, {1.06f, 0.2f, 1.9f},
                      "_BaseColor", Hex(0xFBF8F1), 0.12f);
                Shape(runtime, body, "Windscreen", "roundedBox", {0, 0.327f, 0.705f},
                      {0.9f, 0.02f, 0.1f}, "_BaseColor", Hex(0x1E3550), 0.06f);
                for (int w = 0; w < 4; ++w)
                    Shape(runtime, body, "Window", "roundedBox",
                          {0, 0.326f, 0.45f - 0.4f * static_cast<float>(w)}, {0.84f, 0.02f, 0.36f},
                          "_BaseColor", Hex(0x33404F), 0.07f);
                for (int w = 0; w < 4; ++w) {
                    Node* wheel = Shape(runtime, body, "Wheel", "cylinder",
                                        {w % 2 ? 0.53f : -0.53f, -0.06f, w < 2 ? 0.7f : -0.7f},
                                        {0.3f, 0.13f, 0.3f}, "_BaseColor", Hex(0x23262B))
                                      ->NodePtr();
                    // A cylinder stands along y, as the tree trunks do; the quarter turn lays it
                    // across the vehicle, and its height of 0.13 becomes the wheel's width.
                    wheel->SetLocalEulerAngles({0, 0, 90});
                }
                Shape(runtime, body, "Tails", "box", {0, 0.02f, -1.15f}, {0.9f, 0.07f, 0.03f},
                      "_BaseColor", Hex(0xC62D26));
                Shape(runtime, vehicle, "Cloud", "sphere", {0, 0.2f, -1.25f}, {0.28f, 0.22f, 0.28f},
                      "_BaseColor", Hex(0xE6E6E6));
                // Vehicles 5, 10, 15 and 20 pulse. Every body has an outline component, but only
                // these set its width.
                if (vehicles % 5 == 0) {
                    outline->outlineWidth = 2.7f;
                    tweens::Scale(vehicle, 1.05f, 0.12f).SetLoops(-1, LoopType::Yoyo);
                }
                Node* seats = runtime.CreateNode("Seats", vehicle);
                // The cabin's top is at 0.2 + 0.22 + 0.1 = 0.52, so the passengers sit just above
                // it.
                seats->SetLocalPosition({0, 0.535f, 0});
                for (int s = 0; s < 4; ++s) {
                    Node* seat = runtime.CreateNode("Seat" + std::to_string(s), seats);
                    seat->SetLocalPosition({0, 0, 0.45f - 0.4f * static_cast<float>(s)});
                    Node* passenger = runtime.CreateNode("Passenger", seat);
                    // Four consecutive entries out of five, so no two passengers of a vehicle
                    // share a colour: vehicle 1 takes 1 to 4, vehicle 2 takes 2, 3, 4 and 0.
                    const Color colour =
                        Hex(colours[static_cast<size_t>(vehicles + s) % colours.size()]);
                    Shape(runtime, passenger, "Body", "capsule", {0, 0.16f, 0},
                          {0.36f, 0.32f, 0.31f}, "_Color", colour)
                        ->bottomShade = 0.55f;
                    Shape(runtime, passenger, "Head", "sphere", {0, 0.416f, 0},
                          {0.26f, 0.26f, 0.26f}, "_Color", colour)
                        ->bottomShade = 0.8f;
                    // One passenger per vehicle hops, 20 in all. The target is the spot it already
                    // stands on, so each loop can restart without a visible break.
                    if (s == vehicles % 4)
                        tweens::LocalJump(passenger, {0, 0, 0}, 1.0f, 1, 0.6f)
                            .SetLoops(-1, LoopType::Restart);
                }
                if (vehicles % 7 == 0) {
                    Shape(runtime, vehicle, "Roof", "roundedBox", {0, 1.1f, -0.17f},
                          {1.1f, 0.12f, 1.94f}, "_BaseColor", Hex(0xFBF8F1), 0.06f);
                }
            }
        }
        Node* garage = Shape(runtime, board, "Garage", "box", {-5.45f, 0, -2.95f},
                             {1.5f, 0.04f, 2.5f}, "_BaseColor", Hex(0xC9743F))
                           ->NodePtr();
        // Hangs in the world under the garage and not under a canvas, so the scene holds world
        // text as well as HUD text.
        Node* count = runtime.CreateNode("Count", garage);
        count->SetLocalPosition({-0.2f, 1.3f, 0});
        auto* countText = count->AddComponent<Text>();
        countText->text = "3";
        countText->fontSize = 28;
        countText->color = {1, 1, 1, 1};

        // A HUD: a bar with the level and the moves left.
        Node* canvasNode = runtime.CreateNode("Canvas");
        canvasNode->AddComponent<Canvas>();
        canvasNode->AddComponent<CanvasScaler>();
        Node* bar = runtime.CreateNode("Bar", canvasNode);
        auto* barRect = bar->AddComponent<RectTransform>();
        // Anchored along the whole top edge: the bar is 40 narrower than its parent, 160 tall and
        // 30 below the top.
        barRect->anchorMin = {0, 1};
        barRect->anchorMax = {1, 1};
        barRect->pivot = {0.5f, 1};
        barRect->sizeDelta = {-40, 160};
        barRect->SetAnchoredPosition({0, -30});
        auto* barImage = bar->AddComponent<Image>();
        barImage->sprite = "roundrect32";
        barImage->type = ImageType::Sliced;
        barImage->color = {0.1f, 0.12f, 0.18f, 0.8f};
        Node* label = runtime.CreateNode("Level_txt", bar);
        auto* labelRect = label->AddComponent<RectTransform>();
        labelRect->anchorMin = {0, 0};
        labelRect->anchorMax = {1, 1};
        labelRect->sizeDelta = {0, 0};
        auto* labelText = label->AddComponent<Text>();
        labelText->text = "LV. 12";
        labelText->fontSize = 64;
        labelText->color = {1, 1, 1, 1};
        labelText->alignment = TextAnchor::MiddleCenter;
        labelText->fontStyle = FontStyle::Bold;
        // The draw-only benchmark never steps the runtime itself, so this is the one frame its
        // scene gets.
        runtime.Step(1.0f / 60);
    }
};

void BM_DrawBusyBoardOffscreen(benchmark::State& state) {
    BusyBoard board;
    auto renderer = SdlRenderer::CreateOffscreen(540, 960);
    // The return also keeps the counters after the loop from reading through a null renderer.
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    // Drawer and renderer are kept across iterations; a new renderer each time would have no
    // earlier frame to take pixels from.
    SceneDrawer drawer;
    for (auto _ : state) {
        board.runtime.Step(1.0f / 60);  // tweens move things every frame
        drawer.Draw(board.runtime, *renderer, &board.ui);
        benchmark::ClobberMemory();
    }
    // Read once after the loop, so these counters describe the last frame and not an average. The
    // shares divide by 540 x 960 = 518,400 pixels, which must follow the size given to
    // CreateOffscreen.
    state.counters["shapes"] = static_cast<double>(drawer.meshes.LastShapeCount());
    // Leading draw calls taken from the kept pixels (unchanged since the last frame).
    state.counters["reused_calls"] = static_cast<double>(renderer->ReusedCalls());
    // Share of the picture filled again in the last frame.
    state.counters["restored_share"] =
        static_cast<double>(renderer->RestoredPixels()) / (540.0 * 960.0);
    state.counters["redrawn_share"] =
        static_cast<double>(renderer->RedrawnPixels()) / (540.0 * 960.0);
    // Share kept as it was over changes hidden under unchanged opaque shapes.
    state.counters["covered_share"] =
        static_cast<double>(renderer->CoveredPixels()) / (540.0 * 960.0);
}
BENCHMARK(BM_DrawBusyBoardOffscreen)->Unit(benchmark::kMillisecond);

// The same without the frame step: what drawing alone costs.
void BM_DrawOnlyBusyBoardOffscreen(benchmark::State& state) {
    BusyBoard board;
    auto renderer = SdlRenderer::CreateOffscreen(540, 960);
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    SceneDrawer drawer;
    for (auto _ : state) {
        // With no step the tweens stand still, so each draw after the first repeats the same scene
        // and the time includes whatever the renderer reuses. The gap to the benchmark above is
        // thus more than the cost of a step: moving shapes also have to be drawn again.
        drawer.Draw(board.runtime, *renderer, &board.ui);
        benchmark::ClobberMemory();
    }
    state.counters["reused_calls"] = static_cast<double>(renderer->ReusedCalls());
}
BENCHMARK(BM_DrawOnlyBusyBoardOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace
