#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "host/core/Component.h"

namespace host {

// Marks a component that takes UI pointer events. The UI system sends each
// event to the nearest node, from the graphic under the pointer upwards, that
// holds one, and there to every active component (so a page script beside a
// button hears the button's clicks too).
class UiPointerTarget {
  public:
    virtual ~UiPointerTarget() = default;
    // False turns presses, clicks and entries away while still taking them
    // from what lies below: a disabled button swallows its taps.
    virtual bool AcceptsPointerEvents() const { return true; }
};

// Marks a component that takes drags and wheel scrolls (a scroll view). A
// press starts a drag on the nearest node, from the graphic under the pointer
// upwards, that holds one, whatever took the press itself; once the pointer
// has moved kDragThreshold pixels the drag begins and the press clicks
// nothing. Wheel scrolls go to the same node under the pointer.
class UiDragTarget {
  public:
    static constexpr float kDragThreshold = 10;
    virtual ~UiDragTarget() = default;
};

// A control that can be switched off. Canvas groups that are not interactable
// switch off every selectable below them.
class Selectable : public Component, public UiPointerTarget {
  public:
    bool interactable = true;

    static constexpr std::string_view kTypeName = "Selectable";

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(FieldReader& reader) override;

    // Its own flag, the canvas groups above it, and being active and enabled.
    bool IsInteractable() const;
    bool AcceptsPointerEvents() const override { return IsInteractable(); }
};

// Pointer events to callbacks, for code that wants taps on a UI node without
// a component of its own.
class EventTrigger : public Component, public UiPointerTarget {
  public:
    using Handler = std::function<void(const PointerEvent&)>;
    Handler onPointerDown, onPointerUp, onPointerClick, onPointerEnter, onPointerExit;

    static constexpr std::string_view kTypeName = "EventTrigger";

    std::string TypeName() const override { return std::string(kTypeName); }

    void OnPointerDown(const PointerEvent& e) override { Call(onPointerDown, e); }
    void OnPointerUp(const PointerEvent& e) override { Call(onPointerUp, e); }
    void OnPointerClick(const PointerEvent& e) override { Call(onPointerClick, e); }
    void OnPointerEnter(const PointerEvent& e) override { Call(onPointerEnter, e); }
    void OnPointerExit(const PointerEvent& e) override { Call(onPointerExit, e); }

  private:
    static void Call(const Handler& handler, const PointerEvent& e) {
        if (handler)
            handler(e);
    }
};

}  // namespace host
