/*
 * Walks the UI system's draw list in order and turns its items into triangles or text calls on the
 * renderer. Draw sets the clip and picks a routine by component type. Geometry is worked out in
 * the node's local space, where y runs up, and passes through ToScreen into renderer pixels, where
 * y runs down. DrawImage settles colour, aspect and outline, then has DrawImageAt emit the picture
 * once per offset. Sprites come from a cache tied to one renderer. The image and particle routines
 * share vertices_ and indices_ as scratch buffers and clear them before filling.
 */
#include "host/render/UiDrawer.h"

#include <algorithm>
#include <cmath>

#include "host/core/Log.h"
#include "host/core/Math.h"
#include "host/core/Node.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Image.h"
#include "host/ui/ParticleSystem.h"
#include "host/ui/Sprites.h"
#include "host/ui/Text.h"
#include "host/ui/UiOutline.h"
#include "host/ui/UiSystem.h"

namespace host {

namespace {

Color Faded(Color color, float alpha) {
    color.a *= alpha;
    return color;
}

// A disabled outline counts as none, so callers need just a null check.
const UiOutline* OutlineOn(const Node& node) {
    const UiOutline* outline = node.GetComponent<UiOutline>();
    return outline && outline->Enabled() ? outline : nullptr;
}

// Local polygon (position, uv) of a radial fill: the part of the rect swept
// from the origin's side by `amount` of a turn, as a fan around the centre.
void RadialFan(const Rect& r, int origin, float amount, bool clockwise, std::vector<Vec2>& points,
               std::vector<Vec2>& uvs) {
    static constexpr float kStartAngles[] = {-kPi / 2, 0, kPi / 2,
                                             kPi};  // bottom, right, top, left
    // An origin outside 0..3 is clamped to the nearest entry instead of reading past the table.
    const float start = kStartAngles[std::clamp(origin, 0, 3)];
    // Negative for clockwise. The angles gathered below are distances from the start, 0 to
    // |sweep|, and get their direction back when the points are made.
    const float sweep = 2 * kPi * amount * (clockwise ? -1.0f : 1.0f);
    // Sample every 15 degrees plus the square's corners, so edges stay straight.
    std::vector<float> angles{0};
    for (float a = kPi / 12; a < std::fabs(sweep); a += kPi / 12)
        angles.push_back(a);
    for (int k = 0; k < 4; ++k) {
        // Corners measured from the start, in the sweep's direction.
        const float corner = kPi / 4 + static_cast<float>(k) * kPi / 2;
        float rel = clockwise ? start - corner : corner - start;
        // The double fmod brings negative differences into 0..2π: clockwise from the bottom
        // (-90°), the corner at 45° gives -135°, which becomes 225°.
        rel = std::fmod(std::fmod(rel, 2 * kPi) + 2 * kPi, 2 * kPi);
        if (rel < std::fabs(sweep))
            angles.push_back(rel);
    }
    // The exact end of the sweep is added by hand, as the 15 degree steps seldom land on it. A
    // quarter turn gives the angles 0, 15, ... 90, so seven rim points after the centre.
    angles.push_back(std::fabs(sweep));
    std::sort(angles.begin(), angles.end());
    // A corner can coincide with a 15 degree step, for example at 45°. The sort puts such twins
    // side by side, which unique needs, and dropping them avoids triangles with no area.
    angles.erase(std::unique(angles.begin(), angles.end(),
                             [](float a, float b) { return std::fabs(a - b) < 1e-5f; }),
                 angles.end());
    points.push_back(r.Center());
    uvs.push_back({0.5f, 0.5f});
    for (float rel : angles) {
        const float a = start + (clockwise ? -rel : rel);
        const Vec2 dir{std::cos(a), std::sin(a)};
        // Dividing by the larger component pushes the unit circle out to the square: at 45° (0.71,
        // 0.71) becomes (1, 1), the corner itself. The square is then stretched to the rect, so
        // the angles are those of the square, not of a wide or tall rect.
        const Vec2 onSquare = dir / std::max(std::fabs(dir.x), std::fabs(dir.y));  // -1..1
        const Vec2 t = onSquare * 0.5f + 0.5f;
        points.push_back({r.x + t.x * r.width, r.y + t.y * r.height});
        uvs.push_back({t.x, 1 - t.y});
    }
}

}  // namespace

// `height` is the renderer's height in pixels. World y counts up from the bottom and pixel y down
// from the top, so y = 10 on a 100 pixel high target lands on 90.
Vec2 UiDrawer::ToScreen(const Mat4& model, Vec2 local, float height) const {
    const Vec4 p = model * Vec4(local, 0, 1);
    return {p.x, height - p.y};
}

// The returned reference points into sprites_. Adding other sprites leaves it valid, since a map
// does not move its entries, but a call with a different renderer clears the map and ends it.
const UiDrawer::SpriteEntry& UiDrawer::Sprite(Renderer& renderer, const std::string& name) {
    if (owner_ != &renderer) {
        sprites_.clear();  // textures belong to the renderer that made them
        owner_ = &renderer;
    }
    auto it = sprites_.find(name);
    if (it != sprites_.end())
        return it->second;
    // A failed load is stored as well, with no texture and zero size. The warning then appears
    // once per name instead of on each frame, and the load is not retried until the renderer
    // changes.
    SpriteEntry entry;
    if (auto image = LoadSprite(name)) {
        entry.texture = renderer.CreateTexture(image->width, image->height, image->rgba);
        entry.border = image->border;
        entry.size = {static_cast<float>(image->width), static_cast<float>(image->height)};
        entry.uniformCentre = image->UniformCentre();
    } else {
        log::Warning("No sprite '{}'; drawing its image as plain colour", name);
    }
    return sprites_.emplace(name, std::move(entry)).first->second;
}

namespace {
// A mask's screen rect (origin bottom-left) as the renderer's pixels: every
// pixel whose centre lies inside.
PixelRect ToPixels(const Rect& clip, int rendererHeight) {
    // Rounding the edges decides by pixel centre: a left edge at 10.4 keeps pixel 10 (centre
    // 10.5), one at 10.6 starts at 11. Edges are rounded rather than the width, so two rects that
    // share an edge leave neither gap nor overlap.
    const int left = static_cast<int>(std::lround(clip.x));
    const int right = static_cast<int>(std::lround(clip.x + clip.width));
    // The upper edge in UI space becomes the smaller pixel row: on a height of 100, y = 10 with
    // height 20 gives rows 70 to 90.
    const int top = rendererHeight - static_cast<int>(std::lround(clip.y + clip.height));
    const int bottom = rendererHeight - static_cast<int>(std::lround(clip.y));
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}
}  // namespace

void UiDrawer::Draw(UiSystem& ui, Renderer& renderer) {
    // Mirrors the clip last given to the renderer, starting from none. SetClip is called just on a
    // change, so neighbours under the same mask share one call.
    std::optional<PixelRect> clip;
    for (const UiSystem::DrawItem& item : ui.DrawList()) {
        if (item.group.alpha <= 0.001f)
            continue;
        const std::optional<PixelRect> wanted =
            item.clip ? std::optional(ToPixels(*item.clip, renderer.Height())) : std::nullopt;
        if (wanted && (wanted->width == 0 || wanted->height == 0))
            continue;  // clipped away entirely
        if (wanted != clip) {
            renderer.SetClip(wanted);
            clip = wanted;
        }
        if (auto* image = dynamic_cast<const Image*>(item.component)) {
            DrawImage(renderer, *image, item.group);
        } else if (auto* text = dynamic_cast<const Text*>(item.component)) {
            DrawText(renderer, *text, item.group);
        } else if (auto* particles = dynamic_cast<const ParticleSystem*>(item.component)) {
            DrawParticles(renderer, *particles, item.group);
        }
    }
    // The clip is lifted at the end so that whatever is drawn next is not cut by the last mask,
    // and so that the next Draw can start from none.
    if (clip)
        renderer.SetClip(std::nullopt);
}

void UiDrawer::DrawImage(Renderer& renderer, const Image& image, const GroupState& group) {
    const Color color = Faded(image.color, group.alpha);
    if (color.a <= 0.001f)
        return;
    Rect rect = image.DrawRect();
    if (image.preserveAspect && !image.sprite.empty()) {
        const SpriteEntry& sprite = Sprite(renderer, image.sprite);
        // Sizes are checked before the divisions. A sprite that failed to load has size zero and
        // keeps the full rect.
        if (sprite.size.x > 0 && sprite.size.y > 0 && rect.width > 0 && rect.height > 0) {
            const float aspect = sprite.size.x / sprite.size.y;
            const Vec2 centre = rect.Center();
            // Shrinks the side that is too long and keeps the centre: a square sprite in a 200 by
            // 100 rect is drawn 100 by 100, with 50 free on either side.
            if (rect.width / rect.height > aspect) {
                rect.width = rect.height * aspect;
            } else {
                rect.height = rect.width / aspect;
            }
            rect.x = centre.x - rect.width * 0.5f;
            rect.y = centre.y - rect.height * 0.5f;
        }
    }
    // The outline is the same picture drawn at several shifted places, and it goes first so that
    // the real image covers its middle. color.a already includes the group's fade, so with
    // useGraphicAlpha the outline fades along with the image.
    if (const UiOutline* outline = OutlineOn(image.Node())) {
        const Color effect =
            Faded(outline->effectColor, (outline->useGraphicAlpha ? color.a : 1.0f));
        for (const Vec2& step : UiOutline::kSteps)
            DrawImageAt(renderer, image, rect, effect, step * outline->effectDistance);
    }
    DrawImageAt(renderer, image, rect, color, {0, 0});
}

void UiDrawer::DrawImageAt(Renderer& renderer, const Image& image, const Rect& rect,
                           const Color& color, Vec2 offset) {
    // `offset` is in local units and is added before the transform, so an outline's distance
    // scales and turns with the node.
    const Mat4& model = image.Node().LocalToWorld();
    const float height = static_cast<float>(renderer.Height());
    const SpriteEntry* sprite = image.sprite.empty() ? nullptr : &Sprite(renderer, image.sprite);
    const Texture* texture = sprite ? sprite->texture.get() : nullptr;
    const Rgba8 tint = ToRgba8(color);

    std::vector<Vec2> points, uvs;
    indices_.clear();
    // Appends one rectangle with its own four vertices. `base` is taken before the insert, so the
    // indices stay right however many quads came earlier. The uv arguments count from the sprite's
    // bottom, like local y, and are flipped here.
    auto quad = [&](Vec2 lo, Vec2 hi, Vec2 uvLo, Vec2 uvHi) {
        const auto base = static_cast<uint32_t>(points.size());
        points.insert(points.end(), {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}});
        // Texture rows run from the top; local y runs up.
        uvs.insert(uvs.end(), {{uvLo.x, 1 - uvLo.y},
                               {uvHi.x, 1 - uvLo.y},
                               {uvHi.x, 1 - uvHi.y},
                               {uvLo.x, 1 - uvHi.y}});
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };

    const Vec2 lo = rect.Min() + offset, hi = rect.Max() + offset;
    const Vec4 border = sprite ? sprite->border : Vec4(0);
    const bool hasBorder = border.x + border.y + border.z + border.w > 0;
    if (image.type == ImageType::Filled) {
        const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
        if (amount <= 0)
            return;
        if (image.fillMethod == FillMethod::Horizontal) {
            const bool fromRight = image.fillOrigin == 1;
            // Position and uv are cut by the same share, so the sprite is revealed rather than
            // squeezed: 0..200 at 0.25 from the right runs from x = 150 with u from 0.75 to 1.
            const float cut =
                fromRight ? hi.x - (hi.x - lo.x) * amount : lo.x + (hi.x - lo.x) * amount;
            if (fromRight) {
                quad({cut, lo.y}, hi, {1 - amount, 0}, {1, 1});
            } else {
                quad(lo, {cut, hi.y}, {0, 0}, {amount, 1});
            }
        } else if (image.fillMethod == FillMethod::Vertical) {
            const bool fromTop = image.fillOrigin == 1;
            const float cut =
                fromTop ? hi.y - (hi.y - lo.y) * amount : lo.y + (hi.y - lo.y) * amount;
            if (fromTop) {
                quad({lo.x, cut}, hi, {0, 1 - amount}, {1, 1});
            } else {
                quad(lo, {hi.x, cut}, {0, 0}, {1, amount});
            }
        } else {
            RadialFan({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, image.fillOrigin, amount,
                      image.fillClockwise, points, uvs);
            // Point 0 is the centre, and the triangles join it to neighbouring rim points. A sweep
            // so small that its rim points merged leaves two points and no triangle, which the
            // check before the final draw call handles.
            for (uint32_t i = 1; i + 1 < points.size(); ++i)
                indices_.insert(indices_.end(), {0u, i, i + 1});
        }
    } else if (image.type == ImageType::Sliced && hasBorder && texture) {
        // Corners keep their size; a rect too small for them shrinks them evenly.
        const Vec2 size = hi - lo;
        float left = border.x, bottom = border.y, right = border.z, top = border.w;
        const float fitX = left + right > size.x ? size.x / (left + right) : 1.0f;
        const float fitY = bottom + top > size.y ? size.y / (bottom + top) : 1.0f;
        // One factor serves both axes, so corners keep their proportions. Borders of 20 in a 30 by
        // 100 rect give fitX = 0.75, and all four become 15.
        const float fit = std::min(fitX, fitY);
        left *= fit, right *= fit, bottom *= fit, top *= fit;
        const float xs[] = {lo.x, lo.x + left, hi.x - right, hi.x};
        const float ys[] = {lo.y, lo.y + bottom, hi.y - top, hi.y};
        // The uv cuts use the unshrunk borders: a shrunken corner still shows the whole corner of
        // the sprite, just smaller.
        const float us[] = {0, border.x / sprite->size.x, 1 - border.z / sprite->size.x, 1};
        const float vs[] = {0, border.y / sprite->size.y, 1 - border.w / sprite->size.y, 1};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                // Skips columns or rows that have no extent, such as a side without a border or a
                // middle squeezed to nothing by the fit above.
                if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0)
                    continue;
                if (i == 1 && j == 1 && sprite->uniformCentre) {
                    // A plain middle needs no texture: the biggest part of a panel.
                    const Color& c = *sprite->uniformCentre;
                    const Rgba8 fill =
                        ToRgba8({color.r * c.r, color.g * c.g, color.b * c.b, color.a * c.a});
                    Vertex middle[4];
                    const Vec2 corners[4] = {
                        {xs[1], ys[1]}, {xs[2], ys[1]}, {xs[2], ys[2]}, {xs[1], ys[2]}};
                    for (int k = 0; k < 4; ++k) {
                        const Vec2 s = ToScreen(model, corners[k], height);
                        middle[k] = {s.x, s.y, fill, 0, 0};
                    }
                    static constexpr uint32_t kQuad[] = {0, 1, 2, 0, 2, 3};
                    // Goes out at once as its own untextured call, ahead of the cells gathered by
                    // quad. The nine cells do not overlap, so this order does not show. The local
                    // array leaves the shared buffers alone.
                    renderer.DrawTriangles(middle, kQuad, nullptr, image.Node().Name());
                    continue;
                }
                quad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]},
                     {us[i + 1], vs[j + 1]});
            }
        }
    } else {
        quad(lo, hi, {0, 0}, {1, 1});
    }

    vertices_.clear();
    for (size_t i = 0; i < points.size(); ++i) {
        // Quads, fan and slices meet here: their points are all local until this loop, which
        // applies transform, offset-free uv and one tint to them.
        const Vec2 s = ToScreen(model, points[i], height);
        vertices_.push_back({s.x, s.y, tint, uvs[i].x, uvs[i].y});
    }
    if (!indices_.empty())
        renderer.DrawTriangles(vertices_, indices_, texture, image.Node().Name());
}

void UiDrawer::DrawText(Renderer& renderer, const Text& text, const GroupState& group) {
    if (text.text.empty())
        return;
    const Color color = Faded(text.color, group.alpha);
    if (color.a <= 0.001f)
        return;
    const Rect rect = text.DrawRect();
    const Mat4& model = text.Node().LocalToWorld();
    const float height = static_cast<float>(renderer.Height());
    TextDraw draw;
    draw.text = text.text;
    draw.font = text.font;
    draw.bold = text.fontStyle == FontStyle::Bold;
    draw.fontSize = text.fontSize;
    draw.size = rect.Size();
    // With w = 0 the translation drops out, leaving direction and scale. Local down is used
    // because text lines advance downwards; an unscaled, unrotated node gives axisX = (1, 0) and
    // axisY = (0, 1) in pixels.
    const Vec4 right = model * Vec4(1, 0, 0, 0);
    const Vec4 down = model * Vec4(0, -1, 0, 0);
    draw.axisX = {right.x, -right.y};
    draw.axisY = {down.x, -down.y};
    // The floor keeps the scale above zero for a node that is scaled to nothing.
    draw.pixelScale = std::max(glm::length(draw.axisY), 1e-4f);
    // Relies on the alignment values running row by row, three to a row: 5 splits into column 2
    // and row 1.
    const int anchor = static_cast<int>(text.alignment);
    draw.hAlign = anchor % 3;
    draw.vAlign = anchor / 3;
    draw.wrap = text.wrap;
    draw.lineSpacing = text.lineSpacing;
    const std::string& label = text.Node().Name();
    if (draw.pixelScale * text.fontSize < 1)
        return;  // scaled away
    if (const UiOutline* outline = OutlineOn(text.Node())) {
        // Copied after the layout fields are set, so the outline wraps and aligns exactly like the
        // text. Colour and origin are filled in separately for the two.
        TextDraw shadow = draw;
        shadow.color = Faded(outline->effectColor, outline->useGraphicAlpha ? color.a : 1.0f);
        for (const Vec2& step : UiOutline::kSteps) {
            const Vec2 shift = step * outline->effectDistance;
            shadow.origin =
                ToScreen(model, {rect.x + shift.x, rect.y + rect.height + shift.y}, height);
            renderer.DrawText(shadow, label);
        }
    }
    draw.color = color;
    // Text hangs from the rect's upper left corner, which in y-up local space is y + height.
    draw.origin = ToScreen(model, {rect.x, rect.y + rect.height}, height);
    renderer.DrawText(draw, label);
}

void UiDrawer::DrawParticles(Renderer& renderer, const ParticleSystem& system,
                             const GroupState& group) {
    if (!system.IsAlive())
        return;
    const Mat4& model = system.Node().LocalToWorld();
    const float height = static_cast<float>(renderer.Height());
    vertices_.clear();
    indices_.clear();
    const bool round = system.shape == ParticleShape::Circle;
    // The whole burst is gathered into one draw call; `base` shifts the indices of a particle to
    // its own vertices.
    for (const Particle& p : system.Particles()) {
        Color color = p.color;
        // AlphaOf replaces the alpha stored in the particle's colour rather than multiplying it.
        color.a = system.AlphaOf(p) * group.alpha;
        if (color.a <= 0.001f)
            continue;
        const Rgba8 tint = ToRgba8(color);
        const Vec2 centre(p.position);
        const float a = glm::radians(p.rotation);
        const Vec2 u = Vec2(std::cos(a), std::sin(a)) * (p.size * 0.5f);
        const auto base = static_cast<uint32_t>(vertices_.size());
        if (round) {
            const Vec2 c = ToScreen(model, centre, height);
            vertices_.push_back({c.x, c.y, tint, 0, 0});
            // Eight rim points around the centre make eight triangles; the modulo joins the last
            // rim point back to the first.
            for (int k = 0; k < 8; ++k) {
                const float t = static_cast<float>(k) * kPi / 4;
                const Vec2 s = ToScreen(
                    model, centre + Vec2(std::cos(t), std::sin(t)) * (p.size * 0.5f), height);
                vertices_.push_back({s.x, s.y, tint, 0, 0});
                indices_.insert(indices_.end(), {base, base + 1 + static_cast<uint32_t>(k),
                                                 base + 1 + static_cast<uint32_t>((k + 1) % 8)});
            }
        } else {
            // Confetti: a strip a little over half as wide as long.
            const Vec2 v{-u.y * 0.55f, u.x * 0.55f};
            for (const Vec2& corner :
                 {centre - u - v, centre + u - v, centre + u + v, centre - u + v}) {
                const Vec2 s = ToScreen(model, corner, height);
                vertices_.push_back({s.x, s.y, tint, 0, 0});
            }
            indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    if (!indices_.empty())
        renderer.DrawTriangles(vertices_, indices_, nullptr, system.Node().Name());
}

}  // namespace host
