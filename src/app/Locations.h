#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "host/render/Renderer.h"

namespace app {

// Read-only game data (the resources, the asset package) is looked for in
// this order: the folder named by the environment override, the folder of
// that name beside the executable (a copied or installed build), and last
// the build tree's folder compiled in. A folder counts as there when it holds
// `marker`. Pure, so the order can be tested.
std::filesystem::path ChooseDataFolder(std::string_view override,
                                       const std::filesystem::path& besideExecutable,
                                       const std::filesystem::path& buildTree,
                                       const std::filesystem::path& marker);

// The folder of the running executable; empty when it cannot be told.
std::filesystem::path ExecutableFolder();

// Before a run: makes the file's missing folders and tries opening it for
// writing without changing what is there. Empty when the file can be
// written, else why not.
std::string CheckWritable(const std::filesystem::path& path);

// Writes the whole file and closes it; false (and a log line naming `what`
// and the path) when any step fails, a full disk included.
bool WriteFileChecked(const std::filesystem::path& path, std::string_view bytes,
                      std::string_view what);

// The picture as PNG bytes; empty when there is no picture.
std::string EncodePng(const host::PixelImage& image);

// "parklane-screenshot-N.png" in `folder` with the first N from 1 that is
// not taken, so a new run never writes over an earlier run's pictures.
std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder);

}  // namespace app
