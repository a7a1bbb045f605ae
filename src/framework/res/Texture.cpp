#include "framework/res/Texture.h"

// A private copy of the decoders: the host builds stb for PNG only, and
// static linkage keeps the two copies from clashing.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <climits>

#include "host/ui/ImageLimits.h"

namespace Tessora::Res {

std::optional<Texture> Texture::Decode(std::span<const uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX))
        return std::nullopt;
    int w = 0, h = 0, channels = 0;
    const int size = static_cast<int>(bytes.size());
    // The header first: a few bytes can declare an image of gigabytes.
    if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels) ||
        !host::ImageSizeAllowed(w, h))
        return std::nullopt;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, 4);
    if (!pixels)
        return std::nullopt;
    if (!host::ImageSizeAllowed(w, h)) {  // the decoder saw another size than the header
        stbi_image_free(pixels);
        return std::nullopt;
    }
    Texture t;
    t.width = w;
    t.height = h;
    t.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return t;
}

std::vector<uint8_t> Texture::EncodeJpeg(int quality) const {
    std::vector<uint8_t> out;
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return out;
    auto write = [](void* context, void* data, int size) {
        auto* o = static_cast<std::vector<uint8_t>*>(context);
        auto* b = static_cast<uint8_t*>(data);
        o->insert(o->end(), b, b + size);
    };
    if (!stbi_write_jpg_to_func(write, &out, width, height, 4, rgba.data(), quality))
        out.clear();
    return out;
}

}  // namespace Tessora::Res
