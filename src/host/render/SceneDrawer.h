#pragma once

#include "host/core/Math.h"
#include "host/render/MeshDrawer.h"
#include "host/render/UiDrawer.h"

namespace host {

class Renderer;
class Runtime;
class UiSystem;

// One whole frame: the background, the meshes from the main camera, then the
// UI over it.
class SceneDrawer {
  public:
    Color background{0.16f, 0.19f, 0.24f, 1};
    MeshDrawer meshes;
    UiDrawer ui;

    // Without a UI system only the meshes are drawn.
    void Draw(Runtime& runtime, Renderer& renderer, UiSystem* uiSystem);
};

}  // namespace host
