#pragma once

#include "config/SystemLanguage.h"
#include "host/core/Component.h"
#include "host/core/Subscription.h"

namespace Tessora::Cfg {

// Base of components that follow the config manager's system language: when
// woken it sets itself up, then hears the language at once and on every
// change for as long as it lives.
class LanguageObserver : public host::Component {
  protected:
    void Awake() override;
    void OnDestroy() override { subscription_.Reset(); }

    virtual void SetUp() {}
    // Must not throw: the language property's other observers come after it.
    virtual void OnLanguageChanged(SystemLanguage language) = 0;

  private:
    host::Subscription subscription_;
};

}  // namespace Tessora::Cfg
