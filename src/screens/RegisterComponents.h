#pragma once

namespace host {
class ComponentRegistry;
}

namespace Screens {

// Registers the screens' components under their template type names:
// "UIParticleMove", "CanvasMatch", "ImageColorModifier", "UiMoneyBar",
// "UIFirstAward", "ButtonTixian", "WinScreen", "LoseScreen", "GamePlayScreen".
void RegisterComponents(host::ComponentRegistry& registry);

}  // namespace Screens
