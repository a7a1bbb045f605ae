#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "host/core/Log.h"
#include "host/core/Math.h"
#include "host/tween/Ease.h"
#include "host/tween/Tween.h"
#include "host/tween/TweenManager.h"
#include "host/tween/TweenTypes.h"
#include "host/tween/ValueTween.h"

// Making tweens. Everything here registers with Runtime::Current().Tweens()
// and starts playing on the next frame's update; set options on the returned
// handle right away. Node tweens target their node, so they die with it.
namespace host {

class Node;

namespace detail {
// Hands the tween to the current runtime's manager.
Tween Register(std::shared_ptr<TweenCore> core);
}  // namespace detail

namespace tweens {

// Any value through a getter and a setter: float, int, Vec2, Vec3, Vec4 or
// Color. The start value is read when the tween starts (after its delay).
// Give it SetTarget() when the setter touches an object that may go away.
template <class T>
Tween To(std::type_identity_t<std::function<T()>> getter,
         std::type_identity_t<std::function<void(T)>> setter, const T& endValue, float duration) {
    static_assert(detail::kTweenable<T>, "tweens::To works on float, int, Vec2/3/4 and Color");
    if (!getter || !setter) {
        log::Error("tweens::To needs both a getter and a setter");
        return {};
    }
    using Core = detail::ValueTween<T, detail::FunctionAccess<T>>;
    return detail::Register(std::make_shared<Core>(
        detail::FunctionAccess<T>{std::move(setter), std::move(getter)}, endValue, duration));
}

// World position.
Tween Move(Node* node, const Vec3& to, float duration);
Tween MoveX(Node* node, float to, float duration);
Tween MoveY(Node* node, float to, float duration);
Tween MoveZ(Node* node, float to, float duration);
// Position relative to the parent.
Tween LocalMove(Node* node, const Vec3& to, float duration);
Tween LocalMoveX(Node* node, float to, float duration);
Tween LocalMoveY(Node* node, float to, float duration);
Tween LocalMoveZ(Node* node, float to, float duration);

// Moves to `to` along the ease while hopping `numJumps` times, each a
// parabola rising `jumpPower` above the straight line.
Tween Jump(Node* node, const Vec3& to, float jumpPower, int numJumps, float duration);
Tween LocalJump(Node* node, const Vec3& to, float jumpPower, int numJumps, float duration);

// Local scale.
Tween Scale(Node* node, const Vec3& to, float duration);
Tween Scale(Node* node, float to, float duration);
Tween ScaleX(Node* node, float to, float duration);
Tween ScaleY(Node* node, float to, float duration);
Tween ScaleZ(Node* node, float to, float duration);

// Euler degrees (z, then x, then y, as QuatFromEuler). The add modes ignore
// SetRelative: they are always relative to the rotation at start.
Tween Rotate(Node* node, const Vec3& euler, float duration, RotateMode mode = RotateMode::Shortest);
Tween LocalRotate(Node* node, const Vec3& euler, float duration,
                  RotateMode mode = RotateMode::Shortest);

// From the node's position at start through every waypoint, at constant speed
// along the path (the ease then shapes that speed). `resolution` is how many
// samples of each curved segment measure that speed (straight ones need one).
inline constexpr int kDefaultPathResolution = 16;
Tween Path(Node* node, std::vector<Vec3> waypoints, float duration,
           PathType type = PathType::Linear, int resolution = kDefaultPathResolution);
Tween LocalPath(Node* node, std::vector<Vec3> waypoints, float duration,
                PathType type = PathType::Linear, int resolution = kDefaultPathResolution);

// Runs `callback` after `delay` seconds (per loop, when looped).
Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = false);

// An empty sequence to build on.
host::Sequence Sequence();

}  // namespace tweens
}  // namespace host
