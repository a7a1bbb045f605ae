/*
 * Connects a component to the config manager's language: Awake runs SetUp first, since subscribing
 * calls OnLanguageChanged at once with the current value.
 */
#include "config/LanguageObserver.h"

#include "config/CfgManager.h"
#include "host/core/Log.h"
#include "host/core/Node.h"

namespace Tessora::Cfg {

void LanguageObserver::Awake() {
    SetUp();
    CfgManager* manager = CfgManager::Instance();
    if (!manager) {
        host::log::Warning("{} on '{}' woke with no config manager running; it follows no language",
                           TypeName(), Node().Name());
        return;
    }
    subscription_ = manager->CurSystemLanguage().Subscribe([this](const SystemLanguage& language) {
        // Skips a component already marked for destruction whose subscription has not been reset
        // yet.
        if (!IsDestroyRequested())
            OnLanguageChanged(language);
    });
}

}  // namespace Tessora::Cfg
