#pragma once

#include <cstdint>
#include <span>

#include "host/render/Renderer.h"

namespace host {

// A 32-bit picture in memory, bytes R, G, B, A per pixel.
struct PixelTarget {
    uint8_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0;  // bytes per row
    // Pixels drawn to: columns clipLeft..clipRight-1 of rows clipTop..clipBottom-1,
    // within the picture (the defaults: all of it).
    int clipLeft = 0, clipTop = 0;
    int clipRight = 1 << 30, clipBottom = 1 << 30;
    // A further bound on the pixels written, columns writeLeft..writeRight-1 of
    // rows writeTop..writeBottom-1, that changes none of the pixels inside it:
    // redrawing a part of a picture gives that part exactly as drawing the
    // whole would. (The clip, by contrast, is where a span starts.)
    int writeLeft = 0, writeTop = 0;
    int writeRight = 1 << 30, writeBottom = 1 << 30;
    // With tiles: of those, only pixels in the squares of kWriteTile pixels
    // (tileColumns to a row, from the top left) whose entry in `tiles` is at
    // most tileLevel are written, in the same way.
    const uint32_t* tiles = nullptr;
    int tileColumns = 0;
    uint32_t tileLevel = 0;
};

constexpr int kWriteTileShift = 4;
constexpr int kWriteTile = 1 << kWriteTileShift;

// Fills untextured triangles with colours blended across each one and
// source-over alpha. Pixel centres inside a half-open span are covered, so
// triangles sharing an edge never both cover a pixel (a translucent quad
// shows no seam). This is the offscreen drawing path: SDL's own software
// triangles are several times slower for boards of this size.
void FillTriangles(const PixelTarget& target, std::span<const Vertex> vertices,
                   std::span<const uint32_t> indices);

// The pixels FillTriangles would write with these triangles, whatever their
// colours, within the target's clip and write bounds (tiles are not looked
// at): pixel (x, y) sets bit x - writeLeft of the row y - writeTop in `rows`,
// `words` 64-bit words to a row. The target's pixels are not touched.
void MarkFilledPixels(const PixelTarget& target, std::span<const Vertex> vertices,
                      std::span<const uint32_t> indices, uint64_t* rows, int words);

// A picture to draw from: RGBA bytes, rows from the top.
struct TextureView {
    const uint8_t* rgba = nullptr;
    int width = 0, height = 0;
};

// Textured triangles, sampled bilinearly (clamped at the edges), tinted by
// the first vertex's colour of each triangle (UI quads have one tint) and
// blended source-over.
void FillTexturedTriangles(const PixelTarget& target, std::span<const Vertex> vertices,
                           std::span<const uint32_t> indices, const TextureView& texture);

// Every pixel to one colour.
void ClearTarget(const PixelTarget& target, Rgba8 color);

}  // namespace host
