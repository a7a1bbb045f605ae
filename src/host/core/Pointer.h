#pragma once

#include "host/core/Math.h"

namespace host {

// One pointer (mouse or finger) event as a handler sees it.
struct PointerEvent {
    Vec2 screenPosition{0, 0};  // pixels, origin bottom-left
    int pointerId = 0;
    Vec3 worldPosition{0, 0, 0};  // hit point, for board (ray cast) targets
};

// Move is only seen by pointer watchers (Runtime::WatchPointer); the UI and
// the board get downs and ups.
enum class PointerPhase { Down, Up, Move };

}  // namespace host
