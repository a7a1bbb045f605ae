#pragma once

namespace host {
class ComponentRegistry;
}

namespace Screens {

// Registers the screens' components under their template type names:
// "UIParticleMove", "CanvasMatch", "ImageColorModifier", "LoadingUI",
// "GameLaunch", "UiMoneyBar", "UIFirstAward", "ButtonTixian", "WinScreen",
// "LoseScreen", "GamePlayScreen", and the settings pages "SettingsScreen",
// "UIPrivacy", "UIDebug".
void RegisterComponents(host::ComponentRegistry& registry);

}  // namespace Screens
