#pragma once

#include <string>
#include <string_view>

#include "config/ILanguageObserver.h"
#include "host/core/Component.h"
#include "host/core/Object.h"

namespace host {
class Text;
}

namespace Tessora::Cfg {

// Shows the text of `keyStr` in the plain text on its node, when enabled
// and whenever the language changes.
class LocalizationText : public host::Component, public ILanguageObserver {
  public:
    std::string keyStr;

    static constexpr std::string_view kTypeName = "LocalizationText";
    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(host::FieldReader& reader) override;
    void Refresh() override;

  protected:
    void Awake() override;
    void OnEnable() override { Refresh(); }

  private:
    host::Weak<host::Text> text_;
};

}  // namespace Tessora::Cfg
