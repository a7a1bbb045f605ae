#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/render/Renderer.h"
#include "host/render/RetainedFrame.h"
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

    // Offscreen, a frame fills again only the pixels where it can differ
    // from the one before (a board whose ground, roads and lots stay put
    // while a few pieces move): the picture is the same to the byte. On by
    // default; off draws every frame from scratch.
    void SetReuseUnchangedPixels(bool reuse);
    // Offscreen, the threads a frame with at least `fromPixels` to fill again
    // is drawn on, in bands (the picture is the same); 0: as suits the
    // machine, 1: one.
    void SetDrawThreads(int threads, size_t fromPixels = RetainedFrame::kThreadsFromPixels) {
        retained_.SetThreads(threads, fromPixels);
    }
    // In the last offscreen frame: calls whose pixels were all kept from the
    // frame before, the pixels filled again, those of them that started
    // from the kept pixels of the calls under the ones that changed, and the
    // pixels kept as they were because an unchanged opaque call hides every
    // change under it.
    size_t ReusedCalls() const { return retained_.ReusedCalls(); }
    size_t RedrawnPixels() const { return retained_.RedrawnPixels(); }
    size_t RestoredPixels() const { return retained_.RestoredPixels(); }
    size_t CoveredPixels() const { return retained_.CoveredPixels(); }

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

    RetainedFrame retained_;  // offscreen: the frame's calls, drawn at its end
};

}  // namespace host
