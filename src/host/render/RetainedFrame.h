#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "host/render/PartsPool.h"
#include "host/render/Renderer.h"
#include "host/render/SoftRaster.h"

namespace host {

// The draw calls of an offscreen frame, kept until the next one so that a
// frame fills again only the pixels where it can differ from the last, and
// there draws as few calls as it can. Calls are drawn when the frame is
// finished, and the picture is the same to the byte as one drawn from
// scratch:
// - A pixel is a function of the calls that reach it, in order. The calls
//   both frames share in the same order (the longest such run) leave every
//   pixel no other call reaches as it was; only the tiles that the calls
//   which came, went or changed meet are filled again.
// - Each tile keeps aside its pixels after the calls it starts with that had
//   not changed since the frame before (a board's ground, lots and roads
//   under the pieces moving on them). While a tile's calls still start with
//   those, it is filled again from that copy, and only the calls after them
//   are drawn over it.
// - A tile where every call that came, went or changed lies under a call
//   both frames share that fills the whole tile opaquely (a lot fading under
//   the bus parked on it) is kept as it is. Where something changed over
//   such a call, the tile is drawn again from it.
// Tiles are independent of each other, so a frame with much to fill again is
// drawn in bands of tile rows on a few threads, the caller's among them.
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
    // Threads a frame with at least `fromPixels` to fill again is drawn on,
    // in bands of tiles (the picture is the same); 0: as many as suit the
    // machine, 1: only the caller's.
    static constexpr size_t kThreadsFromPixels = 50'000;
    void SetThreads(int threads, size_t fromPixels = kThreadsFromPixels);
    // The next frame is drawn from scratch (the pixels were changed elsewhere).
    void Forget();

    // In the last finished frame: calls whose pixels were all kept, the
    // pixels filled again, and those of them that started from a kept copy.
    size_t ReusedCalls() const { return reusedCalls_; }
    size_t RedrawnPixels() const { return redrawnPixels_; }
    size_t RestoredPixels() const { return restoredPixels_; }
    // Pixels kept as they were although a call under them changed.
    size_t CoveredPixels() const { return coveredPixels_; }

  private:
    struct Call {
        size_t vertexBegin = 0, vertexEnd = 0, indexBegin = 0, indexEnd = 0;
        TextureView texture;  // rgba null: untextured
        std::shared_ptr<const void> keep;
        std::optional<PixelRect> clip;
        PixelRect bounds;      // every pixel it may write; empty: none
        uint64_t key = 0;      // equal calls have equal keys
        uint64_t id = 0;       // the same while the call stays the same, frame to frame
        bool settled = false;  // as in the frame before
        bool opaque = false;   // untextured, every corner opaque: hides what is under it
        // The tiles it fills whole, once known (kept while it stays the same).
        bool coverKnown = false;
        std::vector<uint32_t> coverTiles;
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
    // A tile's state while a frame is finished.
    struct TileWalk {
        uint32_t keptMatched = 0;  // leading calls found equal to the kept ones
        uint32_t from = 0;         // first call drawn on it
        uint32_t keepAt = 0;       // first call not settled: keep the pixels before it
        bool keptStillLeads = true;
        bool fromFound = false;
        bool unsettledFound = false;
    };

    static bool Same(const Frame& a, const Call& ca, const Frame& b, const Call& cb);
    void DrawCall(const Frame& frame, const Call& call, const PixelTarget& target) const;
    void DrawAll();
    // Gives the calls the two frames share, in order, their ids from before.
    void MatchCalls();
    // The tiles of `rect` change unless a shared opaque call from `coverFrom`
    // on fills them.
    void MarkDirty(const PixelRect& rect, uint32_t coverFrom);
    void KeepCoveredTiles();
    void FindCoveredTiles(Call& call);
    PixelTarget ClippedTo(const Call& call, const PixelTarget& target) const;
    template <class Visit>
    void ForTilesOf(const PixelRect& rect, Visit&& visit) const;
    // The tiles wholly inside `rect` (clipped to the picture), as a pixel
    // rectangle; empty: none.
    PixelRect TilesInside(const PixelRect& rect) const;
    void CopyTile(int tile, bool toKept);
    // Tile rows rowFrom..rowTo - 1, finished on their own.
    struct Band {
        int rowFrom = 0, rowTo = 0;
        std::vector<std::pair<uint32_t, int>> keeps;  // (before which call, tile)
        std::vector<char> drawn;                      // per call: drawn here
        size_t restored = 0;                          // pixels started from a kept copy
    };
    // Fills the dirty tiles again, `redrawnPixels` in all, in bands.
    void DrawBands(size_t redrawnPixels);
    // Walks, starts and draws the dirty tiles of a band.
    void FinishBand(Band& band);
    size_t TilePixels(int tile) const;
    void FillTileClear(int tile);

    PixelTarget target_;
    Frame previous_, current_;
    bool open_ = false;
    bool reuse_ = true;
    bool forget_ = false;
    uint64_t nextId_ = 1;
    int threads_ = PictureThreads();
    size_t threadsFrom_ = kThreadsFromPixels;
    std::unique_ptr<PartsPool> pool_;  // made when first needed
    size_t reusedCalls_ = 0, redrawnPixels_ = 0, restoredPixels_ = 0, coveredPixels_ = 0;

    // The kept pixels of every tile, and the calls that gave them.
    int tileColumns_ = 0, tileRows_ = 0;
    std::vector<uint8_t> kept_;
    std::vector<std::vector<uint64_t>> keptCalls_;
    std::vector<char> keptValid_;

    // Scratch of one frame.
    std::vector<uint32_t>
        previousMatch_;  // per call of the last frame: its place now; kNever: gone
    std::vector<std::pair<uint64_t, uint32_t>> previousKeys_;
    struct Link {
        uint32_t previous, current;
        int32_t parent;
    };
    std::vector<Link> links_;
    std::vector<int32_t> tails_;
    std::vector<char> dirtyTiles_;
    std::vector<uint32_t> coverFrom_;  // per tile: the first call that may hide the changes
    std::vector<uint32_t>
        coverAt_;  // per changed tile: the last shared call filling it; kNever: none
    std::vector<uint64_t> coverMask_;
    std::vector<TileWalk> walks_;
    std::vector<std::vector<uint64_t>> leading_;  // per tile: settled calls it starts with
    std::vector<uint32_t> tileFrom_;              // per tile: first call drawn; max: none
    std::vector<Band> bands_;
};

}  // namespace host
