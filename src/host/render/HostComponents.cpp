/*
 * Fills a component registry with the host's own component types in one call, keeping nothing
 * between calls. MeshRenderer and Outline go through RegisterCopyable and the rest through plain
 * Register, so a type added here needs that choice made for it. No names are passed in the calls:
 * each type is given as a template argument alone, and its name has to come from there.
 */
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
#include "host/ui/RectMask.h"
#include "host/ui/RectTransform.h"
#include "host/ui/RichText.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Text.h"
#include "host/ui/UiOutline.h"
#include "host/ui/UiPointerTarget.h"

namespace host {

void RegisterHostComponents(ComponentRegistry& registry) {
    registry.Register<Camera>();
    registry.Register<BoxCollider>();
    registry.RegisterCopyable<MeshRenderer>();
    registry.RegisterCopyable<Outline>();
    registry.Register<Text>();
    registry.Register<RichText>();
    registry.Register<RectTransform>();
    registry.Register<Canvas>();
    registry.Register<CanvasScaler>();
    registry.Register<CanvasGroup>();
    registry.Register<Image>();
    registry.Register<UiOutline>();
    registry.Register<Selectable>();
    registry.Register<Animator>();
    registry.Register<ParticleSystem>();
    registry.Register<RectMask>();
    registry.Register<ScrollRect>();
}

}  // namespace host
