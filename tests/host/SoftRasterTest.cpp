#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/render/SoftRaster.h"

// The offscreen rasteriser: which pixels a triangle covers (the coloured and
// the textured fills walk the same spans) and how it blends.
namespace host {
namespace {

constexpr Rgba8 kBlack{0, 0, 0, 255};

struct Picture {
    Picture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w * h) * 4) {
        ClearTarget(Target(), kBlack);
    }
    PixelTarget Target() { return {pixels.data(), width, height, width * 4}; }
    Rgba8 At(int x, int y) const {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // '#' where red is set, '.' elsewhere, row by row.
    std::string Mask() const {
        std::string out;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                out += At(x, y).r > 0 ? '#' : '.';
            out += '\n';
        }
        return out;
    }
    int width, height;
    std::vector<uint8_t> pixels;
};

Vertex V(float x, float y, Rgba8 color = {255, 255, 255, 255}, float u = 0, float v = 0) {
    return {x, y, color, u, v};
}

void Fill(Picture& picture, const std::vector<Vertex>& vertices) {
    std::vector<uint32_t> indices(vertices.size());
    for (uint32_t i = 0; i < indices.size(); ++i)
        indices[i] = i;
    FillTriangles(picture.Target(), vertices, indices);
}

void FillTextured(Picture& picture, const std::vector<Vertex>& vertices) {
    const uint8_t white[4] = {255, 255, 255, 255};
    std::vector<uint32_t> indices(vertices.size());
    for (uint32_t i = 0; i < indices.size(); ++i)
        indices[i] = i;
    FillTexturedTriangles(picture.Target(), vertices, indices, TextureView{white, 1, 1});
}

// The same triangles onto each target, textured or plain.
void FillEach(std::initializer_list<PixelTarget> targets, const std::vector<Vertex>& vertices,
              const std::vector<uint32_t>& indices, const TextureView* texture) {
    for (const PixelTarget& target : targets) {
        if (texture)
            FillTexturedTriangles(target, vertices, indices, *texture);
        else
            FillTriangles(target, vertices, indices);
    }
}

struct CoverCase {
    const char* name;
    std::vector<Vertex> triangle;
    const char* mask;
};

// Pixel centres on a left or top edge are in, on a right or bottom edge out.
TEST(SoftRaster, TrianglesCoverThePixelCentresInsideTheirHalfOpenSpans) {
    const std::vector<CoverCase> cases{
        {"right angle at the top left", {V(0, 0), V(4, 0), V(0, 4)}, "###.\n##..\n#...\n....\n"},
        {"the same, wound the other way", {V(0, 0), V(0, 4), V(4, 0)}, "###.\n##..\n#...\n....\n"},
        {"a flat bottom", {V(2, 0), V(4, 4), V(0, 4)}, "....\n.##.\n.##.\n####\n"},
        {"partly off the picture: clipped",
         {V(-4, -4), V(10, -4), V(-4, 10)},
         "####\n####\n###.\n##..\n"},
        {"thinner than a pixel centre row",
         {V(0, 1.6f), V(4, 1.6f), V(2, 1.9f)},
         "....\n....\n....\n....\n"},
        {"no area", {V(0, 0), V(2, 2), V(4, 4)}, "....\n....\n....\n....\n"},
    };
    for (const CoverCase& c : cases) {
        Picture flat(4, 4), textured(4, 4);
        Fill(flat, c.triangle);
        FillTextured(textured, c.triangle);
        EXPECT_EQ(flat.Mask(), c.mask) << c.name;
        EXPECT_EQ(textured.Mask(), c.mask) << c.name << " (textured)";
    }
}

// Two triangles of a translucent quad blend each pixel once: no seam along
// the shared diagonal, and nothing left out.
TEST(SoftRaster, ATranslucentQuadHasNoSeam) {
    const Rgba8 half{255, 0, 0, 128};
    const std::vector<Vertex> quad{V(0, 0, half), V(6, 0, half), V(6, 6, half),
                                   V(0, 0, half), V(6, 6, half), V(0, 6, half)};
    for (bool textured : {false, true}) {
        Picture picture(6, 6);
        textured ? FillTextured(picture, quad) : Fill(picture, quad);
        const uint8_t red = picture.At(0, 0).r;
        EXPECT_NEAR(red, 128, 1) << (textured ? "textured" : "flat");
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 6; ++x) {
                EXPECT_EQ(picture.At(x, y).r, red) << x << "," << y;
                EXPECT_EQ(picture.At(x, y).a, 255);
            }
        }
    }
}

TEST(SoftRaster, ColoursBlendAcrossTheTriangle) {
    Picture picture(8, 1);
    const Rgba8 red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    Fill(picture, {V(0, -8, red), V(8, -8, blue), V(8, 8, blue), V(0, -8, red), V(8, 8, blue),
                   V(0, 8, red)});
    // Left to right, red falls and blue rises, never out of range.
    for (int x = 1; x < 8; ++x) {
        EXPECT_LT(picture.At(x, 0).r, picture.At(x - 1, 0).r) << x;
        EXPECT_GT(picture.At(x, 0).b, picture.At(x - 1, 0).b) << x;
    }
    EXPECT_GT(picture.At(0, 0).r, 230);
    EXPECT_GT(picture.At(7, 0).b, 230);
}

TEST(SoftRaster, IndicesOutOfRangeAreSkipped) {
    Picture picture(4, 4);
    const std::vector<Vertex> vertices{V(0, 0), V(4, 0), V(0, 4)};
    const std::vector<uint32_t> indices{0, 1, 9, 0, 1, 2};
    FillTriangles(picture.Target(), vertices, indices);
    EXPECT_EQ(picture.Mask(), "###.\n##..\n#...\n....\n");
}

// A part of a picture drawn again with writes bounded to it must come out as
// drawing the whole gives it, however the bound cuts the spans: colours
// stepped along a span, alpha ramps, clamped ramps, textures sampled
// bilinearly or one to one, under a clip or not.
TEST(SoftRaster, WritingOnlyAPartGivesThatPartAsDrawingTheWhole) {
    constexpr int kW = 48, kH = 40;
    std::mt19937 rng(5);
    auto coord = [&rng](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    auto byte = [&rng] { return static_cast<uint8_t>(rng() % 256); };
    auto colour = [&] {
        const unsigned kind = rng() % 3;
        return Rgba8{byte(), byte(), byte(), kind == 0 ? uint8_t{255} : byte()};
    };
    std::vector<uint8_t> texels(5 * 3 * 4);
    for (uint8_t& t : texels)
        t = byte();
    const TextureView texture{texels.data(), 5, 3};
    size_t written = 0;
    for (int round = 0; round < 400; ++round) {
        // Two triangles of a quad or fan, some of them far beyond the picture.
        const float reach = round % 10 == 0 ? 400.0f : 60.0f;
        std::vector<Vertex> vertices;
        for (int i = 0; i < 4; ++i) {
            vertices.push_back(V(coord(-reach / 4, reach), coord(-reach / 4, reach), colour(),
                                 coord(-0.5f, 1.5f), coord(-0.5f, 1.5f)));
        }
        if (round % 3 == 0) {
            // One colour and alpha ramp only, or a text-like 1:1 quad.
            for (Vertex& v : vertices)
                v.color = {vertices[0].color.r, vertices[0].color.g, vertices[0].color.b,
                           v.color.a};
        }
        const std::vector<uint32_t> indices{0, 1, 2, 0, 2, 3};
        const bool textured = round % 4 == 1;
        Picture whole(kW, kH);
        for (size_t i = 0; i < whole.pixels.size(); ++i)
            whole.pixels[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(i * 7 + round);
        Picture part = whole;
        const Picture before = whole;
        PixelTarget wt = whole.Target(), pt = part.Target();
        if (round % 5 == 2) {
            wt.clipLeft = pt.clipLeft = static_cast<int>(rng() % 20);
            wt.clipTop = pt.clipTop = static_cast<int>(rng() % 20);
            wt.clipRight = pt.clipRight = wt.clipLeft + static_cast<int>(rng() % 30);
            wt.clipBottom = pt.clipBottom = wt.clipTop + static_cast<int>(rng() % 30);
        }
        pt.writeLeft = static_cast<int>(rng() % kW);
        pt.writeTop = static_cast<int>(rng() % kH);
        pt.writeRight = pt.writeLeft + 1 + static_cast<int>(rng() % kW);
        pt.writeBottom = pt.writeTop + 1 + static_cast<int>(rng() % kH);
        FillEach({wt, pt}, vertices, indices, textured ? &texture : nullptr);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const bool inside = x >= pt.writeLeft && x < pt.writeRight && y >= pt.writeTop &&
                                    y < pt.writeBottom;
                const Rgba8 expected = inside ? whole.At(x, y) : before.At(x, y);
                ASSERT_EQ(part.At(x, y), expected) << "round " << round << " at " << x << "," << y;
                written += inside && !(whole.At(x, y) == before.At(x, y)) ? 1 : 0;
            }
        }
    }
    EXPECT_GT(written, 10000u) << "the bounded draws wrote hardly anything";
}

// With tiles, only the tiles at or below the level are written, each as
// drawing everything would give it; small triangles in skipped tiles leave
// the picture as it was.
TEST(SoftRaster, WritingOnlySomeTilesGivesThoseTilesAsDrawingTheWhole) {
    constexpr int kW = 80, kH = 72;
    constexpr int kColumns = (kW + kWriteTile - 1) / kWriteTile,
                  kRows = (kH + kWriteTile - 1) / kWriteTile;
    std::mt19937 rng(11);
    auto coord = [&rng](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    auto byte = [&rng] { return static_cast<uint8_t>(rng() % 256); };
    std::vector<uint8_t> texels(4 * 4 * 4);
    for (uint8_t& t : texels)
        t = byte();
    const TextureView texture{texels.data(), 4, 4};
    size_t written = 0, kept = 0;
    for (int round = 0; round < 200; ++round) {
        // Many triangles a few pixels to a few tiles across, some reaching
        // past the picture, in one call as a shape's are.
        const float size = round % 4 == 0 ? 40.0f : round % 2 ? 6.0f : 14.0f;
        std::vector<Vertex> vertices;
        std::vector<uint32_t> indices;
        for (int i = 0; i < 30; ++i) {
            const float cx = coord(-10, kW + 10), cy = coord(-10, kH + 10);
            for (int k = 0; k < 3; ++k) {
                indices.push_back(static_cast<uint32_t>(vertices.size()));
                vertices.push_back(V(cx + coord(-size, size), cy + coord(-size, size),
                                     {byte(), byte(), byte(), round % 3 ? byte() : uint8_t{255}},
                                     coord(0, 1), coord(0, 1)));
            }
        }
        Picture whole(kW, kH);
        for (size_t i = 0; i < whole.pixels.size(); ++i)
            whole.pixels[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(i * 5 + round);
        Picture part = whole;
        const Picture before = whole;
        std::vector<uint32_t> levels(kColumns * kRows);
        for (uint32_t& level : levels)
            level = rng() % 4;
        PixelTarget wt = whole.Target(), pt = part.Target();
        pt.tiles = levels.data();
        pt.tileColumns = kColumns;
        pt.tileLevel = 1;
        if (round % 5 == 3) {
            pt.writeLeft = static_cast<int>(rng() % kW);
            pt.writeTop = static_cast<int>(rng() % kH);
        }
        FillEach({wt, pt}, vertices, indices, round % 2 ? &texture : nullptr);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const bool inside =
                    x >= pt.writeLeft && y >= pt.writeTop &&
                    levels[(y / kWriteTile) * kColumns + x / kWriteTile] <= pt.tileLevel;
                const bool changed = !(whole.At(x, y) == before.At(x, y));
                const Rgba8 expected = inside ? whole.At(x, y) : before.At(x, y);
                ASSERT_EQ(part.At(x, y), expected) << "round " << round << " at " << x << "," << y;
                written += inside && changed ? 1 : 0;
                kept += !inside && changed ? 1 : 0;
            }
        }
    }
    EXPECT_GT(written, 20000u) << "the tiled draws wrote hardly anything";
    EXPECT_GT(kept, 20000u) << "hardly anything fell in skipped tiles";
}

}  // namespace
}  // namespace host
