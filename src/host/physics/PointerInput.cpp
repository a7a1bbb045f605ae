#include "host/physics/PointerInput.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/physics/Camera.h"
#include "host/physics/Physics.h"

namespace host {

namespace {
using Handler = void (Component::*)(const PointerEvent&);

// A throwing handler is its component's fault; the other components on the
// node still get the event.
void Deliver(Node& node, Handler handler, const char* name, const PointerEvent& event) {
    // Handlers may add components; walk a snapshot.
    std::vector<Weak<Component>> targets;
    for (const auto& c : node.Components())
        targets.emplace_back(c.get());
    for (const Weak<Component>& weak : targets) {
        Component* c = weak.Get();
        if (!c || !c->IsActiveAndEnabled())
            continue;
        try {
            (c->*handler)(event);
        } catch (const std::exception& e) {
            log::Error("{}.{} on '{}' threw: {}", c->TypeName(), name, node.Name(), e.what());
        }
    }
}
struct WatcherEntry {
    int id;
    const Runtime* runtime;
    std::shared_ptr<PointerInput::Watcher> watcher;
};

struct WatcherList {
    std::vector<WatcherEntry> entries;
    int nextId = 1;
    Lifetime lifetime = MakeLifetime();
};

WatcherList& Watchers() {
    static WatcherList list;
    return list;
}

void Notify(const Runtime& runtime, const PointerEvent& event, PointerPhase phase) {
    // Watchers may come and go while being told; walk a snapshot and skip
    // the ones removed meanwhile.
    WatcherList& list = Watchers();
    const std::vector<WatcherEntry> snapshot = list.entries;
    for (const WatcherEntry& entry : snapshot) {
        if (entry.runtime != &runtime)
            continue;
        const bool still = std::any_of(list.entries.begin(), list.entries.end(),
                                       [&](const WatcherEntry& e) { return e.id == entry.id; });
        if (!still)
            continue;
        try {
            (*entry.watcher)(event, phase);
        } catch (const std::exception& e) {
            log::Error("Pointer watcher threw on pointer {}: {}; it stays subscribed",
                       event.pointerId, e.what());
        }
    }
}
}  // namespace

Subscription PointerInput::Watch(Runtime& runtime, Watcher watcher) {
    WatcherList& list = Watchers();
    const int id = list.nextId++;
    list.entries.push_back({id, &runtime, std::make_shared<Watcher>(std::move(watcher))});
    return Subscription(list.lifetime, [id] {
        std::erase_if(Watchers().entries, [id](const WatcherEntry& e) { return e.id == id; });
    });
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
            it->screen = screen;
            return;
        }
        break;
    }
    pending_.push_back({PointerPhase::Move, screen, pointerId});
}

void PointerInput::Move(Vec2 screen, int pointerId) {
    Notify(runtime_, PointerEvent{screen, pointerId, Vec3(0)}, PointerPhase::Move);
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
        const Held previous = *it;
        held_.erase(it);
        EndHeld(previous, PointerEvent{screen, pointerId, previous.point}, false);
    }

    PointerEvent event{screen, pointerId, Vec3(0)};
    Notify(runtime_, event, PointerPhase::Down);
    if (uiFirst && uiFirst(event, PointerPhase::Down))
        return false;

    const auto ray = MainCameraRay(screen);
    const auto hit = ray ? Physics::Raycast(runtime_, *ray) : std::nullopt;
    if (!hit)
        return false;

    Node& node = hit->collider->GetNode();
    held_.push_back({pointerId, hit->collider, &node, screen, hit->point, hit->distance});
    event.worldPosition = hit->point;
    Deliver(node, &Component::OnPointerDown, "OnPointerDown", event);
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
    Notify(runtime_, PointerEvent{screen, pointerId, Vec3(0)}, PointerPhase::Up);
    const bool consumed = uiFirst && uiFirst(event, PointerPhase::Up);

    const auto ray = consumed ? std::nullopt : MainCameraRay(screen);
    const auto hit = ray ? Physics::Raycast(runtime_, *ray) : std::nullopt;

    if (held) {
        const bool overSame = hit && hit->collider == held->collider.Get();
        // Off the pressed collider, report the finger at the press's depth:
        // what a drag on the board wants to know.
        if (overSame) {
            event.worldPosition = hit->point;
        } else if (ray) {
            event.worldPosition = ray->GetPoint(held->distance);
        }
        EndHeld(*held, event, overSame);
    }
    return hit.has_value();
}

void PointerInput::EndHeld(const Held& held, const PointerEvent& event, bool click) {
    Node* node = held.node.Get();
    if (!node)
        return;
    Deliver(*node, &Component::OnPointerUp, "OnPointerUp", event);
    if (click)
        Deliver(*node, &Component::OnPointerClick, "OnPointerClick", event);
}

void PointerInput::CancelAll() {
    const std::vector<Held> all = std::exchange(held_, {});
    for (const Held& h : all) {
        EndHeld(h, PointerEvent{h.screen, h.pointerId, h.point}, false);
    }
}

BoxCollider* PointerInput::HeldCollider(int pointerId) const {
    for (const Held& h : held_) {
        if (h.pointerId == pointerId)
            return h.collider.Get();
    }
    return nullptr;
}

}  // namespace host
