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
#include "host/ui/RectTransform.h"
#include "host/ui/UiPointerTarget.h"

namespace host {

namespace {
const CanvasGroup* GroupOn(const Node& node) {
    for (const auto& c : node.Components()) {
        if (auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            g && g->Enabled() && !g->IsDestroyRequested())
            return g;
    }
    return nullptr;
}

const Canvas* SortingCanvasOn(const Node& node) {
    const Canvas* canvas = node.GetComponent<Canvas>();
    return canvas && canvas->Enabled() && canvas->IsSortingRoot() ? canvas : nullptr;
}

void FindSortingCanvases(Node& node, std::vector<Canvas*>& out) {
    if (!node.ActiveInHierarchy() || node.IsDestroyRequested())
        return;
    if (const Canvas* c = SortingCanvasOn(node))
        out.push_back(const_cast<Canvas*>(c));
    for (const auto& child : node.Children())
        FindSortingCanvases(*child, out);
}

void CollectBatch(Node& node, GroupState state, bool isBatchRoot,
                  std::vector<UiSystem::DrawItem>& out) {
    if (!node.ActiveInHierarchy() || node.IsDestroyRequested())
        return;
    // A nested canvas with its own sorting is a batch of its own.
    if (!isBatchRoot && SortingCanvasOn(node))
        return;
    if (!isBatchRoot) {
        if (const CanvasGroup* g = GroupOn(node))
            state = state.Then(*g);
    }
    for (const auto& c : node.Components()) {
        Component* component = c.get();
        if (component->IsDestroyRequested() || !component->Enabled())
            continue;
        if (dynamic_cast<Graphic*>(component) || dynamic_cast<ParticleSystem*>(component))
            out.push_back({component, state});
    }
    for (const auto& child : node.Children())
        CollectBatch(*child, state, false, out);
}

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
        const auto moves = std::exchange(pendingMoves_, {});
        for (const auto& [id, screen] : moves)
            PointerMove(screen, id);
    });
}

UiSystem::~UiSystem() = default;

void UiSystem::Attach(PointerInput& input) {
    std::weak_ptr<char> alive = alive_;
    input.uiFirst = [this, alive](const PointerEvent& event, PointerPhase phase) {
        if (alive.expired())
            return false;
        return phase == PointerPhase::Down ? PointerDown(event) : PointerUp(event);
    };
}

void UiSystem::Layout() {
    std::vector<Canvas*> canvases;
    for (const auto& root : runtime_.Roots())
        FindSortingCanvases(*root, canvases);
    LayoutCanvases(canvases);
}

void UiSystem::LayoutCanvases(const std::vector<Canvas*>& canvases) {
    const Vec2 screen(static_cast<float>(runtime_.ScreenWidth()),
                      static_cast<float>(runtime_.ScreenHeight()));
    for (Canvas* canvas : canvases) {
        if (!canvas->IsRootCanvas())
            continue;
        Node& node = canvas->Node();
        const float scale = canvas->ScaleFactor();
        const Vec3 centre(screen * 0.5f, 0);
        if (node.Position() != centre)
            node.SetPosition(centre);
        if (node.LocalScale() != Vec3(scale))
            node.SetLocalScale(Vec3(scale));
        LayoutBelow(node);
    }
}

std::vector<UiSystem::DrawItem> UiSystem::DrawList() {
    // One walk of the scene finds the canvases for both the layout and the list.
    std::vector<Canvas*> canvases;
    for (const auto& root : runtime_.Roots())
        FindSortingCanvases(*root, canvases);
    LayoutCanvases(canvases);
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    std::vector<DrawItem> items;
    for (Canvas* canvas : canvases)
        CollectBatch(canvas->Node(), EvaluateGroups(canvas->Node()), true, items);
    return items;
}

std::optional<UiSystem::Hit> UiSystem::Raycast(Vec2 screen) {
    const std::vector<DrawItem> items = DrawList();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto* graphic = dynamic_cast<Graphic*>(it->component);
        if (!graphic || !graphic->raycastTarget || !it->group.blocksRaycasts)
            continue;
        if (!RectContainsScreenPoint(graphic->Node(), graphic->DrawRect(), screen))
            continue;
        return Hit{graphic, ReceiverOf(&graphic->Node())};
    }
    return std::nullopt;
}

Node* UiSystem::ReceiverOf(Node* from) {
    for (Node* n = from; n; n = n->Parent()) {
        for (const auto& c : n->Components()) {
            if (!c->IsDestroyRequested() && c->IsActiveAndEnabled() &&
                dynamic_cast<UiPointerTarget*>(c.get())) {
                return n;
            }
        }
    }
    return nullptr;
}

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
    UpdateHover(state, event.screenPosition, event.pointerId);
    state.pressed = nullptr;
    state.pressOnUi = false;
    const auto hit = Raycast(event.screenPosition);
    if (!hit)
        return false;
    state.pressOnUi = true;
    if (hit->target && Accepts(hit->target)) {
        state.pressed = hit->target;
        PointerEvent ui = event;
        ui.worldPosition = Vec3(event.screenPosition, 0);
        DeliverPointerEvent(*hit->target, &Component::OnPointerDown, "OnPointerDown", ui);
    }
    return true;
}

bool UiSystem::PointerUp(const PointerEvent& event) {
    PointerState& state = pointers_[event.pointerId];
    const bool pressOnUi = std::exchange(state.pressOnUi, false);
    Weak<Node> pressed = std::exchange(state.pressed, nullptr);
    const auto hit = Raycast(event.screenPosition);
    PointerEvent ui = event;
    ui.worldPosition = Vec3(event.screenPosition, 0);
    if (Node* node = pressed.Get(); node && !node->IsDestroyRequested()) {
        DeliverPointerEvent(*node, &Component::OnPointerUp, "OnPointerUp", ui);
        if (hit && hit->target == pressed.Get() && Accepts(pressed.Get()))
            DeliverPointerEvent(*pressed.Get(), &Component::OnPointerClick, "OnPointerClick", ui);
    }
    // Handlers may have added pointers: look the state up again.
    PointerState& after = pointers_[event.pointerId];
    if (event.pointerId != kMousePointer) {
        SetHover(after, nullptr, ui);
    } else {
        UpdateHover(after, event.screenPosition, event.pointerId);
    }
    return pressOnUi || hit.has_value();
}

void UiSystem::PointerMove(Vec2 screen, int pointerId) {
    UpdateHover(pointers_[pointerId], screen, pointerId);
}

void UiSystem::QueueMove(Vec2 screen, int pointerId) {
    pendingMoves_[pointerId] = screen;
}

void UiSystem::UpdateHover(PointerState& state, Vec2 screen, int pointerId) {
    const auto hit = Raycast(screen);
    Node* over = hit && hit->target && Accepts(hit->target) ? hit->target : nullptr;
    SetHover(state, over, PointerEvent{screen, pointerId, Vec3(screen, 0)});
}

void UiSystem::SetHover(PointerState& state, Node* node, const PointerEvent& event) {
    Node* old = state.hovered.Get();
    if (old == node)
        return;
    state.hovered = node;
    if (old && !old->IsDestroyRequested())
        DeliverPointerEvent(*old, &Component::OnPointerExit, "OnPointerExit", event);
    if (node)
        DeliverPointerEvent(*node, &Component::OnPointerEnter, "OnPointerEnter", event);
}

void UiSystem::CancelAll() {
    auto all = std::exchange(pointers_, {});
    for (auto& [id, state] : all) {
        const PointerEvent event{{0, 0}, id, Vec3(0)};
        if (Node* node = state.pressed.Get(); node && !node->IsDestroyRequested())
            DeliverPointerEvent(*node, &Component::OnPointerUp, "OnPointerUp", event);
        if (Node* node = state.hovered.Get(); node && !node->IsDestroyRequested())
            DeliverPointerEvent(*node, &Component::OnPointerExit, "OnPointerExit", event);
    }
}

}  // namespace host
