/*
 * Turns a raw asset into a font or a font material for typed loads. Both converters copy what they
 * need and take the name from the last path segment. A null result means the asset is of another
 * kind and can be passed over, while an exception means it presents itself as a material but is
 * malformed.
 */
#include "framework/res/FontAssets.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace Tessora::Res {

namespace {

// The last part of an asset path: the file name without its extension.
std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Alpha may be left out and then stays 1: [1, 0.5, 0] gives {1, 0.5, 0, 1}. Values are not
// clamped, and the field name serves only the error text.
host::Color ReadColor(const nlohmann::json& value, const char* field) {
    if (!value.is_array() || value.size() < 3 || value.size() > 4)
        throw std::runtime_error(std::string("fontMaterial.") + field +
                                 " is not [r, g, b] or [r, g, b, a]");
    float parts[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number())
            throw std::runtime_error(std::string("fontMaterial.") + field + " holds a non-number");
        parts[i] = value[i].get<float>();
    }
    return {parts[0], parts[1], parts[2], parts[3]};
}

}  // namespace

std::shared_ptr<const host::FontAsset> AssetConverter<host::FontAsset>::Convert(
    const Asset& asset) {
    if (!host::FontAsset::LooksLikeFont(asset.bytes))
        return nullptr;
    auto font = std::make_shared<host::FontAsset>();
    font->name = FileNameOf(asset.path);
    font->bytes = asset.bytes;
    font->file = asset.file;
    return font;
}

std::shared_ptr<const host::FontMaterial> AssetConverter<host::FontMaterial>::Convert(
    const Asset& asset) {
    // With exceptions off, bytes that are not JSON give a discarded value, which is no object, so
    // a font in the same folder ends in the null return below instead of an error.
    const auto document = nlohmann::json::parse(asset.bytes.begin(), asset.bytes.end(), nullptr,
                                                /*allow_exceptions=*/false);
    if (!document.is_object() || !document.contains("fontMaterial"))
        return nullptr;
    const auto& fields = document["fontMaterial"];
    if (!fields.is_object())
        throw std::runtime_error("fontMaterial is not an object");
    auto material = std::make_shared<host::FontMaterial>();
    material->name = FileNameOf(asset.path);
    // A field left out keeps the default that FontMaterial gives it.
    if (fields.contains("faceColor"))
        material->faceColor = ReadColor(fields["faceColor"], "faceColor");
    if (fields.contains("outlineColor"))
        material->outlineColor = ReadColor(fields["outlineColor"], "outlineColor");
    if (fields.contains("outlineWidth")) {
        if (!fields["outlineWidth"].is_number())
            throw std::runtime_error("fontMaterial.outlineWidth is not a number");
        material->outlineWidth = fields["outlineWidth"].get<float>();
    }
    return material;
}

}  // namespace Tessora::Res
