#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Tessora::Res {

// One bundle file as the package manifest describes it.
struct ManifestBundle {
    std::string file;  // relative to the package root
    uint64_t size = 0;
    std::string md5;
    std::vector<std::string> assets;  // asset paths, without extension
};

// The bundles of a manifest document ({"bundles": [{"file", "size", "md5",
// "assets"}, ...]}). Throws (a std::exception naming the member) when the
// document has another shape.
std::vector<ManifestBundle> ReadManifest(const nlohmann::json& manifest);

}  // namespace Tessora::Res
