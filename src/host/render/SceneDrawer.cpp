/*
 * Wraps the mesh pass and the optional UI pass in one renderer Begin and End, in painting order.
 */
#include "host/render/SceneDrawer.h"

#include "host/render/Renderer.h"
#include "host/ui/UiSystem.h"

namespace host {

void SceneDrawer::Draw(Runtime& runtime, Renderer& renderer, UiSystem* uiSystem) {
    renderer.Begin(background);
    meshes.Draw(runtime, renderer);
    if (uiSystem)
        ui.Draw(*uiSystem, renderer);
    renderer.End();
}

}  // namespace host
