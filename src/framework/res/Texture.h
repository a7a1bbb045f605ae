#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Tessora::Res {

// A decoded image: 8-bit RGBA rows, top row first.
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    // PNG, JPEG, BMP, GIF (first frame) ...; nullopt for anything else and
    // for images larger than host::ImageSizeAllowed permits (checked from the
    // header, before any pixels are decoded).
    static std::optional<Texture> Decode(std::span<const uint8_t> bytes);
    // JPEG at the given quality (1..100); empty on failure.
    std::vector<uint8_t> EncodeJpeg(int quality = 90) const;
};
using TexturePtr = std::shared_ptr<const Texture>;

}  // namespace Tessora::Res
