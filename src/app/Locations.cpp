/*
 * Finds the program's data folder and handles its output files: testing a path before use, writing
 * bytes with errors reported, encoding an image as PNG and picking a free screenshot name. The
 * functions share no state. File system errors go into error codes, so a failed lookup takes the
 * fallback instead of throwing.
 */
#include "app/Locations.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include <stb/stb_image_write.h>

#include "host/core/Log.h"

namespace app {

// An override wins without any check that it exists. Next comes the executable's folder, if it
// holds the marker, and the build tree is the unchecked last choice.
std::filesystem::path ChooseDataFolder(std::string_view override,
                                       const std::filesystem::path& besideExecutable,
                                       const std::filesystem::path& buildTree,
                                       const std::filesystem::path& marker) {
    if (!override.empty())
        return std::filesystem::path(override);
    std::error_code error;
    if (!besideExecutable.empty() && std::filesystem::exists(besideExecutable / marker, error))
        return besideExecutable;
    return buildTree;
}

std::filesystem::path ExecutableFolder() {
    std::error_code error;
    // Linux keeps a link to the running program here; where it cannot be read, the empty result
    // makes ChooseDataFolder skip that candidate.
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !executable.has_parent_path())
        return {};
    return executable.parent_path();
}

// Returns an empty string when the path can be written, else the reason. Parent folders it had to
// make are left in place.
std::string CheckWritable(const std::filesystem::path& path) {
    std::error_code error;
    if (path.has_parent_path() && !std::filesystem::exists(path.parent_path(), error)) {
        std::filesystem::create_directories(path.parent_path(), error);
        if (error)
            return "cannot make the folder " + path.parent_path().string() + ": " + error.message();
    }
    if (std::filesystem::is_directory(path, error))
        return path.string() + " is a folder";
    // Must be asked before the probe, which creates the file; only a file the probe made is
    // removed again.
    const bool existed = std::filesystem::exists(path, error);
    {
        // Appending creates a missing file and leaves an existing one as it is.
        std::ofstream probe(path, std::ios::binary | std::ios::app);
        if (!probe)
            return "cannot open " + path.string() + " for writing";
    }
    if (!existed)
        std::filesystem::remove(path, error);
    return {};
}

bool WriteFileChecked(const std::filesystem::path& path, std::string_view bytes,
                      std::string_view what) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        host::log::Error("Cannot open {} for the {}; nothing written", path.string(), what);
        return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may reach the disk only on closing, so the stream is tested after it.
    out.close();
    if (!out) {
        host::log::Error("Writing the {} to {} failed (disk full?); the file is incomplete", what,
                         path.string());
        return false;
    }
    return true;
}

std::string EncodePng(const host::PixelImage& image) {
    // Four bytes a pixel: a 3 by 2 image needs at least 24. The casts come before the
    // multiplication so that large sizes do not overflow int.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() <
            static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        return {};
    std::string bytes;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &bytes, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4))
        return {};
    return bytes;
}

std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder) {
    std::error_code error;
    // Takes the first gap: with 1 and 3 present it gives 2. Nothing is reserved, so the same name
    // comes back until a file is written there.
    for (int n = 1;; ++n) {
        auto path = folder / ("parklane-screenshot-" + std::to_string(n) + ".png");
        if (!std::filesystem::exists(path, error))
            return path;
    }
}

}  // namespace app
