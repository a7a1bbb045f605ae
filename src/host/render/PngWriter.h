#pragma once

#include <filesystem>

#include "host/render/Renderer.h"

namespace host {

// Writes the picture as a PNG, making missing parent folders; false (and a
// log line) when it cannot.
bool WritePng(const std::filesystem::path& path, const PixelImage& image);

}  // namespace host
