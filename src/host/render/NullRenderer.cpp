/*
 * Records a frame as a list of calls instead of drawing it. Begin empties the list and drops the
 * clip, each draw call appends a Call with its own copies of the data and the clip in force, and
 * the accessors read the list until the next Begin.
 */
#include "host/render/NullRenderer.h"

namespace host {

void NullRenderer::Begin(const Color& clear) {
    calls_.clear();
    clear_ = clear;
    clip_.reset();
}

void NullRenderer::DrawTriangles(std::span<const Vertex> vertices,
                                 std::span<const uint32_t> indices, const Texture* texture,
                                 std::string_view label) {
    Call call;
    call.kind = Call::Kind::Triangles;
    call.label = std::string(label);
    call.vertices.assign(vertices.begin(), vertices.end());
    call.indices.assign(indices.begin(), indices.end());
    call.triangles = indices.size() / 3;
    call.textured = texture != nullptr;
    call.clip = clip_;
    calls_.push_back(std::move(call));
}

void NullRenderer::DrawText(const TextDraw& text, std::string_view label) {
    Call call;
    call.kind = Call::Kind::Text;
    call.label = std::string(label);
    call.text = std::string(text.text);
    call.textDraw = text;
    call.textDraw.text = {};  // the caller's view dies with the call; `text` keeps it
    call.clip = clip_;
    calls_.push_back(std::move(call));
}

std::shared_ptr<Texture> NullRenderer::CreateTexture(int width, int height,
                                                     std::span<const uint8_t>) {
    // The pixel bytes are ignored; only the size and the count can be checked.
    ++texturesCreated_;
    return std::make_shared<Texture>(width, height);
}

// Only neighbouring repeats are merged: calls labelled a, a, b, a give a, b, a.
std::vector<std::string> NullRenderer::Labels() const {
    std::vector<std::string> labels;
    for (const Call& call : calls_) {
        if (labels.empty() || labels.back() != call.label)
            labels.push_back(call.label);
    }
    return labels;
}

}  // namespace host
