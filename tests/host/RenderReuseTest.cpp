// Offscreen, a frame fills again only where it can differ from the one
// before. The picture must be the same to the byte as one drawn call by call
// from scratch, however the frames' calls agree, move and differ.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/core/Runtime.h"
#include "host/physics/Camera.h"
#include "host/render/MeshRenderer.h"
#include "host/render/SceneDrawer.h"
#include "host/render/SdlRenderer.h"
#include "host/tween/Tweens.h"

namespace host {
namespace {

struct Quad {
    float x, y, w, h;
    Rgba8 color;
};

void DrawQuad(Renderer& renderer, const Quad& q) {
    const Vertex v[] = {{q.x, q.y, q.color, 0, 0},
                        {q.x + q.w, q.y, q.color, 1, 0},
                        {q.x + q.w, q.y + q.h, q.color, 1, 1},
                        {q.x, q.y + q.h, q.color, 0, 1}};
    static constexpr uint32_t kIndices[] = {0, 1, 2, 0, 2, 3};
    renderer.DrawTriangles(v, kIndices, nullptr, "quad");
}

// What one frame draws: quads from a small pool (so frames often start
// alike), a textured quad or a clip now and then.
struct Frame {
    Color clear{0.1f, 0.2f, 0.3f, 1};
    std::vector<int> quads;  // pool index; -1 a textured quad, -2 a clip
};

void Draw(SdlRenderer& renderer, const Frame& frame, const std::vector<Quad>& pool,
          const Texture& texture) {
    renderer.Begin(frame.clear);
    for (int q : frame.quads) {
        if (q == -1) {
            const Vertex v[] = {{5, 5, {255, 255, 255, 200}, 0, 0},
                                {60, 5, {255, 255, 255, 200}, 1, 0},
                                {60, 60, {255, 255, 255, 200}, 1, 1}};
            static constexpr uint32_t kTriangle[] = {0, 1, 2};
            renderer.DrawTriangles(v, kTriangle, &texture, "textured");
        } else if (q == -2) {
            renderer.SetClip(PixelRect{10, 10, 50, 40});
            DrawQuad(renderer, pool[0]);
            renderer.SetClip(std::nullopt);
        } else {
            DrawQuad(renderer, pool[static_cast<size_t>(q)]);
        }
    }
    renderer.End();
}

TEST(RenderReuse, FramesThatStartAlikeGiveTheSamePixelsAsDrawingEverything) {
    auto reusing = SdlRenderer::CreateOffscreen(120, 90);
    auto plain = SdlRenderer::CreateOffscreen(120, 90);
    ASSERT_TRUE(reusing && plain);
    plain->SetReuseUnchangedPixels(false);
    const std::vector<uint8_t> rgba(4 * 4 * 4, 180);
    const auto textureA = reusing->CreateTexture(4, 4, rgba);
    const auto textureB = plain->CreateTexture(4, 4, rgba);

    std::vector<Quad> pool;
    std::mt19937 rng(11);
    auto roll = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int i = 0; i < 8; ++i) {
        pool.push_back(
            {static_cast<float>(roll(80)), static_cast<float>(roll(60)),
             static_cast<float>(10 + roll(40)), static_cast<float>(10 + roll(30)),
             Rgba8{static_cast<uint8_t>(roll(256)), static_cast<uint8_t>(roll(256)),
                   static_cast<uint8_t>(roll(256)), static_cast<uint8_t>(i % 2 ? 255 : 120)}});
    }
    // Hand-made openings first (the same, longer, shorter, different at
    // once, another background), then random ones built from the last frame.
    std::vector<Frame> frames{
        {{}, {0, 1, 2}},
        {{}, {0, 1, 2}},
        {{}, {0, 1, 2}},
        {{}, {0, 1, 3}},
        {{}, {0, 1, 3, -1, 4}},
        {{}, {0, 1, 5}},
        {{}, {0}},
        {{}, {}},
        {{}, {-1, 0, 1}},
        {{}, {6, 0, 1}},
        {{}, {6, 0, 1, -2, 2}},
        {{}, {6, 0, 1, -2, 2}},
        {{0.5f, 0.1f, 0.1f, 1}, {6, 0, 1, -2, 2}},
        {{}, {6, 0, 1, -2, 2}},
    };
    for (int i = 0; i < 200; ++i) {
        Frame next = frames.back();
        switch (roll(5)) {
            case 0:
                next.quads.push_back(roll(4) == 0 ? -1 - roll(2) : roll(8));
                break;
            case 1:
                if (!next.quads.empty())
                    next.quads.pop_back();
                break;
            case 2:
                if (!next.quads.empty())
                    next.quads[static_cast<size_t>(roll(static_cast<int>(next.quads.size())))] =
                        roll(8);
                break;
            default:
                break;  // the same again
        }
        frames.push_back(next);
    }

    size_t reusedFrames = 0;
    for (size_t f = 0; f < frames.size(); ++f) {
        Draw(*reusing, frames[f], pool, *textureA);
        Draw(*plain, frames[f], pool, *textureB);
        const auto a = reusing->ReadPixels();
        const auto b = plain->ReadPixels();
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->rgba, b->rgba) << "frame " << f;
        EXPECT_EQ(plain->ReusedCalls(), 0u);
        reusedFrames += reusing->ReusedCalls() > 0 ? 1 : 0;
    }
    EXPECT_GT(reusedFrames, frames.size() / 4) << "the kept pixels were hardly ever used";
}

// A translucent quad fading under an opaque one that hides most of it, and
// a small quad moving over both now and then: the tiles the opaque quad fills
// stay as they are, or are drawn again from it.
TEST(RenderReuse, ChangesUnderAnOpaqueCallKeepTheTilesItFills) {
    auto reusing = SdlRenderer::CreateOffscreen(96, 80);
    auto plain = SdlRenderer::CreateOffscreen(96, 80);
    ASSERT_TRUE(reusing && plain);
    plain->SetReuseUnchangedPixels(false);
    const Quad ground{0, 0, 96, 80, {40, 120, 60, 255}};
    const Quad cover{6, 5, 70, 60, {230, 200, 40, 255}};
    for (int f = 0; f < 24; ++f) {
        const Quad glow{2, 2, 80, 70, {255, 255, 255, static_cast<uint8_t>(60 + 7 * f)}};
        const Quad mover{10.0f + 2.5f * static_cast<float>(f), 20, 12, 9, {200, 30, 30, 255}};
        for (SdlRenderer* renderer : {reusing.get(), plain.get()}) {
            renderer->Begin({0, 0, 0, 1});
            DrawQuad(*renderer, ground);
            DrawQuad(*renderer, glow);
            DrawQuad(*renderer, cover);
            if (f % 3 != 0)
                DrawQuad(*renderer, mover);
            renderer->End();
        }
        const auto a = reusing->ReadPixels();
        const auto b = plain->ReadPixels();
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->rgba, b->rgba) << "frame " << f;
        if (f > 0) {
            // The cover fills nine whole tiles of 16 pixels. The glow changes under
            // all of them, yet the six the mover never meets are kept as they were.
            EXPECT_GE(reusing->CoveredPixels(), 6u * 256u) << "frame " << f;
            EXPECT_LE(reusing->RedrawnPixels() + reusing->CoveredPixels(), 96u * 80u);
        }
    }
}

// A piece of a moving scene: a quad or a fan of triangles with colours
// blended across them, textured or not, maybe clipped.
struct Piece {
    float x = 0, y = 0, w = 10, h = 10;
    std::vector<Rgba8> corners;  // four; alpha below 255 blends
    bool textured = false, fan = false;
    std::optional<PixelRect> clip;
};

void DrawPiece(SdlRenderer& renderer, const Piece& p, const Texture& texture) {
    renderer.SetClip(p.clip);
    if (p.fan) {
        const float cx = p.x + p.w / 2, cy = p.y + p.h / 2;
        const Vertex v[] = {{cx, cy, p.corners[0], 0.5f, 0.5f},
                            {p.x, p.y, p.corners[1], 0, 0},
                            {p.x + p.w, p.y + p.h * 0.2f, p.corners[2], 1, 0},
                            {p.x + p.w * 0.7f, p.y + p.h, p.corners[3], 1, 1},
                            {p.x - p.w * 0.1f, p.y + p.h * 0.8f, p.corners[1], 0, 1}};
        static constexpr uint32_t kFan[] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1};
        renderer.DrawTriangles(v, kFan, p.textured ? &texture : nullptr, "fan");
    } else {
        const Vertex v[] = {{p.x, p.y, p.corners[0], 0, 0},
                            {p.x + p.w, p.y, p.corners[1], 1.3f, 0},
                            {p.x + p.w, p.y + p.h, p.corners[2], 1.3f, 1},
                            {p.x, p.y + p.h, p.corners[3], 0, 1}};
        static constexpr uint32_t kQuad[] = {0, 1, 2, 0, 2, 3};
        renderer.DrawTriangles(v, kQuad, p.textured ? &texture : nullptr, "quad");
    }
}

// Frames of a scene where a few pieces move, come, go or swap places in the
// draw order while the rest stay, now and then far out of the picture, under
// another background, or read back halfway through a frame: each frame the
// same to the byte as drawing it all, and most frames filling again only a
// part of the picture.
TEST(RenderReuse, MovingPiecesGiveTheSamePixelsAsDrawingEverything) {
    constexpr int kW = 160, kH = 120;
    auto reusing = SdlRenderer::CreateOffscreen(kW, kH);
    auto plain = SdlRenderer::CreateOffscreen(kW, kH);
    // Reusing too, its frames drawn in bands side by side.
    auto banded = SdlRenderer::CreateOffscreen(kW, kH);
    ASSERT_TRUE(reusing && plain && banded);
    plain->SetReuseUnchangedPixels(false);
    banded->SetDrawThreads(3, 0);
    std::mt19937 rng(23);
    auto roll = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto real = [&rng](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    std::vector<uint8_t> rgba(3 * 5 * 4);
    for (uint8_t& b : rgba)
        b = static_cast<uint8_t>(roll(256));
    const auto textureA = reusing->CreateTexture(3, 5, rgba);
    const auto textureB = plain->CreateTexture(3, 5, rgba);
    const auto textureC = banded->CreateTexture(3, 5, rgba);

    auto makePiece = [&] {
        Piece p;
        p.x = real(-20, kW);
        p.y = real(-20, kH);
        p.w = real(2, 70);
        p.h = real(2, 60);
        const bool opaque = roll(2) == 0;
        for (int i = 0; i < 4; ++i)
            p.corners.push_back({static_cast<uint8_t>(roll(256)), static_cast<uint8_t>(roll(256)),
                                 static_cast<uint8_t>(roll(256)),
                                 opaque ? uint8_t{255} : static_cast<uint8_t>(roll(256))});
        p.textured = roll(5) == 0;
        p.fan = roll(3) == 0;
        if (roll(8) == 0)
            p.clip = PixelRect{roll(kW), roll(kH), roll(kW), roll(kH)};
        return p;
    };
    // A ground under everything, as a board's.
    Piece ground;
    ground.x = -5;
    ground.y = -5;
    ground.w = kW + 10;
    ground.h = kH + 10;
    ground.corners = {
        {90, 140, 80, 255}, {90, 150, 80, 255}, {80, 140, 90, 255}, {90, 140, 85, 255}};
    std::vector<Piece> scene{ground};
    for (int i = 0; i < 40; ++i)
        scene.push_back(makePiece());

    Color clear{0.1f, 0.2f, 0.3f, 1};
    size_t partial = 0, reusedCalls = 0, restored = 0;
    constexpr int kFrames = 300;
    for (int f = 0; f < kFrames; ++f) {
        // Change the scene a little.
        for (size_t i = 1; i < scene.size(); ++i) {
            if (roll(12) == 0) {
                scene[i].x += real(-6, 6);
                scene[i].y += real(-6, 6);
            }
        }
        switch (roll(12)) {
            case 0:
                scene.insert(scene.begin() + 1 + roll(static_cast<int>(scene.size())), makePiece());
                break;
            case 1:
                if (scene.size() > 2)
                    scene.erase(scene.begin() + 1 + roll(static_cast<int>(scene.size()) - 1));
                break;
            case 2:
                if (scene.size() > 3) {
                    const size_t i =
                        1 + static_cast<size_t>(roll(static_cast<int>(scene.size()) - 2));
                    std::swap(scene[i], scene[i + 1]);
                }
                break;
            case 3: {
                // Far out, as a shape behind the camera projects.
                Piece& p = scene[1 + static_cast<size_t>(roll(static_cast<int>(scene.size()) - 1))];
                p.x = roll(2) ? 3e6f : -2e5f;
                break;
            }
            default:
                break;
        }
        if (f % 97 == 96)
            clear = {real(0, 1), real(0, 1), real(0, 1), 1};
        const bool readHalfway = f % 41 == 40;
        for (SdlRenderer* r : {reusing.get(), plain.get(), banded.get()}) {
            const Texture& texture = r == reusing.get() ? *textureA
                                     : r == plain.get() ? *textureB
                                                        : *textureC;
            r->Begin(clear);
            for (size_t i = 0; i < scene.size(); ++i) {
                if (readHalfway && i == scene.size() / 2) {
                    ASSERT_TRUE(r->ReadPixels());
                }
                DrawPiece(*r, scene[i], texture);
            }
            r->End();
        }
        const auto a = reusing->ReadPixels();
        const auto b = plain->ReadPixels();
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->rgba, b->rgba) << "frame " << f;
        const auto c = banded->ReadPixels();
        ASSERT_TRUE(c);
        ASSERT_EQ(c->rgba, b->rgba) << "frame " << f << ", drawn in bands";
        EXPECT_EQ(plain->RedrawnPixels(), static_cast<size_t>(kW * kH));
        partial += reusing->RedrawnPixels() < static_cast<size_t>(kW * kH) ? 1 : 0;
        reusedCalls += reusing->ReusedCalls();
        restored += reusing->RestoredPixels();
    }
    EXPECT_GT(partial, kFrames / 2) << "most frames were drawn from scratch";
    EXPECT_GT(reusedCalls, 0u);
    EXPECT_GT(restored, 0u) << "no tile started from its kept pixels";
}

MeshRenderer* AddShape(Runtime& runtime, Node* parent, const char* mesh, Vec3 at, Vec3 size,
                       Color color) {
    Node* node = runtime.CreateNode("Shape", parent);
    node->SetLocalPosition(at);
    auto* renderer = node->AddComponent<MeshRenderer>();
    renderer->mesh = mesh;
    renderer->size = size;
    renderer->radius = 0.1f;
    renderer->Materials().resize(1);
    renderer->Materials()[0].SetColor("_BaseColor", color);
    return renderer;
}

// A board in perspective, as the game draws it: ground, lots with glowing
// highlights, vehicles with shadows and passengers hopping on them, one of
// them pulsing. Frame by frame the kept pixels give what drawing it all does.
TEST(RenderReuse, AMovingBoardGivesTheSamePixelsAsDrawingEverything) {
    Runtime runtime;
    runtime.SetScreenSize(270, 480);
    Node* cameraNode = runtime.CreateNode("Main Camera");
    cameraNode->SetPosition({0, 17.5f, -9.5f});
    cameraNode->SetEulerAngles({60, 0, 0});
    auto* camera = cameraNode->AddComponent<Camera>();
    camera->fieldOfView = 40;
    camera->markedMain = true;
    AddShape(runtime, nullptr, "box", {0, -0.06f, 0}, {26, 0.1f, 18.5f}, {0.55f, 0.75f, 0.42f, 1});
    for (int i = 0; i < 12; ++i) {
        Node* lot = runtime.CreateNode("Lot");
        lot->SetLocalPosition({-3.75f + 1.5f * static_cast<float>(i % 6), 0,
                               -2.0f + 2.6f * static_cast<float>(i / 6)});
        MeshRenderer* base = AddShape(runtime, lot, "box", {0, 0, 0}, {1.38f, 0.05f, 2.48f},
                                      {0.36f, 0.39f, 0.44f, 1});
        base->overlayFeather = 0.4f;
        base->Materials().resize(2);
        base->Materials()[1].SetColor("_BaseColor", {1, 1, 1, 0});
        if (i % 4 == 0) {
            tweens::To<float>([base] { return base->EffectiveColor(1, "_BaseColor").a; },
                              [base](float a) {
                                  base->SetPropertyColor(1, "_BaseColor", {1, 1, 1, a});
                              },
                              0.45f, 0.4f)
                .SetLoops(-1, LoopType::Yoyo)
                .SetTarget(base);
        }
        if (i % 3 == 2)
            continue;
        Node* vehicle = runtime.CreateNode("Vehicle", lot);
        MeshRenderer* body = AddShape(runtime, vehicle, "roundedBox", {0, 0.2f, 0},
                                      {1.14f, 0.26f, 2.28f}, {1, 0.75f, 0.18f, 1});
        body->castShadow = true;
        for (int s = 0; s < 4; ++s) {
            Node* passenger = runtime.CreateNode("Passenger", vehicle);
            passenger->SetLocalPosition({0, 0.5f, 0.45f - 0.4f * static_cast<float>(s)});
            AddShape(runtime, passenger, "capsule", {0, 0.16f, 0}, {0.36f, 0.32f, 0.31f},
                     {0.2f + 0.2f * static_cast<float>(s), 0.5f, 0.9f, 1});
            if (s == i % 4)
                tweens::LocalJump(passenger, passenger->LocalPosition(), 1.0f, 1, 0.5f)
                    .SetLoops(-1, LoopType::Restart);
        }
        if (i == 4)
            tweens::Scale(vehicle, 1.06f, 0.15f).SetLoops(-1, LoopType::Yoyo);
    }
    runtime.Step(1.0f / 60);

    auto reusing = SdlRenderer::CreateOffscreen(270, 480);
    auto plain = SdlRenderer::CreateOffscreen(270, 480);
    auto banded = SdlRenderer::CreateOffscreen(270, 480);
    ASSERT_TRUE(reusing && plain && banded);
    plain->SetReuseUnchangedPixels(false);
    banded->SetDrawThreads(4, 0);
    // The plain side starts every frame with a new drawer: nothing of the
    // last frame kept there either.
    SceneDrawer reusingDrawer, bandedDrawer;
    size_t partial = 0, restored = 0, covered = 0;
    constexpr int kFrames = 90;
    for (int f = 0; f < kFrames; ++f) {
        runtime.Step(1.0f / 60);
        reusingDrawer.Draw(runtime, *reusing, nullptr);
        SceneDrawer().Draw(runtime, *plain, nullptr);
        bandedDrawer.Draw(runtime, *banded, nullptr);
        const auto a = reusing->ReadPixels();
        const auto b = plain->ReadPixels();
        const auto c = banded->ReadPixels();
        ASSERT_TRUE(a && b && c);
        ASSERT_EQ(a->rgba, b->rgba) << "frame " << f;
        ASSERT_EQ(c->rgba, b->rgba) << "frame " << f << ", drawn in bands";
        partial += reusing->RedrawnPixels() < static_cast<size_t>(270 * 480) ? 1 : 0;
        restored += reusing->RestoredPixels();
        covered += reusing->CoveredPixels();
    }
    EXPECT_GT(partial, kFrames / 2);
    EXPECT_GT(restored, 0u);
    EXPECT_GT(covered, 0u) << "no change was ever hidden under a vehicle";
}

}  // namespace
}  // namespace host
