/*
 * Copies a manifest's JSON into plain structs, all or nothing: a missing member or a wrong type
 * throws, and the entries read so far are lost.
 */
#include "framework/res/Manifest.h"

#include <stdexcept>

namespace Tessora::Res {

std::vector<ManifestBundle> ReadManifest(const nlohmann::json& manifest) {
    std::vector<ManifestBundle> bundles;
    for (const auto& bundle : manifest.at("bundles")) {
        ManifestBundle entry;
        entry.file = bundle.at("file").get<std::string>();
        // A size must be a whole number: get<uint64_t>() of 1e36 is undefined.
        const auto& size = bundle.at("size");
        // For parsed text this refuses -1, 1.5 and also 1e3, which the parser stores as floating
        // point.
        if (!size.is_number_unsigned())
            throw std::runtime_error("manifest entry " + entry.file +
                                     ": \"size\" is not a whole number of bytes");
        entry.size = size.get<uint64_t>();
        entry.md5 = bundle.at("md5").get<std::string>();
        for (const auto& asset : bundle.at("assets"))
            entry.assets.push_back(asset.get<std::string>());
        bundles.push_back(std::move(entry));
    }
    return bundles;
}

}  // namespace Tessora::Res
