/*
 * Fills the registry it is given with the screen component classes, one Register call per class.
 * The class is passed only as a template argument, so a new component needs both its include and
 * its own call here.
 */
#include "screens/RegisterComponents.h"

#include "host/scene/Template.h"
#include "screens/components/CanvasMatch.h"
#include "screens/components/ImageColorModifier.h"
#include "screens/effects/UIParticleMove.h"
#include "screens/hud/GamePlayScreen.h"
#include "screens/money/ButtonTixian.h"
#include "screens/money/UIFirstAward.h"
#include "screens/money/UiMoneyBar.h"
#include "screens/results/LoseScreen.h"
#include "screens/results/WinScreen.h"
#include "screens/settings/SettingsScreen.h"
#include "screens/settings/UIDebug.h"
#include "screens/settings/UIPrivacy.h"

namespace Screens {

void RegisterComponents(host::ComponentRegistry& registry) {
    // UIParticleMove::Create looks for this component on the node it builds from its template and
    // gives up with an error if it is absent.
    registry.Register<Effects::UIParticleMove>();
    registry.Register<Components::CanvasMatch>();
    registry.Register<Components::ImageColorModifier>();
    registry.Register<Money::UiMoneyBar>();
    registry.Register<Money::UIFirstAward>();
    registry.Register<Money::ButtonTixian>();
    registry.Register<Results::WinScreen>();
    registry.Register<Results::LoseScreen>();
    registry.Register<Settings::SettingsScreen>();
    registry.Register<Settings::UIPrivacy>();
    registry.Register<Settings::UIDebug>();
    registry.Register<Hud::GamePlayScreen>();
}

}  // namespace Screens
