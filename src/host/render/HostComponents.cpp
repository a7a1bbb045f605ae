#include "host/render/HostComponents.h"

#include "host/physics/BoxCollider.h"
#include "host/physics/Camera.h"
#include "host/render/MeshRenderer.h"
#include "host/render/Outline.h"
#include "host/scene/Template.h"
#include "host/ui/Animator.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/CanvasScaler.h"
#include "host/ui/Image.h"
#include "host/ui/ParticleSystem.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiOutline.h"
#include "host/ui/UiPointerTarget.h"

namespace host {

void RegisterHostComponents(ComponentRegistry& registry) {
    registry.Register<Camera>("Camera");
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<Outline>("Outline");
    registry.Register<Text>("Text");
    registry.Register<RectTransform>("RectTransform");
    registry.Register<Canvas>("Canvas");
    registry.Register<CanvasScaler>("CanvasScaler");
    registry.Register<CanvasGroup>("CanvasGroup");
    registry.Register<Image>("Image");
    registry.Register<UiOutline>("UiOutline");
    registry.Register<Selectable>("Selectable");
    registry.Register<Animator>("Animator");
    registry.Register<ParticleSystem>("ParticleSystem");
}

}  // namespace host
