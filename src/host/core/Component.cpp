/*
 * Drives a component through its life cycle and logs exceptions from its hooks instead of letting
 * them end the frame. SetEnabled goes through RefreshActivation, which compares the wanted state
 * with flags for what was already delivered and calls only the hooks that are due. Destroy just
 * marks and queues the component; RunDestroy does the teardown once and blocks later activation.
 */
#include "host/core/Component.h"

#include <vector>

#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"

namespace host {

namespace {
// A throwing hook is this component's fault; the frame goes on for the rest.
template <class F>
void Guarded(const Component& c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        log::Error("{}.{} on '{}' threw: {}", c.TypeName(), hook, c.Node().Name(), e.what());
    }
}
}  // namespace

Component::~Component() = default;

void DeliverPointerEvent(Node& node, PointerHandler handler, const char* name,
                         const PointerEvent& event) {
    // Handlers may add or destroy components; walk a snapshot of weak handles.
    std::vector<Weak<Component>> targets;
    targets.reserve(node.Components().size());
    for (const auto& c : node.Components())
        targets.emplace_back(c.get());
    for (const Weak<Component>& weak : targets) {
        Component* c = weak.Get();
        // Checked per target, since an earlier handler may have destroyed or disabled this one.
        if (!c || !c->IsActiveAndEnabled())
            continue;
        Guarded(*c, name, [&] { (c->*handler)(event); });
    }
}

host::Runtime& Component::Runtime() const {
    return node_->Runtime();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    RefreshActivation();
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && node_ && node_->ActiveInHierarchy() && !destroyRequested_;
}

void Component::Destroy() {
    if (destroyRequested_)
        return;
    // Takes effect at once in IsActiveAndEnabled, although OnDisable and OnDestroy wait for
    // RunDestroy.
    destroyRequested_ = true;
    node_->Runtime().QueueDestroy(this);
}

CancellationToken Component::DestroyToken() {
    if (!destroySource_) {
        destroySource_.emplace();
        // A token first requested after teardown arrives already cancelled, so waits on it do not
        // outlive the component.
        if (destroyCallbacksRun_)
            destroySource_->Cancel();
    }
    return destroySource_->Token();
}

void Component::RefreshActivation() {
    if (destroyCallbacksRun_)
        return;
    const bool nodeActive = node_->ActiveInHierarchy();
    if (nodeActive && !awoken_) {
        // Set before the hook runs, so an Awake that calls SetEnabled re-enters here without a
        // second Awake.
        awoken_ = true;
        Guarded(*this, "Awake", [&] { Awake(); });
    }
    // The node is asked again because Awake may have deactivated it.
    const bool shouldBeEnabled = nodeActive && enabled_ && node_->ActiveInHierarchy();
    if (shouldBeEnabled && !enabledCalled_) {
        enabledCalled_ = true;
        Guarded(*this, "OnEnable", [&] { OnEnable(); });
    } else if (!shouldBeEnabled && enabledCalled_) {
        enabledCalled_ = false;
        Guarded(*this, "OnDisable", [&] { OnDisable(); });
    }
}

void Component::RunStart() {
    started_ = true;
    Guarded(*this, "Start", [&] { Start(); });
}

void Component::RunUpdate(bool late) {
    if (late) {
        Guarded(*this, "LateUpdate", [&] { LateUpdate(); });
    } else {
        Guarded(*this, "Update", [&] { Update(); });
    }
}

void Component::RunDestroy() {
    if (destroyCallbacksRun_)
        return;
    destroyCallbacksRun_ = true;
    destroyRequested_ = true;
    // Cancelled before the hooks, so OnDisable and OnDestroy already see the token as cancelled.
    if (destroySource_)
        destroySource_->Cancel();
    if (enabledCalled_) {
        enabledCalled_ = false;
        Guarded(*this, "OnDisable", [&] { OnDisable(); });
    }
    // A component whose node was never active got no Awake and so gets no OnDestroy.
    if (awoken_)
        Guarded(*this, "OnDestroy", [&] { OnDestroy(); });
}

}  // namespace host
