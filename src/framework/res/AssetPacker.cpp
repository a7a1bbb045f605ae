#include "framework/res/AssetPacker.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "framework/data/DataBase.h"
#include "framework/res/Bundle.h"
#include "host/crypto/Crypto.h"

namespace Tessora::Res {

std::string ManifestFileName(const std::string& packageName) {
    return packageName + ".manifest.json";
}

bool PackDirectory(const std::filesystem::path& source, const std::filesystem::path& output,
                   const std::string& packageName, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(source, ec)) {
        error = "not a folder: " + source.string();
        return false;
    }
    std::map<std::string, std::vector<Bundle::File>> bundles;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(source, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file())
            files.push_back(it->path());
    }
    if (ec) {
        error = "cannot list " + source.string() + ": " + ec.message();
        return false;
    }
    std::sort(files.begin(), files.end());  // stable output for the same input
    for (const auto& file : files) {
        const fs::path rel = fs::relative(file, source);
        const std::string bundle =
            std::distance(rel.begin(), rel.end()) > 1 ? rel.begin()->string() : std::string("root");
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            error = "cannot read " + file.string();
            return false;
        }
        Bundle::File entry;
        entry.path = (rel.parent_path() / rel.stem()).generic_string();
        entry.bytes.assign(std::istreambuf_iterator<char>(in), {});
        bundles[bundle].push_back(std::move(entry));
    }
    fs::create_directories(output, ec);
    if (ec) {
        error = "cannot create " + output.string() + ": " + ec.message();
        return false;
    }
    nlohmann::json manifest = {{"package", packageName}, {"bundles", nlohmann::json::array()}};
    try {
        for (const auto& [name, entries] : bundles) {
            std::vector<uint8_t> bytes(Bundle::kPrefixSize, 0);
            const auto body = Bundle::Encode(entries);
            bytes.insert(bytes.end(), body.begin(), body.end());
            const std::string fileName = name + ".bundle";
            Data::WriteFileAtomically(output / fileName, std::string(bytes.begin(), bytes.end()));
            nlohmann::json assets = nlohmann::json::array();
            for (const auto& e : entries)
                assets.push_back(e.path);
            manifest["bundles"].push_back(
                {{"name", name},
                 {"file", fileName},
                 {"size", bytes.size()},
                 {"md5", host::crypto::Md5Hex(std::string(bytes.begin(), bytes.end()))},
                 {"assets", assets}});
        }
        Data::WriteFileAtomically(output / ManifestFileName(packageName), manifest.dump(2) + "\n");
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace Tessora::Res
