/*
 * Hands the four localisation component types to the caller's registry; a further component needs
 * its own Register line here to be known under its name.
 */
#include "config/RegisterComponents.h"

#include "config/LanguageFont.h"
#include "config/LocalizationImage.h"
#include "config/LocalizationText.h"
#include "config/LocalizationTextPro.h"
#include "host/scene/Template.h"

namespace Tessora::Cfg {

void RegisterConfigComponents(host::ComponentRegistry& registry) {
    registry.Register<LocalizationText>();
    registry.Register<LocalizationTextPro>();
    registry.Register<LocalizationImage>();
    registry.Register<LanguageFont>();
}

}  // namespace Tessora::Cfg
