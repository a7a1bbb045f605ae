#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "host/core/Math.h"
#include "host/core/Object.h"
#include "host/core/Pointer.h"
#include "host/core/Subscription.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Rect.h"

namespace host {

class Canvas;
class Component;
class Graphic;
class Node;
class PointerInput;
class Runtime;

// The screen-space UI of a runtime: lays canvases out, finds what is under a
// pointer and routes pointer events, and lists what to draw.
//
// Routing, for each pointer: the top-most raycast graphic under it (last
// drawn first) takes the event, unless a canvas group above it does not
// block raycasts; the event then goes to the nearest node from that graphic
// upwards holding a UiPointerTarget, if it accepts pointer events and no
// canvas group above it is non-interactable. A press on UI is never seen by
// the board. A release goes back to the node the press went to (up), and
// clicks it only when released over that same node: a drag that leaves a
// control and ends elsewhere is no click. Enter and exit follow the node under
// the pointer; a finger (pointer id other than kMousePointer) leaves when
// lifted. Drags and wheel scrolls go to UiDragTarget nodes (see there); what
// a RectMask clips away is neither drawn nor hit.
class UiSystem {
  public:
    static constexpr int kMousePointer = 0;

    struct Hit {
        Graphic* graphic = nullptr;
        Node* target = nullptr;  // the node events go to; null when none takes them
    };

    // One thing to draw: an image, a text or a particle system, with the
    // canvas groups above it.
    struct DrawItem {
        Component* component = nullptr;
        GroupState group;
        // The masks above it, in screen pixels (origin bottom-left); none
        // when nothing clips it.
        std::optional<Rect> clip;
    };

    // Lays out in PostLateUpdate and passes queued pointer moves on in
    // EarlyUpdate, through phase hooks: it must not outlive the runtime.
    explicit UiSystem(Runtime& runtime);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Puts the UI in front of the board's ray cast (PointerInput::uiFirst).
    // Safe in either order of destruction.
    void Attach(PointerInput& input);

    // Places root canvases on the screen and keeps anchored positions through
    // parent size changes. Drawing and routing lay out first themselves.
    void Layout();

    std::optional<Hit> Raycast(Vec2 screen);
    bool IsPointerOverUi(Vec2 screen) { return Raycast(screen).has_value(); }

    // Each returns whether the UI took the event (the board must not see it).
    bool PointerDown(const PointerEvent& event);
    bool PointerUp(const PointerEvent& event);
    // Hover, and the drag of a held pointer.
    void PointerMove(Vec2 screen, int pointerId);
    // Held until the next frame's EarlyUpdate; only the last move per pointer.
    void QueueMove(Vec2 screen, int pointerId);
    // A wheel turn of `steps` (y up: away from the user) over `screen`; returns
    // whether a drag target took it.
    bool Scroll(Vec2 screen, Vec2 steps);
    // Held until the next frame's EarlyUpdate, after the moves; steps add up.
    void QueueScroll(Vec2 screen, Vec2 steps);
    // Every press ends with an up and no click; every hover exits.
    void CancelAll();

    // What to draw, in drawing order.
    std::vector<DrawItem> DrawList();

  private:
    struct PointerState {
        Weak<Node> pressed;
        Weak<Node> hovered;
        bool pressOnUi = false;
        Weak<Node> dragTarget;  // where this press would drag
        bool dragging = false;
        Vec2 pressAt{0, 0};
        Vec2 lastAt{0, 0};
    };
    struct PendingScroll {
        Vec2 screen{0, 0};
        Vec2 steps{0, 0};
    };

    void LayoutCanvases(const std::vector<Canvas*>& canvases);
    static Node* ReceiverOf(Node* from);
    static Node* DragTargetOf(Node* from);
    void Drag(PointerState& state, Vec2 screen, int pointerId);
    static void EndDrag(PointerState& state, const PointerEvent& event);
    static bool Accepts(Node* node);
    void UpdateHover(PointerState& state, Vec2 screen, int pointerId);
    void SetHover(PointerState& state, Node* node, const PointerEvent& event);

    Runtime& runtime_;
    Subscription layoutHook_;
    Subscription moveHook_;
    std::map<int, PointerState> pointers_;
    std::map<int, Vec2> pendingMoves_;
    std::optional<PendingScroll> pendingScroll_;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace host
