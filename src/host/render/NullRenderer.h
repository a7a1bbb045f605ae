#pragma once

#include <string>
#include <vector>

#include "host/render/Renderer.h"

namespace host {

// Draws nothing and remembers every call of the last frame, for tests.
class NullRenderer : public Renderer {
  public:
    struct Call {
        enum class Kind { Triangles, Text } kind = Kind::Triangles;
        std::string label;
        std::vector<Vertex> vertices;
        std::vector<uint32_t> indices;
        size_t triangles = 0;
        bool textured = false;
        std::string text;               // Text calls
        TextDraw textDraw;              // Text calls, without the text view (see `text`)
        std::optional<PixelRect> clip;  // the clip it was drawn under
    };

    NullRenderer(int width = 540, int height = 960) : width_(width), height_(height) {}

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void Resize(int width, int height) {
        width_ = width;
        height_ = height;
    }

    void Begin(const Color& clear) override;
    void DrawTriangles(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                       const Texture* texture, std::string_view label) override;
    void DrawText(const TextDraw& text, std::string_view label) override;
    void SetClip(const std::optional<PixelRect>& clip) override { clip_ = clip; }
    void End() override { ++frames_; }
    std::shared_ptr<Texture> CreateTexture(int width, int height,
                                           std::span<const uint8_t> rgba) override;
    std::optional<PixelImage> ReadPixels() override { return std::nullopt; }

    const std::vector<Call>& Calls() const { return calls_; }
    // Labels of the calls in order, each once per run of calls with that label.
    std::vector<std::string> Labels() const;
    const Color& ClearColor() const { return clear_; }
    int Frames() const { return frames_; }
    int TexturesCreated() const { return texturesCreated_; }

  private:
    int width_, height_;
    std::vector<Call> calls_;
    Color clear_;
    std::optional<PixelRect> clip_;
    int frames_ = 0;
    int texturesCreated_ = 0;
};

}  // namespace host
