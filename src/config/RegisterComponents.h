#pragma once

namespace host {
class ComponentRegistry;
}

namespace Tessora::Cfg {

// Registers the localisation components under their template type names:
// "LocalizationText", "LocalizationTextPro", "LocalizationImage",
// "LanguageFont".
void RegisterConfigComponents(host::ComponentRegistry& registry);

}  // namespace Tessora::Cfg
