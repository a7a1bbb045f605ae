/*
 * Hands the base page, the two tip pages and the button to the host's registry, one Register call
 * for each type.
 */
#include "framework/core/RegisterComponents.h"

#include "framework/page/PageBase.h"
#include "framework/page/TipPages.h"
#include "framework/widgets/Button.h"
#include "host/scene/Template.h"

namespace Tessora {

void RegisterFrameworkComponents(host::ComponentRegistry& registry) {
    registry.Register<Page::PageBase>();
    registry.Register<Page::TipLayer>();
    registry.Register<Page::TipLoading>();
    registry.Register<UI::Button>();
}

}  // namespace Tessora
