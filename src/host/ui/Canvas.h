#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/core/Component.h"
#include "host/core/RuntimeList.h"
#include "host/ui/Rect.h"

namespace host {

// A screen-space UI root drawn over the board. Canvases are drawn in order of
// sortingOrder (scene order among equals); a canvas inside another one joins
// its parent's drawing unless it sets overrideSorting.
//
// The UI system places a root canvas's node at the screen's centre with the
// scale factor of its CanvasScaler, so world positions of UI nodes are screen
// pixels (origin bottom-left) and the canvas's own units are reference pixels.
class Canvas : public Component {
  public:
    int sortingOrder = 0;
    bool overrideSorting = false;
    // Kept for the page code that names it; ordering uses sortingOrder only.
    std::string sortingLayerName = "Default";

    static constexpr std::string_view kTypeName = "Canvas";

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(FieldReader& reader) override;

    // No enabled canvas above this one.
    bool IsRootCanvas() const;
    Canvas* RootCanvas();
    // Whether it is drawn as its own batch (root, or overriding the sorting).
    bool IsSortingRoot() const { return IsRootCanvas() || overrideSorting; }

    // Screen pixels per canvas unit, from the root's scaler (1 without one).
    float ScaleFactor() const;
    // A root canvas's rect in its own units, centred on its node.
    Rect RootRect() const;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    RuntimeList<Canvas> listing_;
};

// Every canvas of `runtime` that has woken and is not destroyed yet, in the
// order they woke: the UI system walks these instead of the whole scene, so
// a board without any UI costs it nothing.
const std::vector<Canvas*>& CanvasesOf(const Runtime& runtime);

}  // namespace host
