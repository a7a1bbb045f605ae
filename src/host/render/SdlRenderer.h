#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/render/Renderer.h"
#include "host/render/SdlHandles.h"
#include "host/render/SoftRaster.h"
#include "host/render/TextEngine.h"

namespace host {

// The SDL2 backend, with SDL_ttf for text. On a window it draws through
// SDL_RenderGeometry, accelerated where the system allows; consecutive calls
// with the same texture go to SDL as one batch. Offscreen (no display needed)
// it fills an SDL surface in memory with its own triangle filler, because
// SDL's software triangles take several times the frame budget on a board.
class SdlRenderer : public Renderer {
  public:
    static std::unique_ptr<SdlRenderer> CreateOffscreen(int width, int height);
    static std::unique_ptr<SdlRenderer> CreateForWindow(SDL_Window* window, bool vsync);
    ~SdlRenderer() override;

    int Width() const override;
    int Height() const override;

    void Begin(const Color& clear) override;
    void DrawTriangles(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                       const Texture* texture, std::string_view label) override;
    void DrawText(const TextDraw& text, std::string_view label) override;
    void SetClip(const std::optional<PixelRect>& clip) override;
    void End() override;
    std::shared_ptr<Texture> CreateTexture(int width, int height,
                                           std::span<const uint8_t> rgba) override;
    std::optional<PixelImage> ReadPixels() override;

    // Offscreen, a frame that starts with the same untextured triangles as
    // the one before (a board whose ground, roads and lots stay put) starts
    // from the pixels those left instead of filling them again: the picture
    // is the same to the byte. On by default; off draws every call.
    void SetReuseUnchangedStart(bool reuse);
    // Leading calls the last frame took from the kept pixels instead of
    // filling them.
    size_t ReusedCalls() const { return reusedCalls_; }

    // Shows the finished frame on the window (nothing offscreen).
    void Present();
    std::string BackendName() const;
    TextEngine& Text() { return text_; }

    // Only the Create functions can make one.
    class Key {
        friend class SdlRenderer;
        Key() = default;
    };
    explicit SdlRenderer(Key) {}

  private:
    bool InitOffscreen(int width, int height);
    PixelTarget OffscreenTarget() const;
    void Flush();
    struct CachedText {
        std::shared_ptr<Texture> texture;
        int width = 0, height = 0;
        bool rightToLeft = false;  // the text starts at the right
        int64_t lastFrame = 0;
    };
    const CachedText* TextPicture(const TextDraw& text, int pixelSize);

    // Textures may outlive their renderer (a cache elsewhere); once it is
    // gone SDL has freed them, and they must not be freed again.
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
    sdl::SurfacePtr target_;  // offscreen picture; null on a window
    sdl::RendererPtr renderer_;
    TextEngine text_;
    std::map<std::string, CachedText> textCache_;
    int64_t frame_ = 0;

    std::vector<Vertex> batchVertices_;
    std::vector<uint32_t> batchIndices_;
    const Texture* batchTexture_ = nullptr;
    bool batchOpaque_ = false;
    std::optional<PixelRect> clip_;

    // The untextured, unclipped triangles a frame starts with, call by call.
    struct DrawStream {
        std::vector<Vertex> vertices;
        std::vector<uint32_t> indices;
        std::vector<std::pair<size_t, size_t>> ends;  // per call: vertex and index end
        void Clear() {
            vertices.clear();
            indices.clear();
            ends.clear();
        }
        std::span<const Vertex> Vertices(size_t call) const;
        std::span<const uint32_t> Indices(size_t call) const;
        bool Same(size_t call, std::span<const Vertex> v, std::span<const uint32_t> i) const;
    };
    bool DrawLeading(std::span<const Vertex> vertices, std::span<const uint32_t> indices);
    void EndLeading();
    void TakeSnapshot(size_t calls);
    void RestoreSnapshot();
    bool reuse_ = true;
    bool leading_ = false;   // still in the frame's leading untextured calls
    bool skipping_ = false;  // leading calls match the snapshot's and are not drawn yet
    bool diverged_ = false;  // a leading call differed from the last frame's
    DrawStream previous_, current_;
    std::vector<uint8_t> snapshot_;  // the pixels after the first snapshotCalls_ calls
    size_t snapshotCalls_ = 0;
    size_t reusedCalls_ = 0;
    Rgba8 clear_, snapshotClear_;
};

}  // namespace host
