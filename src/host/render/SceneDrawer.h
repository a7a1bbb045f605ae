#pragma once

#include "host/core/Math.h"
#include "host/render/BoardDrawer.h"
#include "host/render/UiDrawer.h"

namespace host {

class Renderer;
class Runtime;
class UiSystem;

// One whole frame: the background, the board from the main camera, then the
// UI over it.
class SceneDrawer {
  public:
    Color background{0.16f, 0.19f, 0.24f, 1};
    BoardDrawer board;
    UiDrawer ui;

    // Without a UI system only the board is drawn.
    void Draw(Runtime& runtime, Renderer& renderer, UiSystem* uiSystem);
};

}  // namespace host
