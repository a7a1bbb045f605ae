#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "host/core/Math.h"
#include "host/core/Object.h"
#include "host/core/Pointer.h"
#include "host/core/Subscription.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/Ray.h"

namespace host {

class Node;
class Runtime;

// The board's tap path: a press casts a ray from Camera::Main() and the hit
// collider's node gets OnPointerDown; the release goes back to that node as
// OnPointerUp, plus OnPointerClick when it is over the same collider. Each
// handler goes to every active, enabled component on the node.
//
// Platform input is queued and dispatched in the EarlyUpdate phase of the next
// frame, so game code always sees it at the same point of a frame. Press and
// Release dispatch at once (tests, tools).
//
// Registers a phase hook on the runtime for its lifetime, so it must not
// outlive the runtime.
class PointerInput {
  public:
    // Sees every event before the board; returning true consumes it. A
    // consumed press casts no ray. A consumed release casts none either, so it
    // clicks nothing, but the node holding that pointer still gets its
    // OnPointerUp: every down a handler saw is paired with an up.
    using UiFirst = std::function<bool(const PointerEvent&, PointerPhase)>;
    UiFirst uiFirst;

    explicit PointerInput(Runtime& runtime);
    ~PointerInput();
    PointerInput(const PointerInput&) = delete;
    PointerInput& operator=(const PointerInput&) = delete;

    // Something on screen that follows the pointer (a hand, a cursor) needs
    // every event, wherever it lands: watchers see the raw downs, ups and
    // moves of every PointerInput of `runtime`, before the UI and the ray
    // cast, while the handle is kept. Watchers cannot consume anything.
    using Watcher = std::function<void(const PointerEvent&, PointerPhase)>;
    static Subscription Watch(Runtime& runtime, Watcher watcher);

    void QueuePress(Vec2 screen, int pointerId = 0);
    void QueueRelease(Vec2 screen, int pointerId = 0);
    // Only the latest queued move per pointer is kept until the flush.
    void QueueMove(Vec2 screen, int pointerId = 0);
    size_t PendingCount() const { return pending_.size(); }

    // Immediate dispatch. Each returns whether the board ray hit a collider
    // (false when consumed by uiFirst or there is no main camera).
    bool Press(Vec2 screen, int pointerId = 0);
    bool Release(Vec2 screen, int pointerId = 0);
    // Tells the watchers; nothing else reacts to a move here.
    void Move(Vec2 screen, int pointerId = 0);

    // Ends every held pointer with OnPointerUp and no click: focus loss, a
    // scene change under the finger.
    void CancelAll();

    // The collider a held pointer went down on; null if not held or gone.
    BoxCollider* HeldCollider(int pointerId) const;

  private:
    struct Pending {
        PointerPhase phase;
        Vec2 screen;
        int pointerId;
    };
    struct Held {
        int pointerId;
        Weak<BoxCollider> collider;
        Weak<Node> node;
        Vec2 screen;
        Vec3 point;  // where the press hit
        float distance;
    };

    void Flush();
    std::optional<Ray> MainCameraRay(Vec2 screen) const;
    void EndHeld(const Held& held, const PointerEvent& event, bool click);

    Runtime& runtime_;
    Subscription flushHook_;
    std::vector<Pending> pending_;
    std::vector<Held> held_;
};

}  // namespace host
