#pragma once

#include <functional>

#include "host/core/Math.h"
#include "host/tween/Tween.h"

namespace host {
class Node;
}

// The framework's stock show and hide animations for page sections. Each
// targets its node (it dies with it, without running `onDone`), stops any
// preset still running on that node first, and runs `onDone` once when it
// has played to its end. Positions are local positions; `delay` holds back
// the movement only: a move-in or pop-in shows its start state at once.
namespace Tessora::UI {

// Eases the pages name for the moves, and the pops' own.
inline constexpr host::Ease kPopInEase = host::Ease::OutBack;
inline constexpr host::Ease kPopOutEase = host::Ease::InBack;
inline constexpr float kMoveElasticAmplitude = 0;
inline constexpr float kMoveElasticPeriod = 0.6f;

// Puts the rect's pivot at `pivot` (keeping the rect where it is on screen),
// sets the scale to 0 and scales up to `endScale` over `duration`.
host::Tween PopIn(host::Node* node, host::Vec2 pivot, float duration, float delay = 0,
                  float endScale = 1, std::function<void()> onDone = {});
// Scales down to 0 over `duration`.
host::Tween PopOut(host::Node* node, float duration, float delay = 0,
                   std::function<void()> onDone = {});

// Makes the node fully transparent (through a canvas group on it, added
// when missing) and places it at `offset`; then it moves to `target` and
// fades to full opacity together, with OutElastic (amplitude 0, period 0.6).
host::Sequence MoveIn(host::Node* node, host::Vec3 offset, host::Vec3 target, float duration,
                      float delay = 0, std::function<void()> onDone = {});
// Moves towards `to` and fades to full transparency together, with the same ease.
host::Sequence MoveOut(host::Node* node, host::Vec3 to, float duration, float delay = 0,
                       std::function<void()> onDone = {});

}  // namespace Tessora::UI
