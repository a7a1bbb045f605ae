#pragma once

#include "host/core/Math.h"

namespace host {

// One pointer (mouse or finger) event as a handler sees it.
struct PointerEvent {
    Vec2 screenPosition{0, 0};  // pixels, origin bottom-left
    int pointerId = 0;
    Vec3 worldPosition{0, 0, 0};  // hit point, for board (ray cast) targets
    // Drags: screen pixels moved since the last drag event. Scrolls: wheel
    // steps (y up, away from the user).
    Vec2 delta{0, 0};
};

// Move is only seen by pointer watchers (Runtime::WatchPointer); the UI and
// the board get downs and ups.
enum class PointerPhase { Down, Up, Move };

}  // namespace host
