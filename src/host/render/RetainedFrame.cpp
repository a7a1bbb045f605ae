#include "host/render/RetainedFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace host {

namespace {

// Dirty pixels are gathered in square tiles of this side.
constexpr int kTile = 16;
// Past this share of the picture dirty, drawing it all is cheaper.
constexpr double kRedrawAllAbove = 0.6;
// Edges are stepped in floats: a span may end this far past its corners.
constexpr float kEdgeMargin = 2.0f;
// Coordinates beyond this are not bounded (a shape behind the camera).
constexpr float kFarOut = 1e5f;

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xFF51AFD7ED558CCDull;
}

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
        x1 = std::min(x1, clip->x + std::max(clip->width, 0));
        y1 = std::min(y1, clip->y + std::max(clip->height, 0));
    }
    if (x0 >= x1 || y0 >= y1)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Meets(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

}  // namespace

void RetainedFrame::Frame::Clear() {
    vertices.clear();
    indices.clear();
    calls.clear();
    drawable = false;
}

void RetainedFrame::SetTarget(const PixelTarget& target) {
    Finish();
    target_ = target;
    forget_ = true;
}

void RetainedFrame::Begin(Rgba8 clear) {
    Finish();
    std::swap(previous_, current_);
    current_.Clear();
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
    call.keep = std::move(keep);
    call.clip = clip;
    if (!open_) {
        // The frame was finished (read back) before this call: draw it now.
        Frame single;
        single.vertices.assign(vertices.begin(), vertices.end());
        single.indices.assign(indices.begin(), indices.end());
        call.vertexEnd = single.vertices.size();
        call.indexEnd = single.indices.size();
        DrawCall(single, call, nullptr);
        forget_ = true;
        return;
    }
    Frame& f = current_;
    call.vertexBegin = f.vertices.size();
    call.indexBegin = f.indices.size();
    f.vertices.insert(f.vertices.end(), vertices.begin(), vertices.end());
    f.indices.insert(f.indices.end(), indices.begin(), indices.end());
    call.vertexEnd = f.vertices.size();
    call.indexEnd = f.indices.size();
    call.bounds = BoundsOf(vertices, clip, f.width, f.height);
    // A few corners and the sizes tell most calls apart; Same compares all.
    uint64_t key =
        Mix(Mix(vertices.size(), indices.size()), reinterpret_cast<uintptr_t>(call.texture.rgba));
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
    f.calls.push_back(std::move(call));
}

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

void RetainedFrame::DrawCall(const Frame& frame, const Call& call, const PixelRect* part) const {
    if (!target_.pixels)
        return;
    PixelTarget t = target_;
    if (call.clip) {
        t.clipLeft = call.clip->x;
        t.clipTop = call.clip->y;
        t.clipRight = call.clip->x + std::max(call.clip->width, 0);
        t.clipBottom = call.clip->y + std::max(call.clip->height, 0);
    }
    if (part) {
        t.writeLeft = part->x;
        t.writeTop = part->y;
        t.writeRight = part->x + part->width;
        t.writeBottom = part->y + part->height;
    }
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
            DrawCall(current_, call, nullptr);
    }
}

void RetainedFrame::MatchCalls() {
    // The longest run of calls the two frames share in the same order: a
    // longest increasing run of the last frame's positions, taking each of
    // this frame's calls with its equals there from last to first.
    const size_t np = previous_.calls.size(), nc = current_.calls.size();
    previousShared_.assign(np, 0);
    currentShared_.assign(nc, 0);
    previousKeys_.clear();
    for (size_t p = 0; p < np; ++p) {
        if (previous_.calls[p].bounds.width > 0)
            previousKeys_.emplace_back(previous_.calls[p].key, static_cast<uint32_t>(p));
    }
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
        for (auto it = last; it != first;) {
            --it;
            const uint32_t p = it->second;
            if (!Same(previous_, previous_.calls[p], current_, call))
                continue;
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
    for (int32_t link = tails_.empty() ? -1 : tails_.back(); link >= 0;
         link = links_[link].parent) {
        previousShared_[links_[link].previous] = 1;
        currentShared_[links_[link].current] = 1;
    }
}

void RetainedFrame::MarkDirty(const PixelRect& r) {
    if (r.width <= 0 || r.height <= 0)
        return;
    const int c0 = r.x / kTile, c1 = (r.x + r.width - 1) / kTile;
    const int r0 = r.y / kTile, r1 = (r.y + r.height - 1) / kTile;
    for (int row = r0; row <= r1 && row < tileRows_; ++row) {
        for (int col = c0; col <= c1 && col < tileColumns_; ++col)
            dirtyTiles_[static_cast<size_t>(row * tileColumns_ + col)] = 1;
    }
}

void RetainedFrame::CollectDirtyRects() {
    // Runs of dirty tiles along each row, a run joined to the same run just
    // above it: rectangles that never overlap.
    dirtyRects_.clear();
    openRects_.clear();  // rects ending at the row above, by x
    for (int row = 0; row < tileRows_; ++row) {
        const int y = row * kTile;
        const int height = std::min(kTile, current_.height - y);
        const char* tiles = dirtyTiles_.data() + static_cast<size_t>(row * tileColumns_);
        size_t scan = 0;
        nextOpen_.clear();
        for (int col = 0; col < tileColumns_;) {
            if (!tiles[col]) {
                ++col;
                continue;
            }
            int end = col;
            while (end < tileColumns_ && tiles[end])
                ++end;
            const int x = col * kTile;
            const int width = std::min(end * kTile, current_.width) - x;
            col = end;
            while (scan < openRects_.size() && dirtyRects_[openRects_[scan]].x < x)
                ++scan;
            if (scan < openRects_.size() && dirtyRects_[openRects_[scan]].x == x &&
                dirtyRects_[openRects_[scan]].width == width) {
                dirtyRects_[openRects_[scan]].height += height;
                nextOpen_.push_back(openRects_[scan]);
                continue;
            }
            dirtyRects_.push_back({x, y, width, height});
            nextOpen_.push_back(dirtyRects_.size() - 1);
        }
        std::swap(openRects_, nextOpen_);
    }
}

void RetainedFrame::Finish() {
    if (!open_)
        return;
    open_ = false;
    const int width = current_.width, height = current_.height;
    const size_t all = static_cast<size_t>(width) * static_cast<size_t>(height);
    bool fromScratch = !reuse_ || forget_ || !previous_.drawable ||
                       !(previous_.clear == current_.clear) || previous_.width != width ||
                       previous_.height != height;
    forget_ = false;
    current_.drawable = true;
    if (!fromScratch) {
        MatchCalls();
        tileColumns_ = (width + kTile - 1) / kTile;
        tileRows_ = (height + kTile - 1) / kTile;
        dirtyTiles_.assign(static_cast<size_t>(tileColumns_) * static_cast<size_t>(tileRows_), 0);
        for (size_t p = 0; p < previous_.calls.size(); ++p) {
            if (!previousShared_[p])
                MarkDirty(previous_.calls[p].bounds);
        }
        for (size_t c = 0; c < current_.calls.size(); ++c) {
            if (!currentShared_[c])
                MarkDirty(current_.calls[c].bounds);
        }
        CollectDirtyRects();
        size_t dirty = 0;
        for (const PixelRect& r : dirtyRects_)
            dirty += static_cast<size_t>(r.width) * static_cast<size_t>(r.height);
        fromScratch = static_cast<double>(dirty) > kRedrawAllAbove * static_cast<double>(all);
        redrawnPixels_ = dirty;
    }
    if (fromScratch) {
        DrawAll();
        reusedCalls_ = 0;
        redrawnPixels_ = all;
        return;
    }
    const uint32_t clear = static_cast<uint32_t>(current_.clear.r) |
                           static_cast<uint32_t>(current_.clear.g) << 8 |
                           static_cast<uint32_t>(current_.clear.b) << 16 | 0xFF000000u;
    for (const PixelRect& r : dirtyRects_) {
        for (int y = r.y; y < r.y + r.height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(
                target_.pixels + static_cast<size_t>(y) * static_cast<size_t>(target_.pitch));
            std::fill(row + r.x, row + r.x + r.width, clear);
        }
    }
    reusedCalls_ = 0;
    for (const Call& call : current_.calls) {
        if (call.bounds.width <= 0)
            continue;
        bool drawn = false;
        for (const PixelRect& r : dirtyRects_) {
            if (Meets(call.bounds, r)) {
                DrawCall(current_, call, &r);
                drawn = true;
            }
        }
        reusedCalls_ += drawn ? 0 : 1;
    }
}

void RetainedFrame::SetReuse(bool reuse) {
    reuse_ = reuse;
    forget_ = true;
}

void RetainedFrame::Forget() {
    forget_ = true;
}

}  // namespace host
