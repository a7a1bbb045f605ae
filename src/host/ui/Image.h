#pragma once

#include <string>
#include <string_view>

#include "host/ui/Graphic.h"

namespace host {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Where a fill starts: Horizontal 0 left / 1 right; Vertical 0 bottom / 1 top;
// Radial360 0 bottom, 1 right, 2 top, 3 left.

// A picture in a rect: a sprite (by name: a shape drawn by the game, or a PNG
// under Sprites/) tinted by the colour, or a plain colour without a sprite.
// Sliced keeps the sprite's corners unstretched; Filled shows fillAmount of it.
class Image : public Graphic {
  public:
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;

    static constexpr std::string_view kTypeName = "Image";

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(FieldReader& reader) override;

    // Sizes the rect to the sprite's own pixel size; nothing without one.
    void SetNativeSize();
};

}  // namespace host
