#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "host/render/Renderer.h"
#include "host/render/SoftRaster.h"

namespace host {

// The draw calls of an offscreen frame, kept until the next one so that a
// frame fills again only the pixels where it can differ from the last. A pixel
// is a function of the calls that reach it, in order: the calls both frames
// share in the same order (the longest such run of calls) leave every pixel
// that no other call reaches as it was. Only the rectangles of the calls that
// came, went or changed are cleared and drawn again, with every call that
// meets them, so the picture is the same to the byte as one drawn from
// scratch. Calls are drawn when the frame is finished.
class RetainedFrame {
  public:
    // The picture drawn to, unclipped; it keeps the last frame's pixels
    // between frames (nothing else draws to it).
    void SetTarget(const PixelTarget& target);
    // Starts a frame cleared to `clear`, taken as opaque. A frame still open
    // is finished first.
    void Begin(Rgba8 clear);
    // A call in the frame. `texture` (none: untextured) must stay readable as
    // long as `keep` lives; it is held until the frame after next begins.
    void Add(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
             const TextureView* texture, std::shared_ptr<const void> keep,
             const std::optional<PixelRect>& clip);
    // Draws what the frame needs. Calls added after it (or before the first
    // frame) are drawn at once, and the next frame draws everything.
    void Finish();

    // Off: every frame is drawn from scratch.
    void SetReuse(bool reuse);
    // The next frame is drawn from scratch (the pixels were changed elsewhere).
    void Forget();

    // In the last finished frame: calls whose pixels were all kept, and the
    // pixels cleared and drawn again.
    size_t ReusedCalls() const { return reusedCalls_; }
    size_t RedrawnPixels() const { return redrawnPixels_; }

  private:
    struct Call {
        size_t vertexBegin = 0, vertexEnd = 0, indexBegin = 0, indexEnd = 0;
        TextureView texture;  // rgba null: untextured
        std::shared_ptr<const void> keep;
        std::optional<PixelRect> clip;
        PixelRect bounds;  // every pixel it may write; empty: none
        uint64_t key = 0;  // equal calls have equal keys
    };
    struct Frame {
        std::vector<Vertex> vertices;
        std::vector<uint32_t> indices;
        std::vector<Call> calls;
        Rgba8 clear;
        int width = 0, height = 0;
        bool drawable = false;  // its pixels are what its calls give
        void Clear();
    };

    static bool Same(const Frame& a, const Call& ca, const Frame& b, const Call& cb);
    void DrawCall(const Frame& frame, const Call& call, const PixelRect* part) const;
    void DrawAll();
    // Marks in current_/previous_ the calls the two frames share, in order.
    void MatchCalls();
    void MarkDirty(const PixelRect& rect);
    void CollectDirtyRects();

    PixelTarget target_;
    Frame previous_, current_;
    bool open_ = false;
    bool reuse_ = true;
    bool forget_ = false;
    size_t reusedCalls_ = 0, redrawnPixels_ = 0;

    // Scratch of one frame.
    std::vector<char> previousShared_, currentShared_;
    std::vector<std::pair<uint64_t, uint32_t>> previousKeys_;
    struct Link {
        uint32_t previous, current;
        int32_t parent;
    };
    std::vector<Link> links_;
    std::vector<int32_t> tails_;
    int tileColumns_ = 0, tileRows_ = 0;
    std::vector<char> dirtyTiles_;
    std::vector<PixelRect> dirtyRects_;
    std::vector<size_t> openRects_, nextOpen_;
};

}  // namespace host
