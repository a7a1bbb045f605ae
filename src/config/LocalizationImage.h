#pragma once

#include <string>
#include <string_view>

#include "config/ILanguageObserver.h"
#include "host/core/Component.h"
#include "host/core/Object.h"

namespace host {
class Image;
}

namespace Tessora::Cfg {

// Names the localised picture of the image on its node: `keyStr`, or, left
// empty, the name of the sprite the image shows when the component wakes.
// Enabling and language changes leave the picture as it is.
class LocalizationImage : public host::Component, public ILanguageObserver {
  public:
    bool isSetNativeSize = true;
    std::string keyStr;
    bool isCheckSpec = false;

    static constexpr std::string_view kTypeName = "LocalizationImage";
    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(host::FieldReader& reader) override;
    void Refresh() override {}

  protected:
    void Awake() override;

  private:
    host::Weak<host::Image> image_;
};

}  // namespace Tessora::Cfg
