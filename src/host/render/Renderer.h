#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Math.h"

namespace host {

struct Rgba8 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};
Rgba8 ToRgba8(const Color& color);

// One corner of a triangle: renderer pixels (origin top-left, y down), a
// colour that tints the texture, and texture coordinates in 0..1.
struct Vertex {
    float x = 0, y = 0;
    Rgba8 color;
    float u = 0, v = 0;
};

// A picture the renderer made; only the renderer that made it can draw it.
class Texture {
  public:
    Texture(int width, int height) : width_(width), height_(height) {}
    virtual ~Texture() = default;
    int Width() const { return width_; }
    int Height() const { return height_; }

  private:
    int width_, height_;
};

// A block of text to lay out and draw in a rect. The rect is given by its
// top-left corner and the steps of one local unit along its width and down its
// height, in renderer pixels, so rotated and scaled UI text works.
struct TextDraw {
    std::string_view text;
    std::string_view font;  // family; empty for the default
    bool bold = false;
    float fontSize = 14;   // local units
    float pixelScale = 1;  // renderer pixels per local unit, for sharp glyphs
    Color color;
    Vec2 size{0, 0};  // rect, local units
    Vec2 origin{0, 0};
    Vec2 axisX{1, 0};
    Vec2 axisY{0, 1};
    int hAlign = 0;  // 0 start (left; right for right-to-left text), 1 centre, 2 end
    int vAlign = 0;  // 0 top, 1 middle, 2 bottom
    bool wrap = false;
    float lineSpacing = 1;
};

// A rectangle of renderer pixels (origin top-left, y down).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// RGBA pixels, rows from the top.
struct PixelImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    Rgba8 At(int x, int y) const {
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

// Where frames are drawn: a window, an offscreen picture, or a recorder for
// tests. Calls between Begin and End draw in order, later over earlier, with
// alpha blending. `label` names what is drawn (a node) for the recorder.
class Renderer {
  public:
    virtual ~Renderer() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;

    virtual void Begin(const Color& clear) = 0;
    virtual void DrawTriangles(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                               const Texture* texture, std::string_view label) = 0;
    virtual void DrawText(const TextDraw& text, std::string_view label) = 0;
    // Later calls draw only inside `clip` (none: everywhere) until the next
    // SetClip; Begin clears it.
    virtual void SetClip(const std::optional<PixelRect>& clip) = 0;
    virtual void End() = 0;

    // `rgba` is width * height * 4 bytes, rows from the top.
    virtual std::shared_ptr<Texture> CreateTexture(int width, int height,
                                                   std::span<const uint8_t> rgba) = 0;
    // The last finished frame; none when the backend keeps no pixels.
    virtual std::optional<PixelImage> ReadPixels() = 0;
};

}  // namespace host
