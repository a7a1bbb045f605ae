#include "host/render/SoftRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

namespace host {

namespace {

// Twice the area, in pixels, under which a triangle is filled in one colour.
constexpr float kFlatBelowDoubleArea = 40.0f;

inline uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}

// Two 8-bit channels per 32-bit lane (R and B, G and A), so one multiply
// mixes two channels. Weights run 0..256.
inline uint32_t Mix(uint32_t p, uint32_t q, uint32_t wq) {
    const uint32_t wp = 256 - wq;
    const uint32_t rb = (((p & 0x00FF00FFu) * wp + (q & 0x00FF00FFu) * wq) >> 8) & 0x00FF00FFu;
    const uint32_t ga =
        (((p >> 8) & 0x00FF00FFu) * wp + ((q >> 8) & 0x00FF00FFu) * wq) & 0xFF00FF00u;
    return rb | ga;
}

// Source-over onto the picture, which is opaque (it starts cleared to an
// opaque colour), so the result stays opaque.
inline void Blend(uint32_t& dst, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    dst = Mix(dst, Pack(r, g, b, 255), a + (a >> 7)) | 0xFF000000u;
}

// ceil for the pixel range, without a library call.
inline int Ceil(float v) {
    const int i = static_cast<int>(v);
    return i + (v > static_cast<float>(i) ? 1 : 0);
}

// Ceil in four lanes, the same steps: truncate, and add one where that fell
// below.
inline __m128i Ceil4(__m128 v) {
    const __m128i i = _mm_cvttps_epi32(v);
    return _mm_sub_epi32(i, _mm_castps_si128(_mm_cmpgt_ps(v, _mm_cvtepi32_ps(i))));
}
inline __m128i Max4(__m128i a, __m128i b) {
    const __m128i bigger = _mm_cmpgt_epi32(b, a);
    return _mm_or_si128(_mm_and_si128(bigger, b), _mm_andnot_si128(bigger, a));
}
inline __m128i Min4(__m128i a, __m128i b) {
    const __m128i smaller = _mm_cmplt_epi32(b, a);
    return _mm_or_si128(_mm_and_si128(smaller, b), _mm_andnot_si128(smaller, a));
}

// Four pixels a step where the span allows; spans are most of the work.

inline void FillSpan(uint32_t* row, int x0, int x1, uint32_t packed) {
    const __m128i four = _mm_set1_epi32(static_cast<int>(packed));
    if (x1 - x0 < 4) {
        for (int x = x0; x < x1; ++x)
            row[x] = packed;
        return;
    }
    int x = x0;
    for (; x + 4 <= x1; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), four);
    // The last pixels again with the four before them: the same colour.
    if (x < x1)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x1 - 4), four);
}

// One colour blended over a span, four pixels a step: Mix channel by channel
// in 16-bit lanes, where it fits (a channel times a weight is under 2^16),
// with the same result (shadows and glows are wide translucent patches).
inline void BlendSpan(uint32_t* row, int x0, int x1, uint32_t packed, uint32_t alpha) {
    const uint32_t wq = alpha + (alpha >> 7), wp = 256 - wq;
    const uint32_t srcRb = (packed & 0x00FF00FFu) * wq;
    const uint32_t srcGa = ((packed >> 8) & 0x00FF00FFu) * wq;
    int x = x0;
    const __m128i zero = _mm_setzero_si128(),
                  opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i weight = _mm_set1_epi16(static_cast<int16_t>(wp));
    auto lane = [](uint32_t v) { return static_cast<int16_t>(v & 0xFFFFu); };
    const int16_t r = lane(srcRb), g = lane(srcGa), b = lane(srcRb >> 16), a = lane(srcGa >> 16);
    const __m128i source = _mm_setr_epi16(r, g, b, a, r, g, b, a);
    for (; x + 4 <= x1; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i lo = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), weight), source), 8);
        const __m128i hi = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), weight), source), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x),
                         _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
    }
    for (; x < x1; ++x) {
        const uint32_t p = row[x];
        const uint32_t rb = (((p & 0x00FF00FFu) * wp + srcRb) >> 8) & 0x00FF00FFu;
        const uint32_t ga = (((p >> 8) & 0x00FF00FFu) * wp + srcGa) & 0xFF00FF00u;
        row[x] = rb | ga | 0xFF000000u;
    }
}

// A colour channel in 16.16 fixed point along a span.
struct Fixed {
    int32_t value, step;
};
inline Fixed ToFixed(float start, float step) {
    return {static_cast<int32_t>(std::clamp(start, 0.0f, 255.0f) * 65536.0f),
            static_cast<int32_t>(step * 65536.0f)};
}

// Four pixels a step of an opaque colour ramp from x0, as many as fit in
// x0..x1: each pixel as the one-at-a-time loop packs it. Returns where it
// stopped.
inline int RampColour(uint32_t* row, int x0, int x1, const Fixed& r, const Fixed& g,
                      const Fixed& b) {
    auto start = [](const Fixed& f) {
        const auto v = static_cast<uint32_t>(f.value), s = static_cast<uint32_t>(f.step);
        return _mm_setr_epi32(static_cast<int>(v), static_cast<int>(v + s),
                              static_cast<int>(v + 2 * s), static_cast<int>(v + 3 * s));
    };
    __m128i rv = start(r), gv = start(g), bv = start(b);
    const __m128i rs = _mm_set1_epi32(static_cast<int>(4 * static_cast<uint32_t>(r.step)));
    const __m128i gs = _mm_set1_epi32(static_cast<int>(4 * static_cast<uint32_t>(g.step)));
    const __m128i bs = _mm_set1_epi32(static_cast<int>(4 * static_cast<uint32_t>(b.step)));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int x = x0;
    for (; x + 4 <= x1; x += 4) {
        const __m128i out = _mm_or_si128(
            _mm_or_si128(_mm_srai_epi32(rv, 16), _mm_slli_epi32(_mm_srai_epi32(gv, 16), 8)),
            _mm_or_si128(_mm_slli_epi32(_mm_srai_epi32(bv, 16), 16), opaque));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), out);
        rv = _mm_add_epi32(rv, rs);
        gv = _mm_add_epi32(gv, gs);
        bv = _mm_add_epi32(bv, bs);
    }
    return x;
}

// Four pixels a step of one colour over an alpha ramp from x0: a pixel at
// alpha 0 stays, one at 255 (or out of range) takes the colour, the rest mix
// as Mix does, channel by channel in 16-bit lanes. Returns where it stopped.
inline int RampAlpha(uint32_t* row, int x0, int x1, const Fixed& alpha, uint32_t rgbPacked) {
    const auto v = static_cast<uint32_t>(alpha.value), s = static_cast<uint32_t>(alpha.step);
    __m128i av = _mm_setr_epi32(static_cast<int>(v), static_cast<int>(v + s),
                                static_cast<int>(v + 2 * s), static_cast<int>(v + 3 * s));
    const __m128i as = _mm_set1_epi32(static_cast<int>(4 * s));
    const __m128i zero = _mm_setzero_si128(),
                  opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i full = _mm_set1_epi32(256), top = _mm_set1_epi32(254);
    const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(rgbPacked)), zero);
    const __m128i all = _mm_set1_epi16(256);
    int x = x0;
    for (; x + 4 <= x1; x += 4) {
        const __m128i ai = _mm_srai_epi32(av, 16);
        av = _mm_add_epi32(av, as);
        // As unsigned, at least 255: negative or above 254.
        const __m128i isFull = _mm_or_si128(_mm_cmplt_epi32(ai, zero), _mm_cmpgt_epi32(ai, top));
        const __m128i isNone = _mm_cmpeq_epi32(ai, zero);
        const __m128i weight =
            _mm_or_si128(_mm_and_si128(isFull, full),
                         _mm_andnot_si128(isFull, _mm_add_epi32(ai, _mm_srli_epi32(ai, 7))));
        const __m128i w16 = _mm_packs_epi32(weight, weight);
        const __m128i pairs = _mm_unpacklo_epi16(w16, w16);
        const __m128i wLo = _mm_unpacklo_epi32(pairs, pairs),
                      wHi = _mm_unpackhi_epi32(pairs, pairs);
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        auto mix = [&](__m128i p16, __m128i w) {
            return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(p16, _mm_sub_epi16(all, w)),
                                                _mm_mullo_epi16(colour, w)),
                                  8);
        };
        const __m128i mixed = _mm_or_si128(_mm_packus_epi16(mix(_mm_unpacklo_epi8(p, zero), wLo),
                                                            mix(_mm_unpackhi_epi8(p, zero), wHi)),
                                           opaque);
        const __m128i out = _mm_or_si128(_mm_and_si128(isNone, p), _mm_andnot_si128(isNone, mixed));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), out);
    }
    return x;
}

// Orders the corners top to bottom and returns twice the signed area.
inline float SortForScan(const Vertex* (&v)[3]) {
    if (v[1]->y < v[0]->y)
        std::swap(v[0], v[1]);
    if (v[2]->y < v[1]->y)
        std::swap(v[1], v[2]);
    if (v[1]->y < v[0]->y)
        std::swap(v[0], v[1]);
    const Vertex &top = *v[0], &mid = *v[1], &bottom = *v[2];
    const float area = (mid.x - top.x) * (bottom.y - top.y) - (mid.y - top.y) * (bottom.x - top.x);
    return area;
}

// The next run of from..w1 on row y in written tiles: false when none is
// left; else `from` and `to` bound it.
inline bool NextWrittenRun(const PixelTarget& t, int y, int& from, int w1, int& to) {
    const uint32_t* tiles =
        t.tiles + static_cast<size_t>(y >> kWriteTileShift) * static_cast<size_t>(t.tileColumns);
    while (from < w1 && tiles[from >> kWriteTileShift] > t.tileLevel)
        from = ((from >> kWriteTileShift) + 1) << kWriteTileShift;
    if (from >= w1)
        return false;
    to = ((from >> kWriteTileShift) + 1) << kWriteTileShift;
    while (to < w1 && tiles[to >> kWriteTileShift] <= t.tileLevel)
        to += kWriteTile;
    to = std::min(to, w1);
    return true;
}

// The rows a triangle is walked on: those of pixel centres between its top
// and bottom vertex that are written, and with tiles, only from the first to
// the last row of tiles with a written tile in its columns (a margin beyond
// them, as above); the rows left out would write no pixel. False when none
// is left.
struct Rows {
    int first = 0, end = 0;
};
inline bool WrittenRows(const PixelTarget& t, const Vertex& top, const Vertex& bottom,
                        const Vertex& a, const Vertex& b, const Vertex& c, Rows& rows) {
    rows.first = std::max(std::max(std::max(0, t.clipTop), t.writeTop), Ceil(top.y - 0.5f));
    rows.end =
        std::min(std::min(std::min(t.height, t.clipBottom), t.writeBottom), Ceil(bottom.y - 0.5f));
    if (rows.first >= rows.end)
        return false;
    if (!t.tiles)
        return true;
    const float lo = std::min(std::min(a.x, b.x), c.x), hi = std::max(std::max(a.x, b.x), c.x);
    if (!(lo > -1e5f && hi < 1e5f))
        return true;
    const int left = std::max(std::max(std::max(0, t.clipLeft), t.writeLeft),
                              static_cast<int>(std::floor(lo - 2.0f)));
    const int right = std::min(std::min(std::min(t.width, t.clipRight), t.writeRight),
                               static_cast<int>(std::ceil(hi + 2.0f)));
    if (left >= right)
        return false;
    const int c0 = left >> kWriteTileShift, c1 = (right - 1) >> kWriteTileShift;
    auto written = [&](int row) {
        const uint32_t* tiles =
            t.tiles + static_cast<size_t>(row) * static_cast<size_t>(t.tileColumns);
        for (int col = c0; col <= c1; ++col) {
            if (tiles[col] <= t.tileLevel)
                return true;
        }
        return false;
    };
    int r0 = rows.first >> kWriteTileShift, r1 = (rows.end - 1) >> kWriteTileShift;
    while (r0 <= r1 && !written(r0))
        ++r0;
    while (r1 >= r0 && !written(r1))
        --r1;
    if (r0 > r1)
        return false;
    rows.first = std::max(rows.first, r0 << kWriteTileShift);
    rows.end = std::min(rows.end, (r1 + 1) << kWriteTileShift);
    return true;
}

// The one scanline walk: rows of pixel centres between the top and bottom
// vertex, each spanning from the left edge to the right edge (half-open both
// ways), clipped to the target. `span(row, py, x0, x1, w0, w1)` fills one
// span: x0..x1 is where it starts and ends within the clip, w0..w1 (never
// empty) the part of it that is written; py is the row's pixel centre.
template <class Span>
inline void WalkSpans(const PixelTarget& t, const Vertex& top, const Vertex& mid,
                      const Vertex& bottom, float area, Rows rows, Span&& span) {
    const int yStart = rows.first, yEnd = rows.end;
    const int xMin = std::max(0, t.clipLeft), xMax = std::min(t.width, t.clipRight);
    const int writeMin = std::max(xMin, t.writeLeft), writeMax = std::min(xMax, t.writeRight);
    // The long edge runs top to bottom; the mid vertex says on which side.
    const float longSlope = (bottom.x - top.x) / (bottom.y - top.y);
    const bool midOnLeft = area <= 0;
    const float upperSlope = mid.y > top.y ? (mid.x - top.x) / (mid.y - top.y) : 0.0f;
    const float lowerSlope = bottom.y > mid.y ? (bottom.x - mid.x) / (bottom.y - mid.y) : 0.0f;
    // Four rows at a time, the span ends come from the same float steps as
    // one row at a time would take (lane by lane, no fused multiply-add).
    const __m128 half = _mm_set1_ps(0.5f), topX = _mm_set1_ps(top.x), topY = _mm_set1_ps(top.y);
    const __m128 midX = _mm_set1_ps(mid.x), midY = _mm_set1_ps(mid.y);
    const __m128 longStep = _mm_set1_ps(longSlope), upperStep = _mm_set1_ps(upperSlope),
                 lowerStep = _mm_set1_ps(lowerSlope);
    const __m128i low = _mm_set1_epi32(xMin), high = _mm_set1_epi32(xMax);
    alignas(16) int32_t starts[4], ends[4];
    for (int y4 = yStart; y4 < yEnd; y4 += 4) {
        const __m128 py4 =
            _mm_add_ps(_mm_cvtepi32_ps(_mm_setr_epi32(y4, y4 + 1, y4 + 2, y4 + 3)), half);
        const __m128 xLong = _mm_add_ps(topX, _mm_mul_ps(_mm_sub_ps(py4, topY), longStep));
        const __m128 xUpper = _mm_add_ps(topX, _mm_mul_ps(_mm_sub_ps(py4, topY), upperStep));
        const __m128 xLower = _mm_add_ps(midX, _mm_mul_ps(_mm_sub_ps(py4, midY), lowerStep));
        const __m128 upper = _mm_cmplt_ps(py4, midY);
        const __m128 xShort = _mm_or_ps(_mm_and_ps(upper, xUpper), _mm_andnot_ps(upper, xLower));
        _mm_store_si128(reinterpret_cast<__m128i*>(starts),
                        Max4(low, Ceil4(_mm_sub_ps(midOnLeft ? xShort : xLong, half))));
        _mm_store_si128(reinterpret_cast<__m128i*>(ends),
                        Min4(high, Ceil4(_mm_sub_ps(midOnLeft ? xLong : xShort, half))));
        for (int k = 0; k < 4 && y4 + k < yEnd; ++k) {
            const int y = y4 + k;
            const int x0 = starts[k], x1 = ends[k];
            if (x0 >= x1)
                continue;
            const int w0 = std::max(x0, writeMin), w1 = std::min(x1, writeMax);
            if (w0 >= w1)
                continue;
            const float py = static_cast<float>(y) + 0.5f;
            uint32_t* row = reinterpret_cast<uint32_t*>(
                t.pixels + static_cast<size_t>(y) * static_cast<size_t>(t.pitch));
            // One span without tiles; with them, its runs in written tiles.
            for (int from = w0, to = w1; from < w1; from = to) {
                if (t.tiles && !NextWrittenRun(t, y, from, w1, to))
                    break;
                span(row, py, x0, x1, from, to);
            }
        }
    }
}

// Whether any row of pixel centres that is written lies between the top and
// bottom vertex.
inline bool CoversARow(const PixelTarget& t, const Vertex& top, const Vertex& bottom) {
    return std::max(std::max(std::max(0, t.clipTop), t.writeTop), Ceil(top.y - 0.5f)) <
           std::min(std::min(std::min(t.height, t.clipBottom), t.writeBottom),
                    Ceil(bottom.y - 0.5f));
}

// False when the triangle certainly writes no column: it lies a margin beyond
// the columns written. Far out (a shape behind the camera) the edges' rounding
// grows with the coordinates, so such a triangle always may.
inline bool MayMeetColumns(const PixelTarget& t, const Vertex& a, const Vertex& b,
                           const Vertex& c) {
    const float lo = std::min(std::min(a.x, b.x), c.x), hi = std::max(std::max(a.x, b.x), c.x);
    if (!(lo > -1e5f && hi < 1e5f))
        return true;
    const int left = std::max(std::max(0, t.clipLeft), t.writeLeft);
    const int right = std::min(std::min(t.width, t.clipRight), t.writeRight);
    return hi + 2.0f > static_cast<float>(left) && lo - 2.0f < static_cast<float>(right);
}

void FillOne(const PixelTarget& t, const Vertex& a, const Vertex& b, const Vertex& c) {
    const Vertex* v[3] = {&a, &b, &c};
    const float area = SortForScan(v);
    if (!(std::fabs(area) > 1e-6f))
        return;
    const Vertex &top = *v[0], &mid = *v[1], &bottom = *v[2];
    Rows rows;
    if (!CoversARow(t, top, bottom) || !MayMeetColumns(t, a, b, c) ||
        !WrittenRows(t, top, bottom, a, b, c, rows))
        return;

    // Colour as a plane over the screen: c(x, y) = c(top) + gx * dx + gy * dy.
    // A triangle of a few pixels shows no blend: its mean colour fills it
    // without the cost of stepping colours along every span.
    Rgba8 mean = a.color;
    bool flat = a.color == b.color && a.color == c.color;
    if (!flat && std::fabs(area) < kFlatBelowDoubleArea) {
        auto avg = [](uint8_t p, uint8_t q, uint8_t r) {
            return static_cast<uint8_t>((static_cast<unsigned>(p) + q + r + 1) / 3);
        };
        mean = {avg(a.color.r, b.color.r, c.color.r), avg(a.color.g, b.color.g, c.color.g),
                avg(a.color.b, b.color.b, c.color.b), avg(a.color.a, b.color.a, c.color.a)};
        flat = true;
    }
    float gx[4] = {0, 0, 0, 0}, gy[4] = {0, 0, 0, 0}, c0[4];
    auto channel = [](const Vertex& p, int k) {
        return static_cast<float>(k == 0   ? p.color.r
                                  : k == 1 ? p.color.g
                                  : k == 2 ? p.color.b
                                           : p.color.a);
    };
    for (int k = 0; k < 4; ++k) {
        c0[k] = channel(top, k);
        if (flat)
            continue;
        const float d1 = channel(mid, k) - c0[k], d2 = channel(bottom, k) - c0[k];
        const float ex1 = mid.x - top.x, ey1 = mid.y - top.y, ex2 = bottom.x - top.x,
                    ey2 = bottom.y - top.y;
        gx[k] = (d1 * ey2 - d2 * ey1) / area;
        gy[k] = (d2 * ex1 - d1 * ex2) / area;
    }
    const bool opaque = a.color.a == 255 && b.color.a == 255 && c.color.a == 255;
    const bool alphaOnly = !flat && a.color.r == b.color.r && a.color.r == c.color.r &&
                           a.color.g == b.color.g && a.color.g == c.color.g &&
                           a.color.b == b.color.b && a.color.b == c.color.b;
    const uint32_t rgbPacked = Pack(a.color.r, a.color.g, a.color.b, 255);
    const Rgba8 fc = flat ? mean : top.color;
    const uint32_t flatPacked = Pack(fc.r, fc.g, fc.b, 255);
    if (flat && fc.a == 0)
        return;

    WalkSpans(t, top, mid, bottom, area, rows,
              [&](uint32_t* row, float py, int x0, int x1, int w0, int w1) {
                  if (flat) {
                      if (fc.a == 255) {
                          FillSpan(row, w0, w1, flatPacked);
                      } else {
                          BlendSpan(row, w0, w1, flatPacked, fc.a);
                      }
                      return;
                  }
                  const float fx = static_cast<float>(x0) + 0.5f - top.x, fy = py - top.y;
                  // Only the channels that change are stepped: a soft edge changes its
                  // alpha alone, a lit shape its colour alone.
                  auto channelAlongSpan = [&](int k) {
                      const float start = c0[k] + gx[k] * fx + gy[k] * fy;
                      // Keep the span's end inside 0..255 too, so no step leaves the range.
                      const float end = start + gx[k] * static_cast<float>(x1 - x0 - 1);
                      float step = gx[k];
                      if (start < 0 || start > 255 || end < 0 || end > 255) {
                          const float clampedEnd = std::clamp(end, 0.0f, 255.0f);
                          step = x1 - x0 > 1 ? (clampedEnd - std::clamp(start, 0.0f, 255.0f)) /
                                                   static_cast<float>(x1 - x0 - 1)
                                             : 0;
                      }
                      Fixed f = ToFixed(start, step);
                      // Where the written part starts, as stepping there would give.
                      f.value = static_cast<int32_t>(static_cast<int64_t>(f.value) +
                                                     static_cast<int64_t>(f.step) * (w0 - x0));
                      return f;
                  };
                  if (alphaOnly) {
                      Fixed alpha = channelAlongSpan(3);
                      int x = w0;
                      if (w1 - w0 >= 4)
                          x = RampAlpha(row, w0, w1, alpha, rgbPacked);
                      alpha.value = static_cast<int32_t>(static_cast<uint32_t>(alpha.value) +
                                                         static_cast<uint32_t>(alpha.step) *
                                                             static_cast<uint32_t>(x - w0));
                      for (; x < w1; ++x, alpha.value += alpha.step) {
                          const auto ai = static_cast<uint32_t>(alpha.value >> 16);
                          if (ai >= 255) {
                              row[x] = rgbPacked;
                          } else if (ai > 0) {
                              row[x] = Mix(row[x], rgbPacked, ai + (ai >> 7)) | 0xFF000000u;
                          }
                      }
                      return;
                  }
                  if (opaque) {
                      Fixed r = channelAlongSpan(0), g = channelAlongSpan(1),
                            b = channelAlongSpan(2);
                      int x = w0;
                      if (w1 - w0 >= 4) {
                          x = RampColour(row, w0, w1, r, g, b);
                          for (Fixed* f : {&r, &g, &b})
                              f->value = static_cast<int32_t>(static_cast<uint32_t>(f->value) +
                                                              static_cast<uint32_t>(f->step) *
                                                                  static_cast<uint32_t>(x - w0));
                      }
                      for (; x < w1; ++x) {
                          row[x] = Pack(static_cast<uint32_t>(r.value >> 16),
                                        static_cast<uint32_t>(g.value >> 16),
                                        static_cast<uint32_t>(b.value >> 16), 255);
                          r.value += r.step;
                          g.value += g.step;
                          b.value += b.step;
                      }
                      return;
                  }
                  Fixed ch[4];
                  for (int k = 0; k < 4; ++k)
                      ch[k] = channelAlongSpan(k);
                  for (int x = w0; x < w1; ++x) {
                      const auto ri = static_cast<uint32_t>(ch[0].value >> 16);
                      const auto gi = static_cast<uint32_t>(ch[1].value >> 16);
                      const auto bi = static_cast<uint32_t>(ch[2].value >> 16);
                      const auto ai = static_cast<uint32_t>(ch[3].value >> 16);
                      if (ai >= 255) {
                          row[x] = Pack(ri, gi, bi, 255);
                      } else if (ai > 0) {
                          Blend(row[x], ri, gi, bi, ai);
                      }
                      for (Fixed& f : ch)
                          f.value += f.step;
                  }
              });
}

// Sets bits `from`..`to` - 1 of a row of 64-bit words.
inline void SetBits(uint64_t* words, int from, int to) {
    while (from < to) {
        const int word = from >> 6, bit = from & 63;
        const int n = std::min(64 - bit, to - from);
        words[word] |= (n == 64 ? ~0ull : ((1ull << n) - 1)) << bit;
        from += n;
    }
}

inline uint32_t Texel(const TextureView& t, int x, int y) {
    x = std::clamp(x, 0, t.width - 1);
    y = std::clamp(y, 0, t.height - 1);
    uint32_t texel;
    std::memcpy(
        &texel,
        t.rgba +
            (static_cast<size_t>(y) * static_cast<size_t>(t.width) + static_cast<size_t>(x)) * 4,
        4);
    return texel;
}

// Bilinear sample at texel coordinates (centres at +0.5), packed RGBA.
inline uint32_t Sample(const TextureView& t, float tx, float ty) {
    // Texel coordinates are never far below zero: a cheap floor is enough.
    tx += 0.5f;
    ty += 0.5f;
    const int x0 = static_cast<int>(tx) - 1, y0 = static_cast<int>(ty) - 1;
    tx -= 1.0f;
    ty -= 1.0f;
    const auto fx = static_cast<uint32_t>((tx - static_cast<float>(x0)) * 256.0f);
    const auto fy = static_cast<uint32_t>((ty - static_cast<float>(y0)) * 256.0f);
    const uint32_t top = Mix(Texel(t, x0, y0), Texel(t, x0 + 1, y0), fx);
    const uint32_t bottom = Mix(Texel(t, x0, y0 + 1), Texel(t, x0 + 1, y0 + 1), fx);
    return Mix(top, bottom, fy);
}

// Texel times tint, channel by channel (tint 0..255 each).
inline uint32_t Tint(uint32_t texel, Rgba8 tint) {
    auto mul = [](uint32_t c, uint32_t k) { return (c * (k + (k >> 7))) >> 8; };
    return Pack(mul(texel & 0xFF, tint.r), mul((texel >> 8) & 0xFF, tint.g),
                mul((texel >> 16) & 0xFF, tint.b), mul(texel >> 24, tint.a));
}

void FillTexturedOne(const PixelTarget& t, const Vertex& a, const Vertex& b, const Vertex& c,
                     const TextureView& tex) {
    const Vertex* v[3] = {&a, &b, &c};
    const float area = SortForScan(v);
    if (!(std::fabs(area) > 1e-6f))
        return;
    const Vertex &top = *v[0], &mid = *v[1], &bottom = *v[2];
    Rows rows;
    if (!CoversARow(t, top, bottom) || !MayMeetColumns(t, a, b, c) || a.color.a == 0 ||
        !WrittenRows(t, top, bottom, a, b, c, rows))
        return;
    // Texel coordinates as planes over the screen.
    const float ex1 = mid.x - top.x, ey1 = mid.y - top.y, ex2 = bottom.x - top.x,
                ey2 = bottom.y - top.y;
    const float w = static_cast<float>(tex.width), h = static_cast<float>(tex.height);
    const float u0 = top.u * w, v0 = top.v * h;
    const float du1 = mid.u * w - u0, du2 = bottom.u * w - u0, dv1 = mid.v * h - v0,
                dv2 = bottom.v * h - v0;
    const float ux = (du1 * ey2 - du2 * ey1) / area, uy = (du2 * ex1 - du1 * ex2) / area;
    const float vx = (dv1 * ey2 - dv2 * ey1) / area, vy = (dv2 * ex1 - dv1 * ex2) / area;
    const Rgba8 tint = a.color;
    const bool white = tint == Rgba8{255, 255, 255, 255};
    const bool oneToOne = std::fabs(ux - 1) < 1e-3f && std::fabs(vy - 1) < 1e-3f &&
                          std::fabs(uy) < 1e-3f && std::fabs(vx) < 1e-3f;

    WalkSpans(
        t, top, mid, bottom, area, rows, [&](uint32_t* row, float py, int x0, int, int w0, int w1) {
            const float fx = static_cast<float>(x0) + 0.5f - top.x, fy = py - top.y;
            float u = u0 + ux * fx + uy * fy, vv = v0 + vx * fx + vy * fy;
            // Step to the written part as the whole span would.
            for (int x = x0; x < w0; ++x) {
                u += ux;
                vv += vx;
            }
            for (int x = w0; x < w1; ++x, u += ux, vv += vx) {
                // Drawn at its own size (text is), the nearest texel is the sample.
                const uint32_t raw = oneToOne
                                         ? Texel(tex, static_cast<int>(u), static_cast<int>(vv))
                                         : Sample(tex, u, vv);
                const uint32_t texel = white ? raw : Tint(raw, tint);
                const uint32_t alpha = texel >> 24;
                if (alpha == 0)
                    continue;
                if (alpha >= 255) {
                    row[x] = texel;
                } else {
                    row[x] = Mix(row[x], texel | 0xFF000000u, alpha + (alpha >> 7)) | 0xFF000000u;
                }
            }
        });
}

}  // namespace

void FillTexturedTriangles(const PixelTarget& target, std::span<const Vertex> vertices,
                           std::span<const uint32_t> indices, const TextureView& texture) {
    if (!target.pixels || !texture.rgba || texture.width <= 0 || texture.height <= 0)
        return;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size())
            continue;
        FillTexturedOne(target, vertices[a], vertices[b], vertices[c], texture);
    }
}

void FillTriangles(const PixelTarget& target, std::span<const Vertex> vertices,
                   std::span<const uint32_t> indices) {
    if (!target.pixels)
        return;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size())
            continue;
        FillOne(target, vertices[a], vertices[b], vertices[c]);
    }
}

void MarkFilledPixels(const PixelTarget& target, std::span<const Vertex> vertices,
                      std::span<const uint32_t> indices, uint64_t* rows, int words) {
    PixelTarget t = target;
    t.tiles = nullptr;
    const int left = std::max(0, t.writeLeft), top = std::max(0, t.writeTop);
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size())
            continue;
        // The same steps as FillOne takes before it fills a span.
        const Vertex* v[3] = {&vertices[a], &vertices[b], &vertices[c]};
        const float area = SortForScan(v);
        if (!(std::fabs(area) > 1e-6f))
            continue;
        Rows walk;
        if (!CoversARow(t, *v[0], *v[2]) ||
            !MayMeetColumns(t, vertices[a], vertices[b], vertices[c]) ||
            !WrittenRows(t, *v[0], *v[2], vertices[a], vertices[b], vertices[c], walk))
            continue;
        WalkSpans(t, *v[0], *v[1], *v[2], area, walk,
                  [&](uint32_t*, float py, int, int, int w0, int w1) {
                      const int y = static_cast<int>(py);  // the row's centre, y + 0.5
                      SetBits(rows + static_cast<size_t>(y - top) * static_cast<size_t>(words),
                              w0 - left, w1 - left);
                  });
    }
}

void ClearTarget(const PixelTarget& target, Rgba8 color) {
    if (!target.pixels)
        return;
    const uint32_t packed = Pack(color.r, color.g, color.b, color.a);
    for (int y = 0; y < target.height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(
            target.pixels + static_cast<size_t>(y) * static_cast<size_t>(target.pitch));
        FillSpan(row, 0, target.width, packed);
    }
}

}  // namespace host
