#include "host/ui/Canvas.h"

#include <algorithm>
#include <unordered_map>

#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/scene/Template.h"
#include "host/ui/CanvasScaler.h"

namespace host {

namespace {
// Per runtime; a runtime's list empties as its nodes are destroyed.
std::unordered_map<const Runtime*, std::vector<Canvas*>>& Listed() {
    static std::unordered_map<const Runtime*, std::vector<Canvas*>> listed;
    return listed;
}
}  // namespace

const std::vector<Canvas*>& CanvasesOf(const Runtime& runtime) {
    static const std::vector<Canvas*> none;
    auto& listed = Listed();
    auto it = listed.find(&runtime);
    return it == listed.end() ? none : it->second;
}

Canvas::~Canvas() {
    Unlist();
}

void Canvas::Awake() {
    listedIn_ = &Runtime();
    Listed()[listedIn_].push_back(this);
}

void Canvas::OnDestroy() {
    Unlist();
}

void Canvas::Unlist() {
    if (!listedIn_)
        return;
    auto& listed = Listed();
    if (auto it = listed.find(listedIn_); it != listed.end()) {
        std::erase(it->second, this);
        if (it->second.empty())
            listed.erase(it);
    }
    listedIn_ = nullptr;
}

void Canvas::ReadFields(FieldReader& reader) {
    reader.Read("sortingOrder", sortingOrder);
    reader.Read("overrideSorting", overrideSorting);
    reader.Read("sortingLayerName", sortingLayerName);
}

bool Canvas::IsRootCanvas() const {
    for (const host::Node* n = Node().Parent(); n; n = n->Parent()) {
        if (const Canvas* c = n->GetComponent<Canvas>(); c && c->Enabled())
            return false;
    }
    return true;
}

Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    for (host::Node* n = Node().Parent(); n; n = n->Parent()) {
        if (Canvas* c = n->GetComponent<Canvas>(); c && c->Enabled())
            root = c;
    }
    return root;
}

float Canvas::ScaleFactor() const {
    const Canvas* root = const_cast<Canvas*>(this)->RootCanvas();
    const CanvasScaler* scaler = root->Node().GetComponent<CanvasScaler>();
    if (!scaler || !scaler->Enabled())
        return 1.0f;
    const auto& runtime = Runtime();
    return scaler->ComputeScaleFactor(
        {static_cast<float>(runtime.ScreenWidth()), static_cast<float>(runtime.ScreenHeight())});
}

Rect Canvas::RootRect() const {
    const auto& runtime = Runtime();
    const float scale = ScaleFactor();
    const float w = static_cast<float>(runtime.ScreenWidth()) / scale;
    const float h = static_cast<float>(runtime.ScreenHeight()) / scale;
    return {-w * 0.5f, -h * 0.5f, w, h};
}

}  // namespace host
