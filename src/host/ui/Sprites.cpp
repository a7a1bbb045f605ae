/*
 * Makes sprite pictures from names. Rounded rects and a fixed set of icons are drawn in code from
 * distance functions, and any other name is looked up as a PNG. A paint function stacks layers on
 * an IconCanvas, which turns distances into smooth coverage, blends them and finally converts the
 * result to bytes. LoadSprite and SpriteNativeSize resolve names in the same order and have to
 * agree on sizes. Nothing is cached here, so each load draws or decodes again.
 */
#include "host/ui/Sprites.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include <stb/stb_image.h>

#include "host/core/Log.h"
#include "host/device/Paths.h"
#include "host/ui/ImageLimits.h"

namespace host {

namespace {

constexpr int kIconSize = 128;
constexpr int kDefaultRadius = 24;

// --- distance functions, in the icon's space: -1..1, y up ---

float Circle(Vec2 p, float r) {
    // Negative inside, zero on the edge and positive outside; the other distance functions keep
    // the same sign.
    return glm::length(p) - r;
}

// `half` includes the rounded corners: the box is shrunk by r, measured with square corners, and r
// is taken off the distance again. For half 1 and r 0.25, the point (1, 0) gives 0.25 - 0.25 = 0,
// which is on the edge. The min term gives the depth inside the shrunken box.
float RoundBox(Vec2 p, Vec2 half, float r) {
    const Vec2 q = glm::abs(p) - half + Vec2(r);
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Segment(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
    const Vec2 pa = p - a, ba = b - a;
    // The nearest point along the line, held between the ends, which gives the stroke round caps.
    // a and b must differ, or this divides by zero.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - halfWidth;
}

// Keeps the smallest squared distance to an edge and takes the root once at the end. Needs at
// least one point, and no two neighbouring points, the last and first included, may be equal,
// since each edge's squared length is a divisor.
float Polygon(Vec2 p, const std::vector<Vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec2 e = v[j] - v[i];
        const Vec2 w = p - v[i];
        const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        // Flips the sign for an edge that spans p's height and passes on one particular side of
        // it; an odd number of flips means inside. Testing one end with >= and the other with <
        // keeps a corner shared by two edges from being counted twice. The points may run either
        // way round.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
            s = -s;
    }
    return s * std::sqrt(d);
}

std::vector<Vec2> StarPoints(float outer, float inner) {
    std::vector<Vec2> points;
    for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees apart from the top, alternate between the tips and the notches.
        const float r = i % 2 == 0 ? outer : inner;
        const float a = std::numbers::pi_v<float> * 0.5f +
                        static_cast<float>(i) * std::numbers::pi_v<float> / 5;
        points.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return points;
}

std::vector<Vec2> HeartPoints() {
    std::vector<Vec2> points;
    for (int i = 0; i < 64; ++i) {
        // Stops one step short of the full turn: a repeated first point would make an edge of zero
        // length, which Polygon cannot take.
        const float t = static_cast<float>(i) / 64.0f * 2 * std::numbers::pi_v<float>;
        const float x = 16 * std::pow(std::sin(t), 3.0f);
        const float y =
            13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        // Scaling by 17.5 fits the curve into the icon: x reaches 16 / 17.5, about 0.91, and the
        // lowest point, -17, ends at about -0.87 after the shift up.
        points.push_back({x / 17.5f, y / 17.5f + 0.1f});
    }
    return points;
}

// Paints one layer over the picture: `distance` in icon units, coverage
// smoothed over one pixel.
struct IconCanvas {
    int size;
    std::vector<Color> pixels;

    // Starts as transparent white, so pixels that no layer covers keep white colour bytes with
    // zero alpha.
    explicit IconCanvas(int s) : size(s), pixels(static_cast<size_t>(s * s), Color{1, 1, 1, 0}) {}

    void Layer(const std::function<float(Vec2)>& distance, const Color& color) {
        // The width of one pixel in icon units, as the icon's space is 2 wide: 2 / 128 = 0.015625.
        const float px = 2.0f / static_cast<float>(size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Samples the pixel's centre and flips y, because row 0 is the top of the picture.
                // At size 128 the first pixel is at about (-0.992, 0.992).
                const Vec2 p{(static_cast<float>(x) + 0.5f) * px - 1,
                             1 - (static_cast<float>(y) + 0.5f) * px};
                // The distance in pixels becomes coverage: an edge through the pixel's centre
                // gives 0.5, half a pixel inside gives 1 and half a pixel outside gives 0.
                const float cover = std::clamp(0.5f - distance(p) / px, 0.0f, 1.0f) * color.a;
                if (cover <= 0)
                    continue;
                Color& dst = pixels[static_cast<size_t>(y * size + x)];
                // Blends the new layer over the old one with colours not multiplied by alpha,
                // which is why mix divides by the resulting alpha. Coverage 0.5 over alpha 0.5
                // gives 0.75.
                const float outA = cover + dst.a * (1 - cover);
                auto mix = [&](float s, float d) {
                    return outA > 0 ? (s * cover + d * dst.a * (1 - cover)) / outA : s;
                };
                dst = {mix(color.r, dst.r), mix(color.g, dst.g), mix(color.b, dst.b), outA};
            }
        }
    }

    SpriteImage Image() const {
        SpriteImage image;
        image.width = image.height = size;
        image.rgba.reserve(pixels.size() * 4);
        for (const Color& c : pixels) {
            for (float v : {c.r, c.g, c.b, c.a})
                image.rgba.push_back(
                    static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)));
        }
        return image;
    }
};

const Color kWhite{1, 1, 1, 1};

// "roundrect" alone gives 24 and "roundrect12" gives 12. "roundrect0", "roundrect300" and
// "roundrect12x" give nothing, so LoadSprite goes on to treat them as other names.
std::optional<int> RoundRectRadius(std::string_view name) {
    constexpr std::string_view base = "roundrect";
    if (name.substr(0, base.size()) != base)
        return std::nullopt;
    const std::string_view digits = name.substr(base.size());
    if (digits.empty())
        return kDefaultRadius;
    int radius = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), radius);
    // from_chars stops at the first character that is not a digit, so the end pointer must be
    // checked too. A number too large for an int is reported through ec.
    if (ec != std::errc() || ptr != digits.data() + digits.size() || radius < 1 || radius > 256)
        return std::nullopt;
    return radius;
}

SpriteImage RoundRect(int radius) {
    // Corners of `radius` pixels and a two-pixel middle to stretch.
    const int size = radius * 2 + 2;
    SpriteImage image;
    image.width = image.height = size;
    // Fills all four channels with 255; the loop then changes only alpha, so the corners fade out
    // but stay white.
    image.rgba.resize(static_cast<size_t>(size * size * 4), 255);
    const float half = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Vec2 p{static_cast<float>(x) + 0.5f - half, static_cast<float>(y) + 0.5f - half};
            // Measured in pixels rather than icon units, so 0.5 - d is the coverage directly. Rows
            // need no flip, as the shape is symmetric.
            const float d = RoundBox(p, Vec2(half), static_cast<float>(radius));
            image.rgba[static_cast<size_t>((y * size + x) * 4 + 3)] =
                static_cast<uint8_t>(std::lround(std::clamp(0.5f - d, 0.0f, 1.0f) * 255));
        }
    }
    const float border = static_cast<float>(radius);
    image.border = {border, border, border, border};
    return image;
}

using Painter = void (*)(IconCanvas&);

void PaintCircle(IconCanvas& c) {
    c.Layer([](Vec2 p) { return Circle(p, 0.96f); }, kWhite);
}
void PaintRing(IconCanvas& c) {
    // The absolute distance to a circle of 0.76, less 0.2, leaves a band from 0.56 to 0.96.
    c.Layer([](Vec2 p) { return std::fabs(Circle(p, 0.76f)) - 0.2f; }, kWhite);
}
// Painted from back to front: rim, face, inner ring, star and a half-transparent highlight.
// Changing the order would hide the smaller parts under the larger discs.
void PaintCoin(IconCanvas& c) {
    c.Layer([](Vec2 p) { return Circle(p, 0.96f); }, {0.80f, 0.52f, 0.08f, 1});
    c.Layer([](Vec2 p) { return Circle(p, 0.80f); }, {1.00f, 0.80f, 0.20f, 1});
    c.Layer([](Vec2 p) { return std::fabs(Circle(p, 0.62f)) - 0.05f; }, {0.90f, 0.62f, 0.12f, 1});
    const auto star = StarPoints(0.42f, 0.18f);
    c.Layer([&](Vec2 p) { return Polygon(p, star); }, {0.90f, 0.62f, 0.12f, 1});
    c.Layer([](Vec2 p) { return Circle(p - Vec2(-0.38f, 0.42f), 0.12f); }, {1, 1, 1, 0.55f});
}
// The smallest of several distances is the distance to the shapes joined together, so the fingers,
// palm and thumb form one outline.
float HandShape(Vec2 p) {
    float d = Segment(p, {-0.12f, -0.05f}, {-0.12f, 0.72f}, 0.14f);  // pointing finger
    d = std::min(d, Segment(p, {0.10f, -0.05f}, {0.10f, 0.22f}, 0.13f));
    d = std::min(d, Segment(p, {0.32f, -0.10f}, {0.32f, 0.14f}, 0.12f));
    d = std::min(d, Segment(p, {0.50f, -0.15f}, {0.50f, 0.06f}, 0.11f));
    d = std::min(d, RoundBox(p - Vec2(0.18f, -0.42f), {0.40f, 0.38f}, 0.18f));  // palm
    d = std::min(d, Segment(p, {-0.14f, -0.38f}, {-0.46f, -0.08f}, 0.13f));     // thumb
    return d;
}
void PaintHand(IconCanvas& c) {
    c.Layer([](Vec2 p) { return HandShape(p); }, {0.22f, 0.18f, 0.20f, 1});
    // Adding 0.07 shrinks the hand by that much, so the dark layer beneath shows as an outline
    // about 4.5 pixels wide at size 128.
    c.Layer([](Vec2 p) { return HandShape(p) + 0.07f; }, {1.0f, 0.94f, 0.88f, 1});
}
void PaintStar(IconCanvas& c) {
    const auto star = StarPoints(0.96f, 0.42f);
    c.Layer([&](Vec2 p) { return Polygon(p, star); }, kWhite);
}
void PaintCheck(IconCanvas& c) {
    c.Layer(
        [](Vec2 p) {
            return std::min(Segment(p, {-0.62f, 0.02f}, {-0.18f, -0.46f}, 0.15f),
                            Segment(p, {-0.18f, -0.46f}, {0.66f, 0.52f}, 0.15f));
        },
        kWhite);
}
void PaintCross(IconCanvas& c) {
    c.Layer(
        [](Vec2 p) {
            return std::min(Segment(p, {-0.6f, -0.6f}, {0.6f, 0.6f}, 0.15f),
                            Segment(p, {-0.6f, 0.6f}, {0.6f, -0.6f}, 0.15f));
        },
        kWhite);
}
void PaintPlay(IconCanvas& c) {
    const std::vector<Vec2> tri{{-0.45f, 0.62f}, {-0.45f, -0.62f}, {0.68f, 0}};
    // Subtracting 0.05 grows the triangle by that much and rounds its corners.
    c.Layer([&](Vec2 p) { return Polygon(p, tri) - 0.05f; }, kWhite);
}
void PaintArrow(IconCanvas& c) {
    const std::vector<Vec2> head{{0.05f, 0.5f}, {0.05f, -0.5f}, {0.78f, 0}};
    c.Layer(
        [&](Vec2 p) {
            return std::min(Segment(p, {-0.66f, 0}, {0.2f, 0}, 0.14f), Polygon(p, head) - 0.03f);
        },
        kWhite);
}
void PaintHeart(IconCanvas& c) {
    const auto heart = HeartPoints();
    c.Layer([&](Vec2 p) { return Polygon(p, heart); }, kWhite);
}
void PaintGear(IconCanvas& c) {
    c.Layer(
        [](Vec2 p) {
            const float angle = std::atan2(p.y, p.x);
            // The cosine peaks eight times round the circle, one tooth each. Tripling and clamping
            // it flattens the tips and the gaps, so the radius runs between 0.58 and 0.86.
            const float teeth = std::clamp(std::cos(angle * 8) * 3.0f, -1.0f, 1.0f);
            const float outer = glm::length(p) - (0.72f + 0.14f * teeth);
            // The larger of the outer shape and the negated circle cuts a hole of radius 0.28 out
            // of the middle.
            return std::max(outer, -Circle(p, 0.28f));
        },
        kWhite);
}
void PaintVideo(IconCanvas& c) {
    const std::vector<Vec2> lens{{0.34f, 0}, {0.88f, 0.38f}, {0.88f, -0.38f}};
    c.Layer(
        [&](Vec2 p) {
            return std::min(RoundBox(p - Vec2(-0.2f, 0), {0.55f, 0.42f}, 0.12f), Polygon(p, lens));
        },
        kWhite);
}
void PaintLock(IconCanvas& c) {
    c.Layer(
        [](Vec2 p) {
            const float body = RoundBox(p - Vec2(0, -0.3f), {0.62f, 0.46f}, 0.12f);
            // An arch over the body: the top half of a ring, then straight legs.
            float shackle = p.y >= 0.22f
                                ? std::fabs(Circle(p - Vec2(0, 0.22f), 0.38f)) - 0.1f
                                : std::min(Segment(p, {-0.38f, 0.22f}, {-0.38f, -0.1f}, 0.1f),
                                           Segment(p, {0.38f, 0.22f}, {0.38f, -0.1f}, 0.1f));
            // The legs share the arch's radius of 0.38 and its half width of 0.1, so they meet it
            // at y 0.22. They end at -0.1, inside the body, whose top is at 0.16.
            return std::min(body, shackle);
        },
        kWhite);
}

struct NamedShape {
    std::string_view name;
    Painter paint;
};
// A new icon needs an entry here and a larger array size. A name listed here hides a PNG of the
// same name.
constexpr std::array<NamedShape, 13> kShapes{{{"circle", PaintCircle},
                                              {"ring", PaintRing},
                                              {"coin", PaintCoin},
                                              {"hand", PaintHand},
                                              {"star", PaintStar},
                                              {"check", PaintCheck},
                                              {"cross", PaintCross},
                                              {"play", PaintPlay},
                                              {"arrow", PaintArrow},
                                              {"heart", PaintHeart},
                                              {"gear", PaintGear},
                                              {"video", PaintVideo},
                                              {"lock", PaintLock}}};

const NamedShape* FindShape(std::string_view name) {
    for (const NamedShape& shape : kShapes) {
        if (shape.name == name)
            return &shape;
    }
    return nullptr;
}

std::filesystem::path PngPath(std::string_view name) {
    return Paths::ResourcesRoot() / "Sprites" / (std::string(name) + ".png");
}

}  // namespace

// Gives the colour of the part inside the borders when its pixels are all alike, and nothing when
// they differ or the borders leave no middle.
std::optional<Color> SpriteImage::UniformCentre() const {
    // The border's x, y, z and w are left, bottom, right and top. Rows count from the top, so w
    // gives the first row and y the last. A rounded rect of radius 24 leaves columns and rows 24
    // and 25.
    const int x0 = static_cast<int>(border.x), x1 = width - static_cast<int>(border.z);
    const int y0 = static_cast<int>(border.w),
              y1 = height - static_cast<int>(border.y);  // rows from the top
    if (x0 >= x1 || y0 >= y1 || rgba.empty())
        return std::nullopt;
    const size_t first =
        (static_cast<size_t>(y0) * static_cast<size_t>(width) + static_cast<size_t>(x0)) * 4;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const size_t i =
                (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
            // Compares the exact bytes, alpha included, so a difference of one step in one channel
            // is enough to refuse.
            if (std::memcmp(&rgba[i], &rgba[first], 4) != 0)
                return std::nullopt;
        }
    }
    return Color{rgba[first] / 255.0f, rgba[first + 1] / 255.0f, rgba[first + 2] / 255.0f,
                 rgba[first + 3] / 255.0f};
}

// Judges the name alone, without drawing anything or touching the disk.
bool IsShapeSprite(std::string_view name) {
    return FindShape(name) || RoundRectRadius(name);
}

std::optional<SpriteImage> LoadSprite(std::string_view name) {
    // Drawn names are tried before files, so a PNG called "roundrect12" would not be reached.
    if (const auto radius = RoundRectRadius(name))
        return RoundRect(*radius);
    if (const NamedShape* shape = FindShape(name)) {
        IconCanvas canvas(kIconSize);
        shape->paint(canvas);
        return canvas.Image();
    }
    if (name.empty())
        return std::nullopt;
    const std::string path = PngPath(name).string();
    int w = 0, h = 0, channels = 0;
    // The header first: a small file can declare an image of gigabytes.
    if (!stbi_info(path.c_str(), &w, &h, &channels))
        return std::nullopt;
    if (!ImageSizeAllowed(w, h)) {
        log::Warning("sprite {} is {}x{} pixels, more than allowed; not loaded", path, w, h);
        return std::nullopt;
    }
    // The final 4 asks for four channels whatever the file holds, which the copy below relies on.
    // The deleter frees the pixels on each way out.
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
        stbi_load(path.c_str(), &w, &h, &channels, 4), &stbi_image_free);
    // The load opens the file again and overwrites w and h, so the size is checked a second time
    // before it is used for the copy.
    if (!pixels || !ImageSizeAllowed(w, h))
        return std::nullopt;
    SpriteImage image;
    image.width = w;
    image.height = h;
    image.rgba.assign(pixels.get(),
                      pixels.get() + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    return image;
}

// Finds the size without drawing or decoding. The order of the tests and the sizes must match
// LoadSprite: "roundrect12" is 26 by 26, from two corners of 12 and the two-pixel middle.
std::optional<Vec2> SpriteNativeSize(std::string_view name) {
    if (const auto radius = RoundRectRadius(name))
        return Vec2(static_cast<float>(*radius * 2 + 2));
    if (FindShape(name))
        return Vec2(static_cast<float>(kIconSize));
    if (name.empty())
        return std::nullopt;
    int w = 0, h = 0, channels = 0;
    if (!stbi_info(PngPath(name).string().c_str(), &w, &h, &channels) || !ImageSizeAllowed(w, h))
        return std::nullopt;  // LoadSprite refuses it as well
    return Vec2(static_cast<float>(w), static_cast<float>(h));
}

}  // namespace host
