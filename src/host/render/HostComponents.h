#pragma once

namespace host {

class ComponentRegistry;

// Registers the host's own components under their template type names:
// "Camera", "BoxCollider", "MeshRenderer", "Outline", "Text", "RichText", and the UI's
// "RectTransform", "Canvas", "CanvasScaler", "CanvasGroup", "Image",
// "UiOutline", "Selectable", "Animator", "ParticleSystem", "RectMask", "ScrollRect".
void RegisterHostComponents(ComponentRegistry& registry);

}  // namespace host
