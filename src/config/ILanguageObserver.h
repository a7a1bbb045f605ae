#pragma once

namespace Tessora::Cfg {

// A scene component that re-reads its localised content when the language
// changes: I18NManager::UpdateLanguage calls Refresh on every live one.
class ILanguageObserver {
  public:
    virtual ~ILanguageObserver() = default;
    virtual void Refresh() = 0;
};

}  // namespace Tessora::Cfg
