#pragma once

namespace host {
class ComponentRegistry;
}

namespace Tessora {

// Registers the framework's components under their template type names:
// "PageBase", "TipLayer", "TipLoading", "Button".
void RegisterFrameworkComponents(host::ComponentRegistry& registry);

}  // namespace Tessora
