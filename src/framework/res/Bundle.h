#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Tessora::Res {

// An asset: its address and its bytes, as stored.
struct Asset {
    std::string path;
    std::vector<uint8_t> bytes;
    // The built-in resource file it was read from, relative to the resources
    // root and with its extension; empty for package assets.
    std::string file;
    std::string Text() const { return std::string(bytes.begin(), bytes.end()); }
};
using AssetPtr = std::shared_ptr<const Asset>;

// A bundle: a small archive of assets addressed by path (without extension).
// Layout: "PLBUNDL1", u32 count, then per asset u32 name length, name,
// u64 size, bytes; little-endian.
class Bundle {
  public:
    static constexpr size_t kPrefixSize = 32;  // zero bytes before the bundle in a bundle file

    struct File {
        std::string path;
        std::vector<uint8_t> bytes;
    };

    static std::vector<uint8_t> Encode(const std::vector<File>& files);
    // From bundle bytes, with or without the 32-byte prefix; nullopt when
    // the bytes are not a whole bundle.
    static std::optional<Bundle> Decode(std::span<const uint8_t> bytes);

    AssetPtr Find(const std::string& path) const;
    std::vector<std::string> Paths() const;
    size_t Size() const { return assets_.size(); }

  private:
    std::map<std::string, AssetPtr> assets_;
};
using BundlePtr = std::shared_ptr<const Bundle>;

}  // namespace Tessora::Res
