/*
 * Queues pointer events and plays them back once a frame, in the EarlyUpdate phase, as callbacks
 * on the nodes that the main camera's ray hits. A press or release goes to the watchers first,
 * then to uiFirst, and reaches the scene by ray cast only if uiFirst does not consume it. A press
 * that hits is kept in held_ under its pointer id until a release, a second press or CancelAll
 * ends it.
 */
#include "host/physics/PointerInput.h"

#include <algorithm>
#include <utility>

#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/physics/Camera.h"
#include "host/physics/Physics.h"

namespace host {

Subscription PointerInput::Watch(Runtime& runtime, Watcher watcher) {
    return runtime.WatchPointer(std::move(watcher));
}

PointerInput::PointerInput(Runtime& runtime) : runtime_(runtime) {
    flushHook_ = runtime_.AddPhaseHook(Phase::EarlyUpdate, [this] { Flush(); });
}

PointerInput::~PointerInput() = default;

void PointerInput::QueuePress(Vec2 screen, int pointerId) {
    pending_.push_back({PointerPhase::Down, screen, pointerId});
}

void PointerInput::QueueRelease(Vec2 screen, int pointerId) {
    pending_.push_back({PointerPhase::Up, screen, pointerId});
}

void PointerInput::QueueMove(Vec2 screen, int pointerId) {
    // A later move replaces one not yet passed on, unless a press or release
    // of that pointer came in between.
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
        if (it->pointerId != pointerId)
            continue;
        if (it->phase == PointerPhase::Move) {
            // The entry keeps its place in the queue. Move, Move leaves one entry with the later
            // position; Move, Down, Move leaves three, so the press still falls between the two
            // positions.
            it->screen = screen;
            return;
        }
        break;
    }
    pending_.push_back({PointerPhase::Move, screen, pointerId});
}

// Moves reach the watchers only: no ray is cast and held_ stays as it is.
void PointerInput::Move(Vec2 screen, int pointerId) {
    runtime_.TellPointerWatchers(PointerEvent{screen, pointerId, Vec3(0)}, PointerPhase::Move);
}

void PointerInput::Flush() {
    // Events queued by handlers wait for the next frame.
    const std::vector<Pending> batch = std::exchange(pending_, {});
    for (const Pending& p : batch) {
        switch (p.phase) {
            case PointerPhase::Down:
                Press(p.screen, p.pointerId);
                break;
            case PointerPhase::Up:
                Release(p.screen, p.pointerId);
                break;
            case PointerPhase::Move:
                Move(p.screen, p.pointerId);
                break;
        }
    }
}

std::optional<Ray> PointerInput::MainCameraRay(Vec2 screen) const {
    const Camera* camera = Camera::Main(runtime_);
    if (!camera)
        return std::nullopt;
    return camera->ScreenPointToRay(screen);
}

bool PointerInput::Press(Vec2 screen, int pointerId) {
    // A second down without an up (a lost release) closes the first one.
    if (auto it = std::find_if(held_.begin(), held_.end(),
                               [&](const Held& h) { return h.pointerId == pointerId; });
        it != held_.end()) {
        // Copied and erased before EndHeld runs, because its handlers may call back in here and
        // change held_.
        const Held previous = *it;
        held_.erase(it);
        EndHeld(previous, PointerEvent{screen, pointerId, previous.point}, false);
    }

    PointerEvent event{screen, pointerId, Vec3(0)};
    runtime_.TellPointerWatchers(event, PointerPhase::Down);
    if (uiFirst && uiFirst(event, PointerPhase::Down))
        return false;

    const auto ray = MainCameraRay(screen);
    const auto hit = ray ? Physics::Raycast(runtime_, *ray) : std::nullopt;
    if (!hit)
        return false;

    Node& node = hit->collider->Node();
    // Recorded before the handler runs, so OnPointerDown already finds the collider through
    // HeldCollider and can end the press with CancelAll.
    held_.push_back({pointerId, hit->collider, &node, screen, hit->point, hit->distance});
    event.worldPosition = hit->point;
    DeliverPointerEvent(node, &Component::OnPointerDown, "OnPointerDown", event);
    return true;
}

bool PointerInput::Release(Vec2 screen, int pointerId) {
    std::optional<Held> held;
    if (auto it = std::find_if(held_.begin(), held_.end(),
                               [&](const Held& h) { return h.pointerId == pointerId; });
        it != held_.end()) {
        held = *it;
        held_.erase(it);
    }

    PointerEvent event{screen, pointerId, held ? held->point : Vec3(0)};
    runtime_.TellPointerWatchers(PointerEvent{screen, pointerId, Vec3(0)}, PointerPhase::Up);
    const bool consumed = uiFirst && uiFirst(event, PointerPhase::Up);

    // A consumed release casts no ray, so it cannot click, but a held node still gets OnPointerUp,
    // at the point where it was pressed.
    const auto ray = consumed ? std::nullopt : MainCameraRay(screen);
    const auto hit = ray ? Physics::Raycast(runtime_, *ray) : std::nullopt;

    if (held) {
        const bool overSame = hit && hit->collider == held->collider.Get();
        // Off the pressed collider, report the finger at the press's depth:
        // what a drag on the board wants to know.
        if (overSame) {
            event.worldPosition = hit->point;
        } else if (ray) {
            // A press that hit at distance 8 reports the point 8 along the release ray.
            event.worldPosition = ray->GetPoint(held->distance);
        }
        EndHeld(*held, event, overSame);
    }
    // Tells whether the release landed on a collider, not whether a press was held.
    return hit.has_value();
}

// Goes by the node rather than the collider, and does nothing once the node is gone. OnPointerUp
// comes before OnPointerClick.
void PointerInput::EndHeld(const Held& held, const PointerEvent& event, bool click) {
    Node* node = held.node.Get();
    if (!node)
        return;
    DeliverPointerEvent(*node, &Component::OnPointerUp, "OnPointerUp", event);
    if (click)
        DeliverPointerEvent(*node, &Component::OnPointerClick, "OnPointerClick", event);
}

void PointerInput::CancelAll() {
    // Emptied first, so a press made by a handler joins the new list and is not cancelled by this
    // loop. Events still in pending_ are untouched and go out at the next Flush.
    const std::vector<Held> all = std::exchange(held_, {});
    for (const Held& h : all) {
        EndHeld(h, PointerEvent{h.screen, h.pointerId, h.point}, false);
    }
}

// Gives the collider that was pressed, even after the pointer has moved off it.
BoxCollider* PointerInput::HeldCollider(int pointerId) const {
    for (const Held& h : held_) {
        if (h.pointerId == pointerId)
            return h.collider.Get();
    }
    return nullptr;
}

}  // namespace host
