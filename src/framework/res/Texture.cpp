#include "framework/res/Texture.h"

// A private copy of the decoders: the host builds stb for PNG only, and
// static linkage keeps the two copies from clashing.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <climits>

#include "host/core/Log.h"
#include "host/ui/ImageLimits.h"

namespace Tessora::Res {

namespace {

// The stb_image of Debian 12 (2.27) writes past its Huffman arrays when a
// JPEG table declares more than 256 codes; later versions refuse such a
// table, and so does this check before stb sees the bytes. Every DHT segment
// of the file is looked at (a progressive JPEG has some between its scans);
// anything else is left for the decoder to judge. Not a JPEG: true.
bool JpegHuffmanTablesFit(std::span<const uint8_t> b) {
    // Past the end stb reads zeros, which declare no codes.
    auto at = [&b](size_t i) -> unsigned { return i < b.size() ? b[i] : 0; };
    // A JPEG to stb: 0xFF, any fill bytes 0xFF, then SOI (0xD8).
    size_t i = 0;
    if (at(i) != 0xFF)
        return true;
    while (at(i) == 0xFF)
        ++i;
    if (at(i) != 0xD8)
        return true;
    ++i;
    while (i + 1 < b.size()) {
        if (b[i] != 0xFF) {  // entropy-coded data: on to the next marker
            ++i;
            continue;
        }
        const uint8_t marker = b[i + 1];
        const bool standalone = marker == 0xFF || marker == 0x00 || marker == 0x01 ||
                                (marker >= 0xD0 && marker <= 0xD8);
        if (standalone) {  // fill, stuffed zero, TEM, RSTn, SOI: no length
            i += marker == 0xFF ? 1 : 2;
            continue;
        }
        if (marker == 0xD9)  // EOI
            return true;
        const size_t length = at(i + 2) << 8 | at(i + 3);
        if (marker == 0xC4) {
            // Tables: a class and id byte, sixteen code counts, the values.
            const size_t end = i + 2 + length;
            for (size_t p = i + 4; p < end && p < b.size();) {
                unsigned codes = 0;
                for (size_t k = 1; k <= 16; ++k)
                    codes += at(p + k);
                if (codes > 256)
                    return false;
                p += 17 + codes;
            }
        }
        i += 2 + std::max<size_t>(length, 2);
    }
    return true;
}

}  // namespace

std::optional<Texture> Texture::Decode(std::span<const uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX))
        return std::nullopt;
    int w = 0, h = 0, channels = 0;
    const int size = static_cast<int>(bytes.size());
    if (!JpegHuffmanTablesFit(bytes)) {
        host::log::Warning(
            "image of {} bytes refused: a JPEG Huffman table declares more than 256 codes",
            bytes.size());
        return std::nullopt;
    }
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
