/*
 * Collects a frame's draw calls and, when the frame is finished, redraws only the tiles that
 * differ from the frame before. Begin and Add fill current_; Finish matches its calls with
 * previous_, marks the tiles under calls that came or went, spares those hidden under an unchanged
 * opaque call, and repaints the rest in bands. A repainted tile starts from kept pixels, a
 * covering call or the clear colour. Tiles left alone rely on the target still holding the last
 * frame, so whatever breaks this must set forget_.
 */
#include "host/render/RetainedFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace host {

namespace {

constexpr int kTile = kWriteTile;
// Stands for "no index" in previousMatch_, coverAt_ and tileFrom_. Being the largest value, it
// also makes `tileFrom_ > c` true for tiles that are not redrawn.
constexpr uint32_t kNever = UINT32_MAX;
// Edges are stepped in floats: a span may end this far past its corners.
constexpr float kEdgeMargin = 2.0f;
// Coordinates beyond this are not bounded (a shape behind the camera).
constexpr float kFarOut = 1e5f;

// Folds one word into a running hash; the order of the words counts. Equal hashes prove nothing,
// which is why Same goes on to compare the data.
uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xFF51AFD7ED558CCDull;
}

// A Vertex is five 4-byte fields, 20 bytes, so the third word is half filled and its zeroed rest
// keeps the hash repeatable.
uint64_t MixVertex(uint64_t h, const Vertex& v) {
    uint64_t words[3] = {0, 0, 0};
    static_assert(sizeof(Vertex) <= sizeof words);
    std::memcpy(words, &v, sizeof v);
    return Mix(Mix(Mix(h, words[0]), words[1]), words[2]);
}

// The pixels `vertices` may write, within the picture and the clip.
PixelRect BoundsOf(std::span<const Vertex> vertices, const std::optional<PixelRect>& clip,
                   int width, int height) {
    float left = std::numeric_limits<float>::infinity(), top = left;
    float right = -left, bottom = -left;
    bool far = false;
    for (const Vertex& v : vertices) {
        // The comparison is negated so that a NaN coordinate counts as far too. One such vertex
        // gives up the bounds, and the call is taken to touch the whole picture or clip. The limit
        // also keeps the casts to int below in range.
        if (!(std::fabs(v.x) < kFarOut && std::fabs(v.y) < kFarOut)) {
            far = true;
            break;
        }
        left = std::min(left, v.x);
        right = std::max(right, v.x);
        top = std::min(top, v.y);
        bottom = std::max(bottom, v.y);
    }
    int x0 = 0, y0 = 0, x1 = width, y1 = height;
    if (!far) {
        x0 = std::max(x0, static_cast<int>(std::floor(left - kEdgeMargin)));
        y0 = std::max(y0, static_cast<int>(std::floor(top - kEdgeMargin)));
        x1 = std::min(x1, static_cast<int>(std::ceil(right + kEdgeMargin)));
        y1 = std::min(y1, static_cast<int>(std::ceil(bottom + kEdgeMargin)));
    }
    if (clip) {
        x0 = std::max(x0, clip->x);
        y0 = std::max(y0, clip->y);
        // A negative clip width or height counts as empty, as it does in ClippedTo.
        x1 = std::min(x1, clip->x + std::max(clip->width, 0));
        y1 = std::min(y1, clip->y + std::max(clip->height, 0));
    }
    // Empty on either axis gives an all-zero rect, so callers need to test only the width.
    if (x0 >= x1 || y0 >= y1)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// Clearing leaves the vectors their capacity for the next frame. drawable stays false until
// Finish, which keeps an unfinished frame from being compared with.
void RetainedFrame::Frame::Clear() {
    vertices.clear();
    indices.clear();
    calls.clear();
    drawable = false;
}

// The open frame still goes to the old target. What the new one holds is unknown, so the next
// frame is painted whole.
void RetainedFrame::SetTarget(const PixelTarget& target) {
    Finish();
    target_ = target;
    forget_ = true;
}

void RetainedFrame::Begin(Rgba8 clear) {
    Finish();
    // After the swap previous_ is the frame just finished, and current_ is the one before it,
    // whose buffers are emptied for reuse.
    std::swap(previous_, current_);
    current_.Clear();
    // FillTileClear writes alpha 255 as well, so a tile cleared on its own matches, and clear
    // colours that differ only in alpha compare equal in Finish.
    current_.clear = {clear.r, clear.g, clear.b, 255};
    current_.width = target_.width;
    current_.height = target_.height;
    open_ = true;
}

void RetainedFrame::Add(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                        const TextureView* texture, std::shared_ptr<const void> keep,
                        const std::optional<PixelRect>& clip) {
    Call call;
    call.texture = texture ? *texture : TextureView{};
    // Drawing waits until Finish, so the call holds `keep` as long as its frame is stored, which
    // lasts through the comparison with the next frame.
    call.keep = std::move(keep);
    call.clip = clip;
    if (!open_) {
        // The frame was finished (read back) before this call: draw it now.
        Frame single;
        single.vertices.assign(vertices.begin(), vertices.end());
        single.indices.assign(indices.begin(), indices.end());
        call.vertexEnd = single.vertices.size();
        call.indexEnd = single.indices.size();
        DrawCall(single, call, target_);
        // These pixels belong to no recorded frame, so the next frame cannot build on what the
        // target holds.
        forget_ = true;
        return;
    }
    Frame& f = current_;
    call.vertexBegin = f.vertices.size();
    call.indexBegin = f.indices.size();
    f.vertices.insert(f.vertices.end(), vertices.begin(), vertices.end());
    // Indices stay relative to the call's own first vertex, since DrawCall passes the call's
    // vertices as a span of their own. This also lets Same match a call whose place in the buffers
    // has shifted.
    f.indices.insert(f.indices.end(), indices.begin(), indices.end());
    call.vertexEnd = f.vertices.size();
    call.indexEnd = f.indices.size();
    call.bounds = BoundsOf(vertices, clip, f.width, f.height);
    // A few corners and the sizes tell most calls apart; Same compares all.
    uint64_t key =
        Mix(Mix(vertices.size(), indices.size()), reinterpret_cast<uintptr_t>(call.texture.rgba));
    // The casts through uint32_t stop a negative low half from spilling its sign into the high
    // half: x 3 and y -1 pack to 0x00000003FFFFFFFF.
    if (clip)
        key = Mix(Mix(key, static_cast<uint64_t>(static_cast<uint32_t>(clip->x)) << 32 |
                               static_cast<uint32_t>(clip->y)),
                  static_cast<uint64_t>(static_cast<uint32_t>(clip->width)) << 32 |
                      static_cast<uint32_t>(clip->height));
    if (!vertices.empty()) {
        key = MixVertex(key, vertices.front());
        key = MixVertex(key, vertices[vertices.size() / 2]);
        key = MixVertex(key, vertices.back());
    }
    call.key = key;
    // Texture alpha is not looked at, so a textured call never counts as opaque and never covers a
    // tile.
    call.opaque =
        !call.texture.rgba && std::all_of(vertices.begin(), vertices.end(),
                                          [](const Vertex& v) { return v.color.a == 255; });
    f.calls.push_back(std::move(call));
}

// The key settles most unequal pairs cheaply; the rest guards against equal hashes. Vertices are
// compared as bytes, so 0 and -0 differ, which costs a redraw but not a wrong match. Of a texture
// only the address and size are compared, so pixels rewritten in place pass as unchanged.
bool RetainedFrame::Same(const Frame& a, const Call& ca, const Frame& b, const Call& cb) {
    const size_t vertices = ca.vertexEnd - ca.vertexBegin, indices = ca.indexEnd - ca.indexBegin;
    return ca.key == cb.key && vertices == cb.vertexEnd - cb.vertexBegin &&
           indices == cb.indexEnd - cb.indexBegin && ca.texture.rgba == cb.texture.rgba &&
           ca.texture.width == cb.texture.width && ca.texture.height == cb.texture.height &&
           ca.clip == cb.clip &&
           std::memcmp(a.vertices.data() + ca.vertexBegin, b.vertices.data() + cb.vertexBegin,
                       vertices * sizeof(Vertex)) == 0 &&
           std::memcmp(a.indices.data() + ca.indexBegin, b.indices.data() + cb.indexBegin,
                       indices * sizeof(uint32_t)) == 0;
}

PixelTarget RetainedFrame::ClippedTo(const Call& call, const PixelTarget& target) const {
    PixelTarget t = target;
    if (call.clip) {
        t.clipLeft = call.clip->x;
        t.clipTop = call.clip->y;
        t.clipRight = call.clip->x + std::max(call.clip->width, 0);
        t.clipBottom = call.clip->y + std::max(call.clip->height, 0);
    }
    return t;
}

// Draws one call within whatever write limits `target` carries, so whole frames, late single calls
// and bands all share it.
void RetainedFrame::DrawCall(const Frame& frame, const Call& call,
                             const PixelTarget& target) const {
    if (!target.pixels)
        return;
    const PixelTarget t = ClippedTo(call, target);
    const std::span<const Vertex> vertices(frame.vertices.data() + call.vertexBegin,
                                           call.vertexEnd - call.vertexBegin);
    const std::span<const uint32_t> indices(frame.indices.data() + call.indexBegin,
                                            call.indexEnd - call.indexBegin);
    if (call.texture.rgba) {
        FillTexturedTriangles(t, vertices, indices, call.texture);
    } else {
        FillTriangles(t, vertices, indices);
    }
}

void RetainedFrame::DrawAll() {
    ClearTarget(target_, current_.clear);
    for (const Call& call : current_.calls) {
        if (call.bounds.width > 0)
            DrawCall(current_, call, target_);
    }
}

void RetainedFrame::MatchCalls() {
    // The longest run of calls the two frames share in the same order: a
    // longest increasing run of the last frame's positions, taking each of
    // this frame's calls with its equals there from last to first.
    const size_t np = previous_.calls.size(), nc = current_.calls.size();
    previousMatch_.assign(np, kNever);
    previousKeys_.clear();
    for (size_t p = 0; p < np; ++p) {
        // Calls that touch no pixel are left out in both frames: they need no match and dirty no
        // tile.
        if (previous_.calls[p].bounds.width > 0)
            previousKeys_.emplace_back(previous_.calls[p].key, static_cast<uint32_t>(p));
    }
    // Sorting by key, then position, groups equal keys for equal_range and keeps the positions
    // within a group rising.
    std::sort(previousKeys_.begin(), previousKeys_.end());
    links_.clear();
    tails_.clear();
    for (size_t c = 0; c < nc; ++c) {
        const Call& call = current_.calls[c];
        if (call.bounds.width <= 0)
            continue;
        auto [first, last] = std::equal_range(
            previousKeys_.begin(), previousKeys_.end(), std::pair<uint64_t, uint32_t>{call.key, 0},
            [](const auto& a, const auto& b) { return a.first < b.first; });
        // Going down in position stops two equals of one call from forming a chain: of positions 2
        // and 5, 5 is placed first and 2 then replaces it instead of being followed by it.
        for (auto it = last; it != first;) {
            --it;
            const uint32_t p = it->second;
            if (!Same(previous_, previous_.calls[p], current_, call))
                continue;
            // tails_[n] is the link that ends a run of n + 1 calls at the lowest position so far.
            // With A B C before and B C A now, the positions come as 1, 2, 0. tails_ ends as links
            // to 0 and 2, and going back from 2 to its parent 1 settles B and C, while A is drawn
            // anew.
            const auto at = std::lower_bound(
                tails_.begin(), tails_.end(), p,
                [&](int32_t link, uint32_t value) { return links_[link].previous < value; });
            const int32_t parent = at == tails_.begin() ? -1 : *(at - 1);
            links_.push_back({p, static_cast<uint32_t>(c), parent});
            const auto id = static_cast<int32_t>(links_.size() - 1);
            if (at == tails_.end()) {
                tails_.push_back(id);
            } else {
                *at = id;
            }
        }
    }
    // Parents lead from the end of the longest run back to its start; calls off this path stay
    // unsettled.
    for (int32_t link = tails_.empty() ? -1 : tails_.back(); link >= 0;
         link = links_[link].parent) {
        Call& before = previous_.calls[links_[link].previous];
        previousMatch_[links_[link].previous] = links_[link].current;
        Call& call = current_.calls[links_[link].current];
        // keptCalls_ lists calls by id, so a matched call has to carry its id on for kept pixels
        // to be recognised.
        call.id = before.id;
        call.settled = true;
        call.coverKnown = before.coverKnown;
        // This can be moved out because Finish needs only the bounds of unmatched calls from
        // previous_ after this.
        call.coverTiles = std::move(before.coverTiles);
    }
}

template <class Visit>
void RetainedFrame::ForTilesOf(const PixelRect& r, Visit&& visit) const {
    if (r.width <= 0 || r.height <= 0)
        return;
    // The last pixel, not the end, picks the last tile: a rect at x = kTile that is kTile wide
    // gives c0 = 1 and c1 = (2 * kTile - 1) / kTile = 1. The origin must not be negative, which
    // BoundsOf sees to.
    const int c0 = r.x / kTile, c1 = std::min((r.x + r.width - 1) / kTile, tileColumns_ - 1);
    const int r0 = r.y / kTile, r1 = std::min((r.y + r.height - 1) / kTile, tileRows_ - 1);
    for (int row = r0; row <= r1; ++row) {
        for (int col = c0; col <= c1; ++col)
            visit(row * tileColumns_ + col);
    }
}

// Left and top round up to a tile edge, right and bottom round down, so partly touched tiles drop
// out. In a wider picture, a rect from kTile / 2 to 3 * kTile leaves columns 1 and 2.
PixelRect RetainedFrame::TilesInside(const PixelRect& r) const {
    const int width = current_.width, height = current_.height;
    // A tile cut by the picture's edge counts as inside up to that edge.
    const int x0 = (r.x + kTile - 1) / kTile * kTile, y0 = (r.y + kTile - 1) / kTile * kTile;
    const int x1 = r.x + r.width >= width ? width : (r.x + r.width) / kTile * kTile;
    const int y1 = r.y + r.height >= height ? height : (r.y + r.height) / kTile * kTile;
    if (r.width <= 0 || r.height <= 0 || x0 >= x1 || y0 >= y1)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// coverFrom is the index of the first call in this frame that can hide the change; a tile with
// several changes keeps the highest.
void RetainedFrame::MarkDirty(const PixelRect& r, uint32_t coverFrom) {
    ForTilesOf(r, [&](int tile) {
        const auto t = static_cast<size_t>(tile);
        dirtyTiles_[t] = 1;
        coverFrom_[t] = std::max(coverFrom_[t], coverFrom);
    });
}

// This rasterises the call into a mask, so it runs only on demand, and MatchCalls hands the result
// on from frame to frame.
void RetainedFrame::FindCoveredTiles(Call& call) {
    call.coverKnown = true;
    call.coverTiles.clear();
    const PixelRect inside = TilesInside(call.bounds);
    if (inside.width <= 0)
        return;
    // One bit per pixel, with each row padded to whole 64-bit words: 100 pixels take 2 words.
    const int words = (inside.width + 63) / 64;
    coverMask_.assign(static_cast<size_t>(words) * static_cast<size_t>(inside.height), 0);
    PixelTarget t = ClippedTo(call, target_);
    t.writeLeft = inside.x;
    t.writeTop = inside.y;
    t.writeRight = inside.x + inside.width;
    t.writeBottom = inside.y + inside.height;
    MarkFilledPixels(
        t, {current_.vertices.data() + call.vertexBegin, call.vertexEnd - call.vertexBegin},
        {current_.indices.data() + call.indexBegin, call.indexEnd - call.indexBegin},
        coverMask_.data(), words);
    auto rowFull = [&](const uint64_t* row, int from, int to) {
        for (; from < to; ++from) {
            if (!(row[from >> 6] >> (from & 63) & 1))
                return false;
        }
        return true;
    };
    ForTilesOf(inside, [&](int tile) {
        // `inside` starts on a tile edge, so these offsets into the mask are whole tiles and not
        // negative.
        const int x = (tile % tileColumns_) * kTile - inside.x;
        const int y = (tile / tileColumns_) * kTile - inside.y;
        const int w = std::min(kTile, inside.width - x), h = std::min(kTile, inside.height - y);
        for (int row = y; row < y + h; ++row) {
            if (!rowFull(coverMask_.data() + static_cast<size_t>(row) * static_cast<size_t>(words),
                         x, x + w))
                return;
        }
        call.coverTiles.push_back(static_cast<uint32_t>(tile));
    });
}

void RetainedFrame::KeepCoveredTiles() {
    // A tile stays as it was when a call both frames share fills it whole,
    // opaquely, after everything that changed on it: its pixels are those
    // of that call and the same calls after it, in both frames.
    coveredPixels_ = 0;
    coverAt_.assign(dirtyTiles_.size(), kNever);
    // From the last call down, so the first cover found on a tile is the topmost one.
    for (uint32_t c = static_cast<uint32_t>(current_.calls.size()); c-- > 0;) {
        Call& call = current_.calls[c];
        if (!call.settled || !call.opaque || call.bounds.width <= 0)
            continue;
        // Finding covered tiles is costly, so a call is passed over when no dirty tile inside it
        // still lacks a cover.
        bool wanted = false;
        ForTilesOf(TilesInside(call.bounds), [&](int tile) {
            const auto t = static_cast<size_t>(tile);
            wanted = wanted || (dirtyTiles_[t] && coverAt_[t] == kNever);
        });
        if (!wanted)
            continue;
        if (!call.coverKnown)
            FindCoveredTiles(call);
        for (const uint32_t t : call.coverTiles) {
            if (!dirtyTiles_[t] || coverAt_[t] != kNever)
                continue;
            // With calls ground, dot, panel before and ground, panel now, the lost dot gives
            // coverFrom 1. The panel is call 1, so 1 > 1 fails and the tiles it fills turn clean.
            // Had a new call come after the panel, coverFrom would be 2 and the tile would be
            // redrawn starting with the panel.
            if (coverFrom_[t] > c) {
                // Changed over it: redrawn from it.
                coverAt_[t] = c;
                continue;
            }
            dirtyTiles_[t] = 0;
            coveredPixels_ += TilePixels(static_cast<int>(t));
        }
    }
}

// kept_ is laid out like the picture but without row padding, so a tile has the same place in
// both, and tiles of different bands do not overlap.
void RetainedFrame::CopyTile(int tile, bool toKept) {
    const int x = (tile % tileColumns_) * kTile, y = (tile / tileColumns_) * kTile;
    const size_t bytes = static_cast<size_t>(std::min(kTile, current_.width - x)) * 4;
    const size_t keptPitch = static_cast<size_t>(current_.width) * 4;
    for (int row = y; row < std::min(y + kTile, current_.height); ++row) {
        uint8_t* picture = target_.pixels +
                           static_cast<size_t>(row) * static_cast<size_t>(target_.pitch) +
                           static_cast<size_t>(x) * 4;
        uint8_t* kept =
            kept_.data() + static_cast<size_t>(row) * keptPitch + static_cast<size_t>(x) * 4;
        if (toKept) {
            std::memcpy(kept, picture, bytes);
        } else {
            std::memcpy(picture, kept, bytes);
        }
    }
}

void RetainedFrame::FillTileClear(int tile) {
    const int x = (tile % tileColumns_) * kTile, y = (tile / tileColumns_) * kTile;
    const int width = std::min(kTile, current_.width - x);
    // Red goes in the lowest byte, which a little-endian machine stores as r, g, b, a.
    const uint32_t clear = static_cast<uint32_t>(current_.clear.r) |
                           static_cast<uint32_t>(current_.clear.g) << 8 |
                           static_cast<uint32_t>(current_.clear.b) << 16 | 0xFF000000u;
    for (int row = y; row < std::min(y + kTile, current_.height); ++row) {
        auto* pixels = reinterpret_cast<uint32_t*>(
            target_.pixels + static_cast<size_t>(row) * static_cast<size_t>(target_.pitch));
        std::fill(pixels + x, pixels + x + width, clear);
    }
}

void RetainedFrame::Finish() {
    if (!open_)
        return;
    // From here until the next Begin, Add draws straight onto the target.
    open_ = false;
    const int width = current_.width, height = current_.height;
    const size_t all = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Any of these means the target cannot be taken to hold a comparable frame. A new clear colour
    // counts because it also shows where no call would mark a tile dirty.
    const bool fromScratch = !reuse_ || forget_ || !previous_.drawable ||
                             !(previous_.clear == current_.clear) || previous_.width != width ||
                             previous_.height != height || !target_.pixels;
    forget_ = false;
    current_.drawable = true;
    const int columns = (width + kTile - 1) / kTile, rows = (height + kTile - 1) / kTile;
    const size_t tiles = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    if (fromScratch || columns != tileColumns_ || rows != tileRows_) {
        // What was kept came from other frames: keep nothing.
        tileColumns_ = columns;
        tileRows_ = rows;
        kept_.assign(all * 4, 0);
        keptCalls_.assign(tiles, {});
        keptValid_.assign(tiles, 0);
    }
    if (fromScratch) {
        // Ids only count up, so a new call cannot be mistaken for one in an older kept list.
        for (Call& call : current_.calls)
            call.id = nextId_++;
        DrawAll();
        reusedCalls_ = 0;
        redrawnPixels_ = all;
        restoredPixels_ = 0;
        coveredPixels_ = 0;
        return;
    }
    MatchCalls();
    for (Call& call : current_.calls) {
        if (!call.settled)
            call.id = nextId_++;
    }
    dirtyTiles_.assign(tiles, 0);
    coverFrom_.assign(tiles, 0);
    const auto count = static_cast<uint32_t>(current_.calls.size());
    // A call that went was under the shared calls after it.
    uint32_t nextShared = count;
    // Going backwards makes nextShared the current index of the nearest shared call after p. With
    // none after it, the value stays count, which no cover can reach.
    for (size_t p = previous_.calls.size(); p-- > 0;) {
        if (previousMatch_[p] != kNever) {
            nextShared = previousMatch_[p];
        } else {
            MarkDirty(previous_.calls[p].bounds, nextShared);
        }
    }
    for (uint32_t c = 0; c < count; ++c) {
        // A new call at c can be hidden only by calls from c + 1 on.
        if (!current_.calls[c].settled)
            MarkDirty(current_.calls[c].bounds, c + 1);
    }
    KeepCoveredTiles();

    size_t redrawn = 0;
    for (size_t t = 0; t < tiles; ++t)
        redrawn += dirtyTiles_[t] ? TilePixels(static_cast<int>(t)) : 0;
    // Per-tile state gets its size before any thread starts; the bands then write only the entries
    // of their own tiles.
    walks_.assign(tiles, TileWalk{});
    leading_.resize(tiles);
    tileFrom_.assign(tiles, kNever);
    DrawBands(redrawn);
    redrawnPixels_ = redrawn;
}

size_t RetainedFrame::TilePixels(int tile) const {
    const int x = (tile % tileColumns_) * kTile, y = (tile / tileColumns_) * kTile;
    return static_cast<size_t>(std::min(kTile, current_.width - x)) *
           static_cast<size_t>(std::min(kTile, current_.height - y));
}

void RetainedFrame::DrawBands(size_t redrawnPixels) {
    const auto count = static_cast<uint32_t>(current_.calls.size());
    // When there is enough to draw, a band of tile rows for each thread, with
    // about as many changed tiles each (more bands only draw the shapes they
    // share more often).
    const bool shared = threads_ > 1 && redrawnPixels >= threadsFrom_;
    // Made on first need and kept for later frames, so small redraws alone start no threads.
    if (shared && !pool_)
        pool_ = std::make_unique<PartsPool>(threads_);
    const int parts = shared ? pool_->Threads() : 1;
    std::vector<int> firstRows{0};
    if (parts > 1) {
        size_t dirty = 0;
        for (char d : dirtyTiles_)
            dirty += d ? 1 : 0;
        size_t seen = 0;
        for (int row = 0; row < tileRows_; ++row) {
            for (int col = 0; col < tileColumns_; ++col)
                seen += dirtyTiles_[static_cast<size_t>(row * tileColumns_ + col)] ? 1 : 0;
            const size_t band = firstRows.size();
            // Splits once the rows so far hold their share: with 8 changed tiles and 4 parts, new
            // bands start after 2, 4 and 6 tiles. Bands are whole tile rows, so no tile belongs to
            // two threads.
            if (seen * static_cast<size_t>(parts) >= dirty * band && row + 1 < tileRows_ &&
                static_cast<int>(band) < parts)
                firstRows.push_back(row + 1);
        }
    }
    firstRows.push_back(tileRows_);
    const int bands = static_cast<int>(firstRows.size()) - 1;
    bands_.resize(static_cast<size_t>(bands));
    for (int b = 0; b < bands; ++b) {
        Band& band = bands_[static_cast<size_t>(b)];
        band.rowFrom = firstRows[static_cast<size_t>(b)];
        band.rowTo = firstRows[static_cast<size_t>(b) + 1];
    }
    auto finish = [this](int b) { FinishBand(bands_[static_cast<size_t>(b)]); };
    if (bands > 1) {
        pool_->Run(bands, finish);
    } else {
        finish(0);
    }
    // Summed after all bands are done, so they need no shared counters.
    restoredPixels_ = 0;
    for (int b = 0; b < bands; ++b)
        restoredPixels_ += bands_[static_cast<size_t>(b)].restored;
    reusedCalls_ = 0;
    for (uint32_t c = 0; c < count; ++c) {
        if (current_.calls[c].bounds.width <= 0)
            continue;
        // A call that crosses several bands counts once, and as reused only if none of them drew
        // it.
        bool drawn = false;
        for (int b = 0; b < bands && !drawn; ++b)
            drawn = bands_[static_cast<size_t>(b)].drawn[c] != 0;
        reusedCalls_ += drawn ? 0 : 1;
    }
}

// May run on several threads at once, each with its own band. It writes only the pixels, kept
// copies and walk entries of tiles in its rows.
void RetainedFrame::FinishBand(Band& band) {
    const auto count = static_cast<uint32_t>(current_.calls.size());
    const int firstTile = band.rowFrom * tileColumns_, endTile = band.rowTo * tileColumns_;
    const int pixelTop = band.rowFrom * kTile;
    const int pixelBottom = std::min(band.rowTo * kTile, current_.height);
    // The part of a call's bounds in the band.
    auto inBand = [&](const PixelRect& r) {
        const int top = std::max(r.y, pixelTop), bottom = std::min(r.y + r.height, pixelBottom);
        return r.width > 0 && top < bottom ? PixelRect{r.x, top, r.width, bottom - top}
                                           : PixelRect{};
    };

    // Walk each dirty tile's calls: do they still start with the kept ones,
    // and which settled calls do they start with now.
    for (int tile = firstTile; tile < endTile; ++tile) {
        if (dirtyTiles_[static_cast<size_t>(tile)])
            leading_[static_cast<size_t>(tile)].clear();
    }
    for (uint32_t c = 0; c < count; ++c) {
        const Call& call = current_.calls[c];
        ForTilesOf(inBand(call.bounds), [&](int tile) {
            const auto t = static_cast<size_t>(tile);
            if (!dirtyTiles_[t])
                return;
            TileWalk& walk = walks_[t];
            const std::vector<uint64_t>& kept = keptCalls_[t];
            // Calls come in draw order, so the kept list must equal the tile's first calls one by
            // one. Kept ids 7, 9 against 7, 9, 12 now: both match and `from` becomes the index of
            // call 12. Against 7, 12 the second differs and the kept pixels are of no use.
            if (walk.keptStillLeads && !walk.fromFound) {
                if (walk.keptMatched < kept.size()) {
                    if (kept[walk.keptMatched] == call.id) {
                        ++walk.keptMatched;
                    } else {
                        walk.keptStillLeads = false;
                    }
                } else {
                    walk.from = c;
                    walk.fromFound = true;
                }
            }
            // Only calls shared with the last frame go into the list, up to the first new one;
            // keepAt marks the moment before which the copy has to be taken.
            if (!walk.unsettledFound) {
                if (call.settled) {
                    leading_[t].push_back(call.id);
                } else {
                    walk.unsettledFound = true;
                    walk.keepAt = c;
                }
            }
        });
    }

    // Start the dirty tiles from what was kept, a call that fills them, or
    // the background; note the tiles that can keep a longer start.
    band.keeps.clear();
    band.restored = 0;
    for (int tile = firstTile; tile < endTile; ++tile) {
        const auto t = static_cast<size_t>(tile);
        if (!dirtyTiles_[t])
            continue;
        TileWalk& walk = walks_[t];
        // Every kept call must have been met: a shorter match means one of them is gone from the
        // tile.
        const bool keptLeads =
            keptValid_[t] && walk.keptStillLeads && walk.keptMatched == keptCalls_[t].size();
        const uint32_t afterKept = walk.fromFound ? walk.from : count;
        // Under a call that fills the tile whole, what came before shows nowhere.
        const uint32_t cover = coverAt_[t];
        // If the kept pixels end before the cover, using them would mean drawing calls that the
        // cover then hides, so the tile starts at the cover.
        const bool useKept = keptLeads && (cover == kNever || afterKept >= cover);
        if (useKept) {
            CopyTile(tile, false);
            walk.from = afterKept;
            band.restored += TilePixels(tile);
        } else if (cover != kNever) {
            walk.from = cover;
            // Kept pixels that still lead stay valid for later frames, though they are too short
            // to help in this one.
            keptValid_[t] = keptLeads ? keptValid_[t] : 0;
        } else {
            FillTileClear(tile);
            walk.from = 0;
            keptValid_[t] = 0;
        }
        tileFrom_[t] = walk.from;
        if (!walk.unsettledFound)
            walk.keepAt = count;
        // Above `from` there are settled calls to add to the kept start; when the two are equal,
        // there is nothing to add. A cover that comes after the first new call makes keepAt the
        // smaller, and then the start is not drawn at all.
        if (walk.keepAt > walk.from && !leading_[t].empty())
            band.keeps.emplace_back(walk.keepAt, tile);
    }
    std::sort(band.keeps.begin(), band.keeps.end());

    // Draw each call on the dirty tiles it comes on, keeping each tile's
    // pixels aside just before its first unsettled call.
    band.drawn.assign(count, 0);
    auto keep = band.keeps.begin();
    // Has to run before call c is drawn, or the copy would include it. The list is sorted by
    // keepAt, so one pass of the iterator serves all calls.
    auto keepUpTo = [&](uint32_t c) {
        for (; keep != band.keeps.end() && keep->first <= c; ++keep) {
            const int tile = keep->second;
            CopyTile(tile, true);
            // The old list lands in leading_ and is emptied when the tile is next walked.
            std::swap(keptCalls_[static_cast<size_t>(tile)], leading_[static_cast<size_t>(tile)]);
            keptValid_[static_cast<size_t>(tile)] = 1;
        }
    };
    PixelTarget target = target_;
    target.tileColumns = tileColumns_;
    for (uint32_t c = 0; c < count; ++c) {
        keepUpTo(c);
        const Call& call = current_.calls[c];
        const PixelRect part = inBand(call.bounds);
        if (part.width <= 0)
            continue;
        // Bound the writes to the tiles it is drawn on.
        int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
        bool someSkipped = false;
        ForTilesOf(part, [&](int tile) {
            // Clean tiles hold kNever and are skipped for every call; a restored or covered tile
            // is skipped until its starting call.
            if (tileFrom_[static_cast<size_t>(tile)] > c) {
                someSkipped = true;
                return;
            }
            const int x = (tile % tileColumns_) * kTile, y = (tile / tileColumns_) * kTile;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x + kTile);
            bottom = std::max(bottom, y + kTile);
        });
        if (right < 0)
            continue;
        band.drawn[c] = 1;
        target.writeLeft = left;
        target.writeTop = top;
        target.writeRight = right;
        target.writeBottom = bottom;
        // The box can take in tiles that must not be touched, so this call's index goes along to
        // be held against their starts.
        target.tileLevel = c;
        // Drawn on every tile it meets, the bounds alone will do.
        target.tiles = someSkipped ? tileFrom_.data() : nullptr;
        DrawCall(current_, call, target);
    }
    // Tiles without a new call have keepAt equal to count, which the loop does not reach.
    keepUpTo(kNever);
}

void RetainedFrame::SetThreads(int threads, size_t fromPixels) {
    threads_ = threads > 0 ? threads : PictureThreads();
    threadsFrom_ = fromPixels;
    // Dropped so that DrawBands builds a pool with the new thread count.
    pool_.reset();
}

// After a switch either way the next frame is drawn whole, so reuse starts from known pixels.
void RetainedFrame::SetReuse(bool reuse) {
    reuse_ = reuse;
    forget_ = true;
}

// Needed when something else has written to the target: clean tiles are not repainted, so foreign
// pixels would stay.
void RetainedFrame::Forget() {
    forget_ = true;
}

}  // namespace host
