/*
 * Checks that the buffer holds the whole picture, makes the parent folder and hands the pixels to
 * stb.
 */
#include "host/render/PngWriter.h"

#include <system_error>

#include <stb/stb_image_write.h>

#include "host/core/Log.h"

namespace host {

bool WritePng(const std::filesystem::path& path, const PixelImage& image) {
    // A 2 x 3 picture needs 24 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() <
            static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        log::Error("No picture to write to {}", path.string());
        return false;
    }
    std::error_code ec;
    // A failure here is not reported by itself: the write below then fails and is logged.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    if (!stbi_write_png(path.string().c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4)) {
        log::Error("Cannot write {}", path.string());
        return false;
    }
    return true;
}

}  // namespace host
