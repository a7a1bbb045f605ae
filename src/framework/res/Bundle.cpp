/*
 * Writes a list of files into one archive and reads such an archive back into a map from path to
 * shared asset. Encode and Decode must mirror each other field by field, since the format has no
 * offsets or type tags to recover by. Decode moves a Reader over the input and copies names and
 * bytes out, so the result does not depend on the input buffer. It yields a complete bundle or
 * none.
 */
#include "framework/res/Bundle.h"

#include <algorithm>
#include <cstring>

namespace Tessora::Res {

namespace {

constexpr char kMagic[8] = {'P', 'L', 'B', 'U', 'N', 'D', 'L', '1'};

// The lowest byte goes first whatever the machine's byte order: 0x01020304 is appended as 04 03 02
// 01.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU64(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

struct Reader {
    std::span<const uint8_t> data;
    size_t pos = 0;
    bool Take(size_t n, std::span<const uint8_t>& out) {
        // Comparing n with what is left, rather than pos + n with the size, cannot overflow for a
        // huge n. This relies on pos never passing the end.
        if (data.size() - pos < n)
            return false;
        out = data.subspan(pos, n);
        pos += n;
        return true;
    }
    bool U32(uint32_t& v) {
        std::span<const uint8_t> b;
        if (!Take(4, b))
            return false;
        v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | b[static_cast<size_t>(i)];
        return true;
    }
    bool U64(uint64_t& v) {
        std::span<const uint8_t> b;
        if (!Take(8, b))
            return false;
        v = 0;
        for (int i = 7; i >= 0; --i)
            v = (v << 8) | b[static_cast<size_t>(i)];
        return true;
    }
};

bool HasMagic(std::span<const uint8_t> bytes) {
    return bytes.size() >= sizeof kMagic && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
}

}  // namespace

std::vector<uint8_t> Bundle::Encode(const std::vector<File>& files) {
    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
    PutU32(out, static_cast<uint32_t>(files.size()));
    for (const auto& f : files) {
        PutU32(out, static_cast<uint32_t>(f.path.size()));
        out.insert(out.end(), f.path.begin(), f.path.end());
        PutU64(out, f.bytes.size());
        out.insert(out.end(), f.bytes.begin(), f.bytes.end());
    }
    return out;
}

std::optional<Bundle> Bundle::Decode(std::span<const uint8_t> bytes) {
    if (!HasMagic(bytes)) {
        // The magic may also start at byte 32, after nothing but zeros, so the shortest prefixed
        // input to get past this check has 40 bytes.
        const bool zeros =
            bytes.size() >= kPrefixSize && std::all_of(bytes.begin(), bytes.begin() + kPrefixSize,
                                                       [](uint8_t b) { return b == 0; });
        if (!zeros || !HasMagic(bytes.subspan(kPrefixSize)))
            return std::nullopt;
        bytes = bytes.subspan(kPrefixSize);
    }
    Reader r{bytes, sizeof kMagic};
    uint32_t count = 0;
    if (!r.U32(count))
        return std::nullopt;
    Bundle bundle;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t nameSize = 0;
        uint64_t size = 0;
        std::span<const uint8_t> name, data;
        // The size is held against the whole input before the cast, so narrowing to size_t cannot
        // turn a huge value into a small one that Take would accept.
        if (!r.U32(nameSize) || !r.Take(nameSize, name) || !r.U64(size) || size > bytes.size() ||
            !r.Take(static_cast<size_t>(size), data))
            return std::nullopt;
        auto asset = std::make_shared<Asset>();
        asset->path.assign(name.begin(), name.end());
        asset->bytes.assign(data.begin(), data.end());
        // A repeated path keeps its last asset, so Size() can be below the stored count.
        bundle.assets_[asset->path] = std::move(asset);
    }
    if (r.pos != bytes.size())
        return std::nullopt;  // trailing bytes: not a bundle we wrote
    return bundle;
}

AssetPtr Bundle::Find(const std::string& path) const {
    auto it = assets_.find(path);
    return it == assets_.end() ? nullptr : it->second;
}

std::vector<std::string> Bundle::Paths() const {
    std::vector<std::string> paths;
    for (const auto& [p, a] : assets_)
        paths.push_back(p);
    return paths;
}

}  // namespace Tessora::Res
