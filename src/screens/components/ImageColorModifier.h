#pragma once

#include <string>
#include <string_view>

#include "host/core/Component.h"
#include "host/tween/Tween.h"

namespace host {
class Image;
}

namespace Screens::Components {

// Fades a highlight image in (to alpha 0.25 over 0.25 s) and out (to 0 over
// 0.15 s), out-quad; a new switch completes the running fade first.
class ImageColorModifier : public host::Component {
  public:
    static constexpr std::string_view kTypeName = "ImageColorModifier";
    static constexpr float kOnAlpha = 0.25f;
    static constexpr float kOnSeconds = 0.25f;
    static constexpr float kOffSeconds = 0.15f;

    host::Image* image = nullptr;

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(host::FieldReader& reader) override;

    void SetHighlight(bool on);

  private:
    host::Tween fade_;
};

}  // namespace Screens::Components
