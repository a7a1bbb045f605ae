#pragma once

#include <cstdint>

namespace host {

// The largest images the game decodes. A decoded image takes four bytes a
// pixel, and a small compressed file can declare a huge one, so the size is
// checked from the header before decoding (64 MiB of pixels at most).
inline constexpr int kMaxImageSide = 8192;
inline constexpr int64_t kMaxImagePixels = int64_t{4096} * 4096;

constexpr bool ImageSizeAllowed(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           int64_t{width} * height <= kMaxImagePixels;
}

}  // namespace host
