#include "screens/RegisterComponents.h"

#include "host/scene/Template.h"
#include "screens/components/CanvasMatch.h"
#include "screens/components/ImageColorModifier.h"
#include "screens/effects/UIParticleMove.h"
#include "screens/money/UiMoneyBar.h"

namespace Screens {

void RegisterComponents(host::ComponentRegistry& registry) {
    registry.Register<Effects::UIParticleMove>();
    registry.Register<Components::CanvasMatch>();
    registry.Register<Components::ImageColorModifier>();
    registry.Register<Money::UiMoneyBar>();
}

}  // namespace Screens
