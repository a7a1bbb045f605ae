#pragma once

namespace host {
class ComponentRegistry;
}

namespace Screens {

// Registers every screen component and page under its template type name
// (the `kTypeName` of each class).
void RegisterComponents(host::ComponentRegistry& registry);

}  // namespace Screens
