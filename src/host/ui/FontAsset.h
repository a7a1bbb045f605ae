#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace host {

// A font file loaded as an asset: its name (the file name without its
// extension, "NotoNaskhArabic-Regular") and its bytes as stored. Whether its
// tables are whole is for whoever opens it as a face to find out.
struct FontAsset {
    std::string name;
    std::vector<uint8_t> bytes;
    // The resource file it came from ("Nectra/Fonts/Urdu/NotoNastaliqUrdu-
    // Regular.ttf"), which is what a Text's `font` names to be drawn in it;
    // empty when it did not come from a file.
    std::string file;

    // True when the bytes start as a TrueType or OpenType font or a font
    // collection does; anything else is some other kind of asset.
    static bool LooksLikeFont(std::span<const uint8_t> bytes);
};

}  // namespace host
