#pragma once

// Typed loads of the font folders' assets: fonts and their style materials.
// A load of one type passes over the other kind (and anything else) quietly,
// so one folder can hold both.

#include <memory>

#include "framework/res/ResManager.h"
#include "host/ui/FontAsset.h"
#include "host/ui/FontMaterial.h"

namespace Tessora::Res {

// A TrueType or OpenType file becomes a font named after the file; anything
// else is none.
template <>
struct AssetConverter<host::FontAsset> {
    static std::shared_ptr<const host::FontAsset> Convert(const Asset& asset);
};

// A JSON file {"fontMaterial": {"faceColor": [r, g, b, a], "outlineColor":
// [r, g, b, a], "outlineWidth": w}} becomes a material named after the file
// (each field may be left out); other files are none. A "fontMaterial" of
// the wrong shape throws, which the load logs.
template <>
struct AssetConverter<host::FontMaterial> {
    static std::shared_ptr<const host::FontMaterial> Convert(const Asset& asset);
};

}  // namespace Tessora::Res
