// Offscreen, a frame that starts like the one before starts from the pixels
// that start left. The picture must be the same to the byte as one drawn
// call by call, however the frames' starts agree and differ.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/render/SdlRenderer.h"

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
    plain->SetReuseUnchangedStart(false);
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

}  // namespace
}  // namespace host
