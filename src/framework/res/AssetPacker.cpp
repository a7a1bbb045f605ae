/*
 * Packs source folders into one bundle file per top-level folder and writes a manifest describing
 * them. Files are gathered from the sources into one sorted map, grouped and read into memory,
 * then written as bundles; the manifest follows, and old bundles are removed last. The first
 * problem ends the run with false and a message in error, so output written up to then stays in
 * place.
 */
#include "framework/res/AssetPacker.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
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
    return PackDirectories({source}, output, packageName, error);
}

// The sources are laid over each other as one tree, so a relative path may occur only once among
// them.
bool PackDirectories(const std::vector<std::filesystem::path>& sources,
                     const std::filesystem::path& output, const std::string& packageName,
                     std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (sources.empty()) {
        error = "no source folder";
        return false;
    }
    std::map<std::string, std::vector<Bundle::File>> bundles;
    // Relative path -> file, sorted: stable output for the same input.
    std::map<fs::path, fs::path> files;
    for (const auto& source : sources) {
        if (!fs::is_directory(source, ec)) {
            error = "not a folder: " + source.string();
            return false;
        }
        // The error_code overloads report a listing failure through ec, which also ends the loop;
        // the test after the loop tells that failure from a normal end.
        for (auto it = fs::recursive_directory_iterator(source, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file())
                continue;
            const fs::path rel = fs::relative(it->path(), source);
            // When the path is taken, emplace leaves the first file in the map and returns its
            // position, so the message can name both files.
            if (auto [at, added] = files.emplace(rel, it->path()); !added) {
                error = "two sources hold " + rel.generic_string() + ": " + at->second.string() +
                        " and " + it->path().string();
                return false;
            }
        }
        if (ec) {
            error = "cannot list " + source.string() + ": " + ec.message();
            return false;
        }
    }
    for (const auto& [rel, file] : files) {
        // The first path element names the bundle: ui/shop/Main.json has three elements and goes
        // to ui, while Main.json has one and goes to root. Files in a top-level folder called root
        // share that bundle.
        const std::string bundle =
            std::distance(rel.begin(), rel.end()) > 1 ? rel.begin()->string() : std::string("root");
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            error = "cannot read " + file.string();
            return false;
        }
        Bundle::File entry;
        // Assets are stored without their last extension and with forward slashes on each
        // platform: ui/shop/Main.json becomes ui/shop/Main.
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
    std::set<fs::path> written;
    try {
        for (const auto& [name, entries] : bundles) {
            // The file starts with kPrefixSize zero bytes and the encoded body follows them. The
            // size and md5 in the manifest are taken over the whole file, prefix included.
            std::vector<uint8_t> bytes(Bundle::kPrefixSize, 0);
            const auto body = Bundle::Encode(entries);
            bytes.insert(bytes.end(), body.begin(), body.end());
            const std::string fileName = name + ".bundle";
            Data::WriteFileAtomically(output / fileName, std::string(bytes.begin(), bytes.end()));
            // Built from the same output path that the directory listing below starts from, so the
            // two paths compare equal.
            written.insert(output / fileName);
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
        // Written after all bundles, so a failure among them leaves no new manifest naming files
        // that were not written.
        Data::WriteFileAtomically(output / ManifestFileName(packageName), manifest.dump(2) + "\n");
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    // Bundles of folders no longer in the sources must not ship with it.
    std::vector<fs::path> stale;
    // Stale files are collected first and deleted in a second loop, so the folder does not change
    // while it is being listed. Only .bundle files directly in the output folder are considered.
    for (const auto& entry : fs::directory_iterator(output, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".bundle" &&
            !written.count(entry.path()))
            stale.push_back(entry.path());
    }
    for (const auto& file : stale) {
        // A false result counts as failure even when ec is clear, as happens when the file has
        // already gone.
        if (!fs::remove(file, ec)) {
            error = "cannot remove the old bundle " + file.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

}  // namespace Tessora::Res
