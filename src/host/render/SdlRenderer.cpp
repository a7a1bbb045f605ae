/*
 * Draws triangles and text either into a surface in memory or onto a window through SDL; target_
 * being set selects the first, renderer_ the second. Offscreen, each call goes with its clip to
 * retained_, which draws it at End or ReadPixels. On a window, calls gather in one batch that
 * Flush sends to SDL when the texture, the opacity or the clip changes, and at the end. Text
 * becomes a cached texture on a quad and takes the same path as other triangles. Begin opens a
 * frame and ages the text cache.
 */
#include "host/render/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "host/core/Log.h"
#include "host/render/SoftRaster.h"

namespace host {

namespace {

// The renderer hands SDL its vertices in place, by stride.
static_assert(sizeof(Rgba8) == sizeof(SDL_Color));
// SDL takes a pointer to x and reads y as the float after it, so the color has to start exactly
// two floats in.
static_assert(offsetof(Vertex, color) == 2 * sizeof(float));

// Begins a text picture outlives its last use by: one last drawn in frame 10 survives the Begin of
// frame 130 and is erased in frame 131.
constexpr int64_t kTextKeepFrames = 120;
// Larger text is rendered at this size and stretched by its quad, which bounds the memory one
// picture can take.
constexpr int kMaxTextPixels = 400;

// A texture of the window's SDL renderer.
class SdlTexture : public Texture {
  public:
    SdlTexture(int width, int height, sdl::TexturePtr texture, std::weak_ptr<char> rendererAlive)
        : Texture(width, height),
          texture_(std::move(texture)),
          rendererAlive_(std::move(rendererAlive)) {}
    // SDL_DestroyRenderer frees the textures of its renderer, so destroying one again afterwards
    // would be a double free. The expired token tells that the renderer's destructor has run, and
    // the handle is then let go without a call to SDL.
    ~SdlTexture() override {
        if (rendererAlive_.expired())
            (void)texture_.release();  // freed with its renderer
    }
    SDL_Texture* Get() const { return texture_.get(); }

  private:
    sdl::TexturePtr texture_;
    std::weak_ptr<char> rendererAlive_;
};

// An offscreen texture: its pixels in memory, shared with the frames that
// drew it (they may outlive it).
class MemoryTexture : public Texture {
  public:
    // The bytes move into a shared const vector, so a view of them stays readable for as long as
    // someone holds Pixels(), even once the texture itself is gone.
    MemoryTexture(int width, int height, std::vector<uint8_t> rgba)
        : Texture(width, height),
          rgba_(std::make_shared<const std::vector<uint8_t>>(std::move(rgba))) {}
    TextureView View() const { return {rgba_->data(), Width(), Height()}; }
    std::shared_ptr<const void> Pixels() const { return rgba_; }

  private:
    std::shared_ptr<const std::vector<uint8_t>> rgba_;
};

// SDL_ttf's ARGB picture as RGBA bytes.
std::vector<uint8_t> ToRgbaBytes(SDL_Surface* surface) {
    std::vector<uint8_t> rgba(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) *
                              4);
    for (int y = 0; y < surface->h; ++y) {
        // Rows are found by pitch, since a surface may pad them beyond w * 4 bytes; the output is
        // packed without gaps. Reading through uint32_t requires a surface of 32 bits per pixel.
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(surface->pixels) +
            static_cast<size_t>(y) * static_cast<size_t>(surface->pitch));
        for (int x = 0; x < surface->w; ++x) {
            Uint8 r, g, b, a;
            // Goes through the surface's own format, so the result does not depend on the channel
            // order or the byte order of the machine.
            SDL_GetRGBA(row[x], surface->format, &r, &g, &b, &a);
            uint8_t* out = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(surface->w) +
                                  static_cast<size_t>(x)) *
                                 4];
            out[0] = r, out[1] = g, out[2] = b, out[3] = a;
        }
    }
    return rgba;
}

}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::CreateOffscreen(int width, int height) {
    auto r = std::make_unique<SdlRenderer>(Key{});
    if (!r->InitOffscreen(width, height))
        return nullptr;
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateForWindow(SDL_Window* window, bool vsync) {
    auto r = std::make_unique<SdlRenderer>(Key{});
    const Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    // -1 lets SDL take the first driver that supports the flags. The software fallback below is
    // asked for without vsync.
    r->renderer_.reset(SDL_CreateRenderer(window, -1, flags));
    if (!r->renderer_) {
        log::Warning("No accelerated renderer ({}); drawing in software", SDL_GetError());
        r->renderer_.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
    }
    if (!r->renderer_) {
        log::Error("Cannot draw on the window: {}", SDL_GetError());
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(r->renderer_.get(), SDL_BLENDMODE_BLEND);
    return r;
}

SdlRenderer::~SdlRenderer() {
    // Textures must go before the renderer that made them.
    textCache_.clear();
    // Cached textures were destroyed above while the token still lived. Textures that callers
    // still hold see it expire and leave their SDL texture to the renderer, which is destroyed
    // after this body.
    alive_.reset();
}

bool SdlRenderer::InitOffscreen(int width, int height) {
    // A size of zero or less becomes 1, so there is a surface to draw to. ABGR8888 names the bits
    // from high to low: on a little-endian machine the bytes lie in memory as R, G, B, A.
    target_.reset(SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                                 SDL_PIXELFORMAT_ABGR8888));
    if (!target_) {
        log::Error("Cannot make an offscreen picture: {}", SDL_GetError());
        return false;
    }
    // Handed over before a clip is set, because RetainedFrame wants the picture unclipped; each
    // call brings its own clip instead. The target points into the surface's pixels, so the
    // surface must stay in place while retained_ draws.
    retained_.SetTarget(OffscreenTarget());
    return true;
}

int SdlRenderer::Width() const {
    if (target_)
        return target_->w;
    // The output size is in pixels, which can differ from the window's size on a high-DPI display.
    // It is asked for on each call, so a resize shows at once.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    return w;
}

int SdlRenderer::Height() const {
    if (target_)
        return target_->h;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    return h;
}

std::string SdlRenderer::BackendName() const {
    if (target_)
        return "offscreen";
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_.get(), &info) != 0 || !info.name)
        return "unknown";
    return info.name;
}

PixelTarget SdlRenderer::OffscreenTarget() const {
    PixelTarget target{static_cast<uint8_t*>(target_->pixels), target_->w, target_->h,
                       target_->pitch};
    // A clip at x 10 that is 30 wide gives the edges 10 and 40. A negative width counts as 0,
    // which puts both edges at the same place.
    if (clip_) {
        target.clipLeft = clip_->x;
        target.clipTop = clip_->y;
        target.clipRight = clip_->x + std::max(clip_->width, 0);
        target.clipBottom = clip_->y + std::max(clip_->height, 0);
    }
    return target;
}

void SdlRenderer::SetClip(const std::optional<PixelRect>& clip) {
    // Setting the same clip again leaves the batch whole, so repeated calls do not split it.
    if (clip == clip_)
        return;
    // What was batched under the old clip is drawn under it.
    Flush();
    clip_ = clip;
    // Offscreen, storing the clip is enough: DrawTriangles passes it along with each call.
    if (!renderer_)
        return;
    if (clip) {
        const SDL_Rect rect{clip->x, clip->y, std::max(clip->width, 0), std::max(clip->height, 0)};
        SDL_RenderSetClipRect(renderer_.get(), &rect);
    } else {
        SDL_RenderSetClipRect(renderer_.get(), nullptr);
    }
}

void SdlRenderer::Begin(const Color& clear) {
    ++frame_;
    // Runs after the frame count goes up, so text drawn in the frame just before has an age of 1
    // and stays.
    std::erase_if(textCache_, [&](const auto& entry) {
        return frame_ - entry.second.lastFrame > kTextKeepFrames;
    });
    // A clip left set by the last frame must not cut this one.
    SetClip(std::nullopt);
    const Rgba8 c = ToRgba8(clear);
    if (target_) {
        retained_.Begin({c.r, c.g, c.b, 255});
    } else {
        SDL_SetRenderDrawColor(renderer_.get(), c.r, c.g, c.b, 255);
        SDL_RenderClear(renderer_.get());
    }
    batchVertices_.clear();
    batchIndices_.clear();
    batchTexture_ = nullptr;
}

void SdlRenderer::DrawTriangles(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                                const Texture* texture, std::string_view) {
    if (vertices.empty() || indices.empty())
        return;
    if (target_) {
        // Offscreen the frame keeps its calls and draws them at its end.
        if (texture) {
            // The cast relies on the texture coming from an offscreen renderer; CreateTexture and
            // TextPicture both make a MemoryTexture whenever target_ is set. Pixels() goes along
            // as the owner, so the frame can read the bytes after the texture is dropped.
            const auto* memory = static_cast<const MemoryTexture*>(texture);
            const TextureView view = memory->View();
            retained_.Add(vertices, indices, &view, memory->Pixels(), clip_);
        } else {
            retained_.Add(vertices, indices, nullptr, nullptr, clip_);
        }
        return;
    }
    // SDL's own software renderer blends a triangle through a scratch surface
    // the size of its bounds; opaque shapes skip that by drawing unblended.
    const bool opaque = !texture && std::all_of(vertices.begin(), vertices.end(),
                                                [](const Vertex& v) { return v.color.a == 255; });
    // Calls are drawn in the order they came, so a change of state closes the batch rather than
    // sorting calls into groups. An opaque shape followed by a translucent one takes two batches,
    // though neither has a texture.
    if (texture != batchTexture_ || opaque != batchOpaque_)
        Flush();
    // A bare pointer: the texture must live until the batch is flushed, at the latest in End.
    batchTexture_ = texture;
    batchOpaque_ = opaque;
    const auto base = static_cast<uint32_t>(batchVertices_.size());
    batchVertices_.insert(batchVertices_.end(), vertices.begin(), vertices.end());
    // Indices count from the start of their own call. With 4 vertices already batched, 0, 1, 2
    // become 4, 5, 6.
    for (uint32_t i : indices)
        batchIndices_.push_back(base + i);
}

void SdlRenderer::Flush() {
    if (!batchIndices_.empty() && renderer_) {
        // Untextured geometry takes its blend mode from the renderer, so it is set for each such
        // batch. A texture carries its own, set when it was made.
        if (!batchTexture_) {
            SDL_SetRenderDrawBlendMode(renderer_.get(),
                                       batchOpaque_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        }
        const Vertex* v = batchVertices_.data();
        SDL_Texture* texture =
            batchTexture_ ? static_cast<const SdlTexture*>(batchTexture_)->Get() : nullptr;
        // Position, color and texture coordinates are read from the same array, each from its own
        // first address, with sizeof(Vertex) as the step.
        SDL_RenderGeometryRaw(renderer_.get(), texture, &v->x, sizeof(Vertex),
                              reinterpret_cast<const SDL_Color*>(&v->color), sizeof(Vertex), &v->u,
                              sizeof(Vertex), static_cast<int>(batchVertices_.size()),
                              batchIndices_.data(), static_cast<int>(batchIndices_.size()),
                              sizeof(uint32_t));
    }
    batchVertices_.clear();
    batchIndices_.clear();
    batchTexture_ = nullptr;
}

// Finds or renders the picture of a text and marks it used in this frame. Null means there is
// nothing to draw. The pointer leads into textCache_, so it must not be kept past a Begin, which
// may erase the entry.
const SdlRenderer::CachedText* SdlRenderer::TextPicture(const TextDraw& text, int pixelSize) {
    // The wrap width in whole picture pixels, rounded down so lines do not exceed the rect: 100.7
    // units at scale 2 give 201. Unwrapped text passes 0.
    const int wrapWidth =
        text.wrap ? static_cast<int>(std::floor(text.size.x * text.pixelScale)) : 0;
    std::string key;
    key.reserve(text.text.size() + text.font.size() + 40);
    // The separators keep a text and font of "ab" and "c" apart from "a" and "bc".
    key.append(text.text).append("\x1f").append(text.font);
    // Whatever else Render takes must be in the key, or two texts would share the wrong picture.
    // Line spacing counts in hundredths, so 1.201 and 1.204 share one. The color is left out
    // because DrawText tints the vertices.
    key += '\x1f' + std::to_string(pixelSize) + '/' + std::to_string(wrapWidth) + '/' +
           std::to_string(text.hAlign) + '/' + (text.bold ? 'b' : 'r') + '/' +
           std::to_string(std::lround(text.lineSpacing * 100));
    auto it = textCache_.find(key);
    if (it == textCache_.end()) {
        CachedText cached;
        sdl::SurfacePtr picture = text_.Render(text.text, text.font, text.bold, pixelSize,
                                               wrapWidth, text.hAlign, text.lineSpacing);
        if (picture) {
            cached.rightToLeft = TextEngine::StartsRightToLeft(text.text);
            cached.width = picture->w;
            cached.height = picture->h;
            if (target_) {
                cached.texture = std::make_shared<MemoryTexture>(picture->w, picture->h,
                                                                 ToRgbaBytes(picture.get()));
            } else if (sdl::TexturePtr texture(
                           SDL_CreateTextureFromSurface(renderer_.get(), picture.get()));
                       texture) {
                SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
                cached.texture = std::make_shared<SdlTexture>(picture->w, picture->h,
                                                              std::move(texture), alive_);
            }
        }
        // Stored even when no texture came out, so a text that fails is not rendered again each
        // frame, but only after its entry has aged out.
        it = textCache_.emplace(std::move(key), std::move(cached)).first;
    }
    it->second.lastFrame = frame_;
    return it->second.texture ? &it->second : nullptr;
}

void SdlRenderer::DrawText(const TextDraw& text, std::string_view label) {
    // Rendering at the size in screen pixels keeps text sharp: font size 16 at scale 1.5 gives a
    // 24 pixel picture.
    const int pixelSize =
        std::min(static_cast<int>(std::lround(text.fontSize * text.pixelScale)), kMaxTextPixels);
    if (pixelSize < 2 || text.text.empty())
        return;
    const CachedText* picture = TextPicture(text, pixelSize);
    if (!picture)
        return;
    // The picture's size in the rect's units, placed by the alignment, whose
    // start is the right side for a right-to-left text.
    const float toLocal = text.fontSize / static_cast<float>(pixelSize);
    // Divides by the size really rendered, so rounding and the cap cancel out. At font size 16 and
    // 24 pixels, a picture 90 pixels wide covers 60 units.
    const Vec2 size{static_cast<float>(picture->width) * toLocal,
                    static_cast<float>(picture->height) * toLocal};
    // 0 is the start, 1 the middle, 2 the end; 2 - hAlign swaps the ends and leaves the middle.
    // Right-to-left text with hAlign 0, 60 units wide in a rect of 100, gets side 2 and starts at
    // x = 40.
    const int side = picture->rightToLeft ? 2 - text.hAlign : text.hAlign;
    const float x = side == 1   ? (text.size.x - size.x) * 0.5f
                    : side == 2 ? text.size.x - size.x
                                : 0.0f;
    const float y = text.vAlign == 1   ? (text.size.y - size.y) * 0.5f
                    : text.vAlign == 2 ? text.size.y - size.y
                                       : 0.0f;
    // Maps a point of the text's rect to the picture by its two axes, so rotated or scaled text
    // needs no case of its own.
    auto at = [&](float lx, float ly) { return text.origin + text.axisX * lx + text.axisY * ly; };
    const Rgba8 tint = ToRgba8(text.color);
    const Vec2 p0 = at(x, y), p1 = at(x + size.x, y), p2 = at(x + size.x, y + size.y),
               p3 = at(x, y + size.y);
    const Vertex quad[] = {{p0.x, p0.y, tint, 0, 0},
                           {p1.x, p1.y, tint, 1, 0},
                           {p2.x, p2.y, tint, 1, 1},
                           {p3.x, p3.y, tint, 0, 1}};
    static constexpr uint32_t kQuad[] = {0, 1, 2, 0, 2, 3};
    DrawTriangles(quad, kQuad, picture->texture.get(), label);
}

void SdlRenderer::End() {
    retained_.Finish();
    // Offscreen there is no renderer_, so this merely empties the batch.
    Flush();
    // SDL queues its commands; this hands them to the driver without showing the frame, which is
    // left to Present.
    if (renderer_)
        SDL_RenderFlush(renderer_.get());
}

void SdlRenderer::SetReuseUnchangedPixels(bool reuse) {
    retained_.SetReuse(reuse);
}

void SdlRenderer::Present() {
    if (renderer_)
        SDL_RenderPresent(renderer_.get());
}

std::shared_ptr<Texture> SdlRenderer::CreateTexture(int width, int height,
                                                    std::span<const uint8_t> rgba) {
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    // Sizes of zero or less are refused first, so the byte count, which wraps for a negative size,
    // is not relied on. A 2 by 2 texture needs 16 bytes; extra bytes are ignored.
    if (width <= 0 || height <= 0 || rgba.size() < bytes)
        return nullptr;
    // The bytes are copied, so the caller's buffer may go once this returns.
    if (target_)
        return std::make_shared<MemoryTexture>(
            width, height,
            std::vector<uint8_t>(rgba.begin(), rgba.begin() + static_cast<std::ptrdiff_t>(bytes)));
    sdl::TexturePtr texture(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ABGR8888,
                                              SDL_TEXTUREACCESS_STATIC, width, height));
    if (!texture) {
        log::Error("Cannot make a texture: {}", SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(texture.get(), nullptr, rgba.data(), width * 4);
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    return std::make_shared<SdlTexture>(width, height, std::move(texture), alive_);
}

std::optional<PixelImage> SdlRenderer::ReadPixels() {
    // Reading in the middle of a frame is allowed, but offscreen it closes the retained frame:
    // calls added afterwards are drawn at once, and the next frame is then drawn in full.
    retained_.Finish();
    Flush();
    PixelImage image;
    image.width = Width();
    image.height = Height();
    if (image.width <= 0 || image.height <= 0)
        return std::nullopt;
    image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    if (target_) {
        // Copied row by row because the surface's pitch may exceed the packed width * 4 of the
        // image.
        for (int y = 0; y < image.height; ++y) {
            std::memcpy(&image.rgba[static_cast<size_t>(y) * static_cast<size_t>(image.width) * 4],
                        static_cast<const uint8_t*>(target_->pixels) +
                            static_cast<size_t>(y) * static_cast<size_t>(target_->pitch),
                        static_cast<size_t>(image.width) * 4);
        }
        return image;
    }
    if (SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ABGR8888, image.rgba.data(),
                             image.width * 4) != 0) {
        log::Error("Cannot read the picture back: {}", SDL_GetError());
        return std::nullopt;
    }
    return image;
}

}  // namespace host
