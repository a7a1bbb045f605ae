/*
 * Lays out the canvases, lists what they draw and turns pointer input into component events.
 * Raycast walks DrawList's result from its end, so what comes last in the list is hit first.
 * Presses and releases run straight from the callback that Attach sets, while queued moves and
 * scrolls wait for EarlyUpdate. Each pointer keeps its press, drag and hover in pointers_, and as
 * handlers may change that map during a delivery, several steps look the state up again
 * afterwards.
 */
#include "host/ui/UiSystem.h"

#include <algorithm>
#include <utility>

#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/physics/PointerInput.h"
#include "host/ui/Canvas.h"
#include "host/ui/Graphic.h"
#include "host/ui/ParticleSystem.h"
#include "host/ui/RectMask.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiPointerTarget.h"

namespace host {

namespace {
// A disabled group, or one about to be destroyed, is passed over, so a later one on the same node
// can still count.
const CanvasGroup* GroupOn(const Node& node) {
    for (const auto& c : node.Components()) {
        if (auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            g && g->Enabled() && !g->IsDestroyRequested())
            return g;
    }
    return nullptr;
}

// SortingCanvases uses this to pick where batches start and CollectBatch to stop at nested ones.
// Both must apply the same test, or a canvas would be listed twice or not at all.
const Canvas* SortingCanvasOn(const Node& node) {
    const Canvas* canvas = node.GetComponent<Canvas>();
    return canvas && canvas->Enabled() && canvas->IsSortingRoot() ? canvas : nullptr;
}

// Where a node stands in the scene, as child indices from its root: comparing
// two of these orders nodes as a depth-first walk of the scene meets them.
// Empty when the node is not in the scene of `runtime`.
std::vector<size_t> ScenePlace(const Runtime& runtime, const Node& node) {
    // Gathered from the node upwards and reversed at the end: the third child of the second root
    // yields 2, then 1, and comes out as {1, 2}.
    std::vector<size_t> place;
    const Node* n = &node;
    for (; n->Parent(); n = n->Parent()) {
        const auto& siblings = n->Parent()->Children();
        const auto it = std::find_if(siblings.begin(), siblings.end(),
                                     [n](const auto& child) { return child.get() == n; });
        place.push_back(static_cast<size_t>(it - siblings.begin()));
    }
    const auto& roots = runtime.Roots();
    const auto it =
        std::find_if(roots.begin(), roots.end(), [n](const auto& root) { return root.get() == n; });
    if (it == roots.end())
        return {};
    place.push_back(static_cast<size_t>(it - roots.begin()));
    std::reverse(place.begin(), place.end());
    return place;
}

// Whether a walk of the scene that skips inactive and destroyed nodes reaches
// `node`.
bool Reachable(const Node& node) {
    if (!node.ActiveInHierarchy())
        return false;
    // A destroy request on an ancestor counts as well, since a walk from the root would stop
    // there.
    for (const Node* n = &node; n; n = n->Parent()) {
        if (n->IsDestroyRequested())
            return false;
    }
    return true;
}

// The canvases drawn as batches of their own, in scene order: the live
// canvases of the runtime, without walking the scene.
std::vector<Canvas*> SortingCanvases(const Runtime& runtime) {
    std::vector<std::pair<std::vector<size_t>, Canvas*>> found;
    for (Canvas* canvas : CanvasesOf(runtime)) {
        const Node& node = canvas->Node();
        if (!Reachable(node) || SortingCanvasOn(node) != canvas)
            continue;
        auto place = ScenePlace(runtime, node);
        if (!place.empty())
            found.emplace_back(std::move(place), canvas);
    }
    // Vectors compare element by element, a prefix coming first: {0} stands before {0, 1}, and
    // that before {1}, so a parent canvas precedes the ones nested in it.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Canvas*> out;
    out.reserve(found.size());
    for (const auto& [place, canvas] : found)
        out.push_back(canvas);
    return out;
}

const RectMask* MaskOn(const Node& node) {
    const RectMask* mask = node.GetComponent<RectMask>();
    return mask && mask->Enabled() ? mask : nullptr;
}

// The masks above `node` (itself excluded), for a batch that starts there.
std::optional<Rect> ClipAbove(const Node& node) {
    // No value means unclipped. That differs from a rect without area, which lets no point through
    // in Raycast.
    std::optional<Rect> clip;
    for (const Node* n = node.Parent(); n; n = n->Parent()) {
        if (const RectMask* mask = MaskOn(*n))
            clip = ClipBy(clip, mask->ScreenRect());
    }
    return clip;
}

// Adds the node's own components before its children's, so children come later in the list and win
// the raycast. `state` and `clip` are copies: what a node changes reaches its descendants but not
// its siblings.
void CollectBatch(Node& node, GroupState state, std::optional<Rect> clip, bool isBatchRoot,
                  std::vector<UiSystem::DrawItem>& out) {
    if (!node.ActiveInHierarchy() || node.IsDestroyRequested())
        return;
    // A nested canvas with its own sorting is a batch of its own.
    if (!isBatchRoot && SortingCanvasOn(node))
        return;
    // The batch root's state comes from EvaluateGroups on that same node, so its group is not
    // applied again here.
    if (!isBatchRoot) {
        if (const CanvasGroup* g = GroupOn(node))
            state = state.Then(*g);
    }
    // The root's own mask is applied here too, because ClipAbove leaves the starting node out.
    if (const RectMask* mask = MaskOn(node))
        clip = ClipBy(clip, mask->ScreenRect());
    for (const auto& c : node.Components()) {
        Component* component = c.get();
        if (component->IsDestroyRequested() || !component->Enabled())
            continue;
        if (dynamic_cast<Graphic*>(component) || dynamic_cast<ParticleSystem*>(component))
            out.push_back({component, state, clip});
    }
    for (const auto& child : node.Children())
        CollectBatch(*child, state, clip, false, out);
}

// Applies each rect before going deeper, so a parent is laid out before its children. Nodes
// without a RectTransform are passed through, and inactive nodes are laid out as well.
void LayoutBelow(Node& node) {
    for (const auto& child : node.Children()) {
        if (child->IsDestroyRequested())
            continue;
        if (auto* rect = child->GetComponent<RectTransform>())
            rect->ApplyLayout();
        LayoutBelow(*child);
    }
}
}  // namespace

UiSystem::UiSystem(Runtime& runtime) : runtime_(runtime) {
    layoutHook_ = runtime_.AddPhaseHook(Phase::PostLateUpdate, [this] { Layout(); });
    moveHook_ = runtime_.AddPhaseHook(Phase::EarlyUpdate, [this] {
        // The queue is emptied before anything is delivered: a move queued by a handler waits for
        // the next run instead of changing the map being walked.
        const auto moves = std::exchange(pendingMoves_, {});
        for (const auto& [id, screen] : moves)
            PointerMove(screen, id);
        if (const auto scroll = std::exchange(pendingScroll_, std::nullopt))
            Scroll(scroll->screen, scroll->steps);
    });
}

UiSystem::~UiSystem() = default;

void UiSystem::Attach(PointerInput& input) {
    // The callback stays in `input` and may outlive this system. Once alive_ is gone it returns
    // false before touching `this`.
    std::weak_ptr<char> alive = alive_;
    input.uiFirst = [this, alive](const PointerEvent& event, PointerPhase phase) {
        if (alive.expired())
            return false;
        return phase == PointerPhase::Down ? PointerDown(event) : PointerUp(event);
    };
}

void UiSystem::Layout() {
    if (CanvasesOf(runtime_).empty())
        return;
    LayoutCanvases(SortingCanvases(runtime_));
}

void UiSystem::LayoutCanvases(const std::vector<Canvas*>& canvases) {
    const Vec2 screen(static_cast<float>(runtime_.ScreenWidth()),
                      static_cast<float>(runtime_.ScreenHeight()));
    for (Canvas* canvas : canvases) {
        // Canvases nested in a root get their layout from LayoutBelow, as part of the root's tree.
        if (!canvas->IsRootCanvas())
            continue;
        Node& node = canvas->Node();
        const float scale = canvas->ScaleFactor();
        // The root sits at the middle of the screen, in pixels: a 1080 x 1920 screen puts it at
        // (540, 960, 0). Position and scale are written just when they differ, so a settled canvas
        // is left alone.
        const Vec3 centre(screen * 0.5f, 0);
        if (node.Position() != centre)
            node.SetPosition(centre);
        if (node.LocalScale() != Vec3(scale))
            node.SetLocalScale(Vec3(scale));
        LayoutBelow(node);
    }
}

std::vector<UiSystem::DrawItem> UiSystem::DrawList() {
    // One look at the canvases serves both the layout and the list.
    if (CanvasesOf(runtime_).empty())
        return {};
    std::vector<Canvas*> canvases = SortingCanvases(runtime_);
    LayoutCanvases(canvases);
    // The sort must be stable, so that equal orders keep scene order: A(1), B(0), C(1) becomes B,
    // A, C.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    std::vector<DrawItem> items;
    // A nested canvas starts with the groups and masks above it, so being a batch of its own does
    // not free it from them.
    for (Canvas* canvas : canvases)
        CollectBatch(canvas->Node(), EvaluateGroups(canvas->Node()), ClipAbove(canvas->Node()),
                     true, items);
    return items;
}

std::optional<UiSystem::Hit> UiSystem::Raycast(Vec2 screen) {
    const std::vector<DrawItem> items = DrawList();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        // A ParticleSystem in the list gives null here and lets the pointer through.
        auto* graphic = dynamic_cast<Graphic*>(it->component);
        if (!graphic || !graphic->raycastTarget || !it->group.blocksRaycasts)
            continue;
        // Masks that do not overlap can leave a clip without area, which rejects the point before
        // Contains is asked.
        if (it->clip &&
            (it->clip->width <= 0 || it->clip->height <= 0 || !it->clip->Contains(screen)))
            continue;
        if (!RectContainsScreenPoint(graphic->Node(), graphic->DrawRect(), screen))
            continue;
        // The target may be null. The graphic still counts as hit and hides what lies below it.
        return Hit{graphic, ReceiverOf(&graphic->Node())};
    }
    return std::nullopt;
}

Node* UiSystem::ReceiverOf(Node* from) {
    for (Node* n = from; n; n = n->Parent()) {
        for (const auto& c : n->Components()) {
            // A disabled component is passed over and the search goes on upwards, but a Selectable
            // with `interactable` off still ends it, which is how it swallows taps.
            if (!c->IsDestroyRequested() && c->IsActiveAndEnabled() &&
                dynamic_cast<UiPointerTarget*>(c.get())) {
                return n;
            }
        }
    }
    return nullptr;
}

Node* UiSystem::DragTargetOf(Node* from) {
    for (Node* n = from; n; n = n->Parent()) {
        for (const auto& c : n->Components()) {
            if (!c->IsDestroyRequested() && c->IsActiveAndEnabled() &&
                dynamic_cast<UiDragTarget*>(c.get())) {
                // The nearest drag target decides: when its groups are switched off the answer is
                // null, and no outer one is tried.
                return EvaluateGroups(*n).interactable ? n : nullptr;
            }
        }
    }
    return nullptr;
}

// One active target that refuses is enough to turn the whole node away, so a script beside a
// switched-off button hears no press either.
bool UiSystem::Accepts(Node* node) {
    if (!node || node->IsDestroyRequested() || !node->ActiveInHierarchy())
        return false;
    if (!EvaluateGroups(*node).interactable)
        return false;
    for (const auto& c : node->Components()) {
        if (auto* target = dynamic_cast<UiPointerTarget*>(c.get());
            target && c->IsActiveAndEnabled() && !target->AcceptsPointerEvents()) {
            return false;
        }
    }
    return true;
}

bool UiSystem::PointerDown(const PointerEvent& event) {
    PointerState& state = pointers_[event.pointerId];
    // Hover comes first, so a node hears OnPointerEnter before OnPointerDown.
    UpdateHover(state, event.screenPosition, event.pointerId);
    state.pressed = nullptr;
    state.pressOnUi = false;
    if (state.dragging)
        EndDrag(state, event);  // a press without its release (a lost up)
    state.dragTarget = nullptr;
    state.pressAt = state.lastAt = event.screenPosition;
    const auto hit = Raycast(event.screenPosition);
    if (!hit)
        return false;
    state.pressOnUi = true;
    // Chosen from the graphic and not from the press target, so a drag can start on a button
    // inside a scroll view.
    state.dragTarget = DragTargetOf(&hit->graphic->Node());
    if (hit->target && Accepts(hit->target)) {
        // Recorded before the handler runs, as the handler may change pointers_; `state` is not
        // used after the delivery.
        state.pressed = hit->target;
        PointerEvent ui = event;
        ui.worldPosition = Vec3(event.screenPosition, 0);
        DeliverPointerEvent(*hit->target, &Component::OnPointerDown, "OnPointerDown", ui);
    }
    // True even when the target refused the press or there was none: the UI still covers that
    // point.
    return true;
}

bool UiSystem::PointerUp(const PointerEvent& event) {
    PointerState& state = pointers_[event.pointerId];
    // Press data is taken out of the state before handlers run, so a CancelAll from one of them
    // cannot send a second OnPointerUp.
    const bool pressOnUi = std::exchange(state.pressOnUi, false);
    Weak<Node> pressed = std::exchange(state.pressed, nullptr);
    PointerEvent ui = event;
    ui.worldPosition = Vec3(event.screenPosition, 0);
    // The release's own position finishes the drag before it ends.
    if (state.dragTarget.Get() && event.screenPosition != state.lastAt)
        Drag(state, event.screenPosition, event.pointerId);
    PointerState& held = pointers_[event.pointerId];
    // Kept before EndDrag clears the flag, since a press that became a drag must not click.
    const bool dragged = held.dragging;
    if (dragged)
        EndDrag(held, ui);
    held.dragTarget = nullptr;
    const auto hit = Raycast(event.screenPosition);
    if (Node* node = pressed.Get(); node && !node->IsDestroyRequested()) {
        // The pressed node gets its release wherever the pointer is by now. A click also needs the
        // release to find the same receiver, still accepting, and `pressed` is read again because
        // the up handler may have removed the node.
        DeliverPointerEvent(*node, &Component::OnPointerUp, "OnPointerUp", ui);
        if (!dragged && hit && hit->target == pressed.Get() && Accepts(pressed.Get()))
            DeliverPointerEvent(*pressed.Get(), &Component::OnPointerClick, "OnPointerClick", ui);
    }
    // Handlers may have added pointers: look the state up again.
    PointerState& after = pointers_[event.pointerId];
    // Pointers other than the mouse hover over nothing once released, while the mouse may rest on
    // a node.
    if (event.pointerId != kMousePointer) {
        SetHover(after, nullptr, ui);
    } else {
        UpdateHover(after, event.screenPosition, event.pointerId);
    }
    // A release belongs to the UI if its press began there, even when it ends outside, or if it
    // ends over a graphic.
    return pressOnUi || hit.has_value();
}

void UiSystem::PointerMove(Vec2 screen, int pointerId) {
    PointerState& state = pointers_[pointerId];
    if (state.dragTarget.Get())
        Drag(state, screen, pointerId);
    // The drag handlers may have added pointers: look the state up again.
    UpdateHover(pointers_[pointerId], screen, pointerId);
}

void UiSystem::Drag(PointerState& state, Vec2 screen, int pointerId) {
    Node* target = state.dragTarget.Get();
    if (!target || target->IsDestroyRequested()) {
        state.dragTarget = nullptr;
        state.dragging = false;
        return;
    }
    Vec2 from = state.lastAt;
    if (!state.dragging) {
        // Measured from the press, not from the last move, so slow movement adds up. From (100,
        // 100), a move to (106, 108) is exactly 10 long and begins the drag, with (6, 8) as the
        // first delta.
        if (glm::length(screen - state.pressAt) < UiDragTarget::kDragThreshold)
            return;
        // The drag starts where the press was, so no movement is lost.
        state.dragging = true;
        from = state.pressAt;
        state.lastAt = screen;
        const PointerEvent begin{from, pointerId, Vec3(from, 0)};
        DeliverPointerEvent(*target, &Component::OnBeginDrag, "OnBeginDrag", begin);
    } else {
        // Updated before delivery, so that each delta starts where the previous one ended.
        state.lastAt = screen;
    }
    // Handlers may have cancelled the pointers: look the state up again.
    const PointerState& after = pointers_[pointerId];
    Node* still = after.dragTarget.Get();
    if (!after.dragging || !still || still->IsDestroyRequested())
        return;
    PointerEvent event{screen, pointerId, Vec3(screen, 0)};
    event.delta = screen - from;
    DeliverPointerEvent(*still, &Component::OnDrag, "OnDrag", event);
}

void UiSystem::EndDrag(PointerState& state, const PointerEvent& event) {
    // Flag and target are cleared before the delivery, so a handler that cancels the pointers does
    // not cause a second OnEndDrag.
    state.dragging = false;
    Weak<Node> target = std::exchange(state.dragTarget, nullptr);
    if (Node* node = target.Get(); node && !node->IsDestroyRequested())
        DeliverPointerEvent(*node, &Component::OnEndDrag, "OnEndDrag", event);
}

void UiSystem::QueueMove(Vec2 screen, int pointerId) {
    // The latest position replaces an earlier one for the same pointer. A drag loses no distance,
    // since its delta is taken from lastAt.
    pendingMoves_[pointerId] = screen;
}

bool UiSystem::Scroll(Vec2 screen, Vec2 steps) {
    const auto hit = Raycast(screen);
    if (!hit)
        return false;
    Node* target = DragTargetOf(&hit->graphic->Node());
    if (!target)
        return false;
    PointerEvent event{screen, kMousePointer, Vec3(screen, 0)};
    // The steps travel unchanged in `delta`, which holds a distance in screen units for drags.
    event.delta = steps;
    DeliverPointerEvent(*target, &Component::OnScroll, "OnScroll", event);
    return true;
}

void UiSystem::QueueScroll(Vec2 screen, Vec2 steps) {
    // Steps add up while the position is the latest: (0, 1) and then (0, 2) scroll once by (0, 3)
    // at the second place.
    if (pendingScroll_) {
        pendingScroll_->screen = screen;
        pendingScroll_->steps += steps;
    } else {
        pendingScroll_ = PendingScroll{screen, steps};
    }
}

void UiSystem::UpdateHover(PointerState& state, Vec2 screen, int pointerId) {
    const auto hit = Raycast(screen);
    // A node that refuses events counts as no node, so a button switched off under the pointer
    // gets its OnPointerExit at the next update.
    Node* over = hit && hit->target && Accepts(hit->target) ? hit->target : nullptr;
    SetHover(state, over, PointerEvent{screen, pointerId, Vec3(screen, 0)});
}

void UiSystem::SetHover(PointerState& state, Node* node, const PointerEvent& event) {
    Node* old = state.hovered.Get();
    if (old == node)
        return;
    // Stored before the handlers run, so a nested call sees the new node. The old node's exit
    // comes before the new one's entry.
    state.hovered = node;
    if (old && !old->IsDestroyRequested())
        DeliverPointerEvent(*old, &Component::OnPointerExit, "OnPointerExit", event);
    if (node)
        DeliverPointerEvent(*node, &Component::OnPointerEnter, "OnPointerEnter", event);
}

void UiSystem::CancelAll() {
    // The map is moved out first: handlers find no pointers, and any they add are not walked here.
    auto all = std::exchange(pointers_, {});
    for (auto& [id, state] : all) {
        // There is no real position to report, so (0, 0) stands in. Drag end, release and exit
        // follow in that order, without a click.
        const PointerEvent event{{0, 0}, id, Vec3(0)};
        if (state.dragging)
            EndDrag(state, event);
        if (Node* node = state.pressed.Get(); node && !node->IsDestroyRequested())
            DeliverPointerEvent(*node, &Component::OnPointerUp, "OnPointerUp", event);
        if (Node* node = state.hovered.Get(); node && !node->IsDestroyRequested())
            DeliverPointerEvent(*node, &Component::OnPointerExit, "OnPointerExit", event);
    }
}

}  // namespace host
