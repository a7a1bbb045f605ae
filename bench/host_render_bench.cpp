// Offscreen drawing of a busy board at 540 x 960: 30 lots, 20 vehicles with
// four seated two-part passengers each, a garage label, a HUD, and tweens
// running (passengers hopping, a selected vehicle pulsing, a highlight).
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

Color Hex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
            1};
}

MeshRenderer* Shape(Runtime& runtime, Node* parent, const std::string& name, const char* mesh,
                    Vec3 position, Vec3 size, const char* property, Color color) {
    Node* node = runtime.CreateNode(name, parent);
    node->SetLocalPosition(position);
    auto* renderer = node->AddComponent<MeshRenderer>();
    renderer->mesh = mesh;
    renderer->size = size;
    renderer->Materials().resize(1);
    renderer->Materials()[0].SetColor(property, color);
    return renderer;
}

// A board laid out like the shipped ones, everything as nodes with renderers.
struct BusyBoard {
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

        Node* ground = Shape(runtime, nullptr, "Ground", "box", {0, -0.06f, 0}, {26, 0.1f, 18.5f},
                             "_BaseColor", Hex(0x8DBF6A))
                           ->NodePtr();
        Shape(runtime, ground, "Road0", "box", {0, 0.06f, -5.2f}, {22, 0.02f, 1.5f}, "_BaseColor",
              Hex(0x41464E));
        Shape(runtime, ground, "Road1", "box", {0, 0.06f, 5.6f}, {22, 0.02f, 1.5f}, "_BaseColor",
              Hex(0x41464E));

        const std::array<unsigned, 5> colours{0xE84855, 0x3185FC, 0xF9DC5C, 0x4CB944, 0x9B5DE5};
        Node* board = runtime.CreateNode("Board");
        int vehicles = 0;
        for (int line = 0; line < 5; ++line) {
            for (int index = 0; index < 6; ++index) {
                const Vec3 at{-3.75f + 1.5f * static_cast<float>(index), 0,
                              -3.6f + 2.6f * static_cast<float>(line) - (line >= 3 ? 0.0f : 0.0f)};
                Node* lot =
                    runtime.CreateNode("Lot" + std::to_string(line) + std::to_string(index), board);
                lot->SetLocalPosition(at);
                auto* lotRenderer = lot->AddComponent<MeshRenderer>();
                lotRenderer->size = {1.35f, 0.05f, 2.4f};
                lotRenderer->Materials().resize(2);
                lotRenderer->Materials()[0].SetColor("_BaseColor", Hex(0x5B6470));
                lotRenderer->Materials()[1].SetColor("_BaseColor", {1, 1, 1, 0});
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
                if ((line * 6 + index) % 3 == 2 || vehicles >= 20)
                    continue;
                ++vehicles;
                Node* vehicle = runtime.CreateNode("Vehicle", lot);
                Node* body = Shape(runtime, vehicle, "Body", "box", {0, 0.25f, 0},
                                   {1.1f, 0.5f, 2.1f}, "_BaseColor", Hex(0xF2EFE6))
                                 ->NodePtr();
                auto* outline = body->AddComponent<Outline>();
                Shape(runtime, body, "Bonnet", "box", {0, 0.02f, 1.06f}, {1.0f, 0.3f, 0.06f},
                      "_BaseColor", Hex(0x3A3F47));
                Shape(runtime, vehicle, "Cloud", "sphere", {0, 0.2f, -1.25f}, {0.28f, 0.22f, 0.28f},
                      "_BaseColor", Hex(0xE6E6E6));
                if (vehicles % 5 == 0) {
                    outline->outlineWidth = 2.7f;
                    tweens::Scale(vehicle, 1.05f, 0.12f).SetLoops(-1, LoopType::Yoyo);
                }
                Node* seats = runtime.CreateNode("Seats", vehicle);
                seats->SetLocalPosition({0, 0.5f, 0});
                for (int s = 0; s < 4; ++s) {
                    Node* seat = runtime.CreateNode("Seat" + std::to_string(s), seats);
                    seat->SetLocalPosition({0, 0, 0.72f - 0.48f * static_cast<float>(s)});
                    Node* passenger = runtime.CreateNode("Passenger", seat);
                    const Color colour =
                        Hex(colours[static_cast<size_t>(vehicles + s) % colours.size()]);
                    Shape(runtime, passenger, "Body", "capsule", {0, 0.1f, 0}, {0.3f, 0.32f, 0.3f},
                          "_Color", colour);
                    Shape(runtime, passenger, "Head", "sphere", {0, 0.28f, 0},
                          {0.22f, 0.22f, 0.22f}, "_Color", colour);
                    if (s == vehicles % 4)
                        tweens::LocalJump(passenger, {0, 0, 0}, 1.0f, 1, 0.6f)
                            .SetLoops(-1, LoopType::Restart);
                }
                if (vehicles % 7 == 0) {
                    Shape(runtime, vehicle, "Roof", "box", {0, 1.05f, 0}, {1.12f, 0.08f, 2.12f},
                          "_BaseColor", Hex(0xFFD23F));
                }
            }
        }
        Node* garage = Shape(runtime, board, "Garage", "box", {-5.45f, 0, -2.95f},
                             {1.5f, 0.04f, 2.5f}, "_BaseColor", Hex(0xC9743F))
                           ->NodePtr();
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
        runtime.Step(1.0f / 60);
    }
};

void BM_DrawBusyBoardOffscreen(benchmark::State& state) {
    BusyBoard board;
    auto renderer = SdlRenderer::CreateOffscreen(540, 960);
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    SceneDrawer drawer;
    for (auto _ : state) {
        board.runtime.Step(1.0f / 60);  // tweens move things every frame
        drawer.Draw(board.runtime, *renderer, &board.ui);
        benchmark::ClobberMemory();
    }
    state.counters["shapes"] = static_cast<double>(drawer.meshes.LastShapeCount());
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
        drawer.Draw(board.runtime, *renderer, &board.ui);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawOnlyBusyBoardOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace
