#include "framework/res/Manifest.h"

namespace Tessora::Res {

std::vector<ManifestBundle> ReadManifest(const nlohmann::json& manifest) {
    std::vector<ManifestBundle> bundles;
    for (const auto& bundle : manifest.at("bundles")) {
        ManifestBundle entry;
        entry.file = bundle.at("file").get<std::string>();
        entry.size = bundle.at("size").get<uint64_t>();
        entry.md5 = bundle.at("md5").get<std::string>();
        for (const auto& asset : bundle.at("assets"))
            entry.assets.push_back(asset.get<std::string>());
        bundles.push_back(std::move(entry));
    }
    return bundles;
}

}  // namespace Tessora::Res
