#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/core/Math.h"
#include "host/render/Renderer.h"
#include "host/ui/Rect.h"

namespace host {

class Image;
class Node;
class ParticleSystem;
class Text;
class UiSystem;
struct GroupState;

// Draws the UI system's list over the board: images (plain, sliced, filled),
// texts and particle bursts, each through its node's world transform (so
// scale and rotation tweens show) and faded by the canvas groups above it.
// Sprite textures are made on first use and kept for the renderer they were
// made for.
class UiDrawer {
  public:
    void Draw(UiSystem& ui, Renderer& renderer);

  private:
    struct SpriteEntry {
        std::shared_ptr<Texture> texture;  // null: no such sprite, drawn as plain colour
        Vec4 border{0};
        Vec2 size{0};
        std::optional<Color> uniformCentre;
    };

    const SpriteEntry& Sprite(Renderer& renderer, const std::string& name);
    void DrawImage(Renderer& renderer, const Image& image, const GroupState& group);
    void DrawImageAt(Renderer& renderer, const Image& image, const Rect& rect, const Color& color,
                     Vec2 offset);
    void DrawText(Renderer& renderer, const Text& text, const GroupState& group);
    void DrawParticles(Renderer& renderer, const ParticleSystem& system, const GroupState& group);
    // Local points of `node` to renderer pixels.
    Vec2 ToScreen(const Mat4& model, Vec2 local, float height) const;

    Renderer* owner_ = nullptr;
    std::map<std::string, SpriteEntry, std::less<>> sprites_;
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
};

}  // namespace host
