#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Tessora::Res {

// Turns a package source folder into bundle files: one "<folder>.bundle" per
// top-level folder (files at the top go to "root"), each the 32 zero bytes
// followed by the bundle, plus "<package>.manifest.json" listing every
// bundle with its size, MD5 and asset paths (relative, without extension).
// Bundle files of an earlier run that the new manifest does not list are
// removed from the output folder.
// Returns false with a reason when the source cannot be read or the output
// cannot be written.
bool PackDirectory(const std::filesystem::path& source, const std::filesystem::path& output,
                   const std::string& packageName, std::string& error);
// The same over several source folders packed as one: their files are laid
// over each other by relative path, and a path that two folders both hold
// is an error naming both files.
bool PackDirectories(const std::vector<std::filesystem::path>& sources,
                     const std::filesystem::path& output, const std::string& packageName,
                     std::string& error);

std::string ManifestFileName(const std::string& packageName);

}  // namespace Tessora::Res
