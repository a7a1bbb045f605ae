#pragma once

namespace host {
class ComponentRegistry;
}

namespace GamePlay {

// Registers the board components under their scene type names.
void RegisterComponents(host::ComponentRegistry& registry);

}  // namespace GamePlay
