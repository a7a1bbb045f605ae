#pragma once

#include <optional>
#include <string>

#include "host/core/Cancellation.h"
#include "host/core/Object.h"
#include "host/core/Pointer.h"

namespace host {

class FieldReader;
class Node;
class Runtime;

// Behaviour attached to a node. Hooks run in this order: Awake (when the
// component first finds itself active), OnEnable, Start (before its first
// Update), Update / LateUpdate every frame while enabled and active, OnDisable,
// OnDestroy (end of the frame Destroy was asked in).
class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    host::Node& Node() const { return *node_; }
    host::Node* NodePtr() const { return node_; }
    host::Runtime& Runtime() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its node active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Deferred to the end of the frame, like a node's Destroy.
    void Destroy();

    // Cancelled when this component is destroyed: pass it to waits of
    // coroutines that belong to the component.
    CancellationToken DestroyToken();

    // The type name components are registered and looked up by in templates.
    // A component type writes it once, as `static constexpr std::string_view
    // kTypeName`, returns that here, and registers with Register<T>().
    virtual std::string TypeName() const { return "Component"; }

    // Reads the fields a template sets on this component; runs before Awake.
    virtual void ReadFields(FieldReader&) {}

    // Pointer handlers (board ray casts and UI targets).
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnPointerEnter(const PointerEvent&) {}
    virtual void OnPointerExit(const PointerEvent&) {}
    // Drags and wheel scrolls, for UI drag targets (UiDragTarget).
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
    virtual void OnScroll(const PointerEvent&) {}

  protected:
    // The settings of `other` on a new component: no node yet, nothing run,
    // its own life token. ComponentRegistry::RegisterCopyable copies with it.
    Component(const Component& other) : Object(), enabled_(other.enabled_) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base hooks do nothing; running one tells the runtime the type has
    // none of its own, so it is not called again.
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  private:
    friend class Node;
    friend class Runtime;

    // Lifecycle plumbing driven by Node and Runtime.
    void RefreshActivation();
    void RunStart();
    void RunUpdate(bool late);
    void RunDestroy();

    host::Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool destroyCallbacksRun_ = false;
    bool noUpdate_ = false;      // the type has no Update of its own
    bool noLateUpdate_ = false;  // nor LateUpdate
    // Made when a token is first asked for; most components never ask.
    std::optional<CancellationSource> destroySource_;
};

// Gives a pointer event to every active, enabled component on `node`, in
// order, through `handler` ("OnPointerDown" and the like is its `name` in the
// log). A throwing handler is its component's fault: it is logged and the
// other components still get the event. Components added by a handler do
// not get this event; ones destroyed by it do not either. The board's ray
// casts and the UI both deliver through it.
using PointerHandler = void (Component::*)(const PointerEvent&);
void DeliverPointerEvent(Node& node, PointerHandler handler, const char* name,
                         const PointerEvent& event);

}  // namespace host
