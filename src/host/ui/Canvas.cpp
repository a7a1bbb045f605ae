/*
 * Keeps each canvas in a per-runtime list from Awake to OnDestroy and derives its root, scale and
 * rect on demand. Nothing is cached: RootRect asks ScaleFactor, which climbs to the root on every
 * call, so reparenting or toggling a canvas shows at once.
 */
#include "host/ui/Canvas.h"

#include <algorithm>

#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/scene/Template.h"
#include "host/ui/CanvasScaler.h"

namespace host {

const std::vector<Canvas*>& CanvasesOf(const Runtime& runtime) {
    return RuntimeList<Canvas>::Of(runtime);
}

void Canvas::Awake() {
    listing_.Join(this, Runtime());
}

void Canvas::OnDestroy() {
    listing_.Leave();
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
    // Climbs to the top without stopping early, so the last enabled canvas found is the outermost;
    // with none above, the canvas itself is returned.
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
    // Dividing turns pixels into canvas units: a 540x960 screen at scale 0.5 gives 1080x1920, with
    // its corner at (-540, -960).
    const float w = static_cast<float>(runtime.ScreenWidth()) / scale;
    const float h = static_cast<float>(runtime.ScreenHeight()) / scale;
    return {-w * 0.5f, -h * 0.5f, w, h};
}

}  // namespace host
