#pragma once

#include <string>
#include <string_view>

#include "host/core/Component.h"
#include "host/ui/UiPointerTarget.h"

namespace host {

class RectTransform;

// A vertical scroll view: `content` (a child of `viewport`, usually anchored
// to its top) is moved up and down inside `viewport`, which carries a
// RectMask so what lies outside it is not drawn. A finger or mouse drag
// moves the content with the pointer, the wheel moves it by
// scrollSensitivity units a step, and after a drag it coasts to a stop
// (inertia). The offset is held between 0 (content's top at the viewport's
// top) and the content's overflow (its bottom at the viewport's bottom); a
// content no taller than the viewport does not scroll.
//
// In a template: {"type": "ScrollRect", "content": {"node": "Viewport/Content"},
// "viewport": {"node": "Viewport"}, "inertia": true, "decelerationRate": 0.135,
// "scrollSensitivity": 40}. Without a viewport the scroll view's own rect is
// the viewport.
class ScrollRect : public Component, public UiDragTarget {
  public:
    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;
    bool inertia = true;
    // The share of the coasting speed left after one second.
    float decelerationRate = 0.135f;
    // Viewport units a wheel step moves.
    float scrollSensitivity = 40;

    static constexpr std::string_view kTypeName = "ScrollRect";

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(FieldReader& reader) override;

    // How far the content's top stands above the viewport's top, in
    // viewport units.
    float ScrollOffset() const;
    // Clamped to 0..MaxOffset(); stops any coasting.
    void SetScrollOffset(float offset);
    // How much taller than the viewport the content is (0 when it fits).
    float MaxOffset() const;
    // 1 at the top, 0 at the bottom (1 when nothing scrolls).
    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float position);
    // Coasting speed in viewport units per second (up is positive).
    float Velocity() const { return velocity_; }
    bool IsDragging() const { return dragging_; }

    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void OnScroll(const PointerEvent& e) override;

  protected:
    void OnDisable() override;
    void LateUpdate() override;

  private:
    RectTransform* View() const;
    // The content's top and bottom in viewport units.
    bool ContentExtent(float& top, float& bottom) const;
    // Moves the content by `change` viewport units, held to the ends.
    void MoveBy(float change);
    // A screen-pixel vertical movement in viewport units.
    float ToViewUnits(Vec2 screenDelta) const;

    bool dragging_ = false;
    float velocity_ = 0;
    float draggedThisFrame_ = 0;
};

}  // namespace host
