#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/tween/Tween.h"
#include "host/ui/UiPointerTarget.h"

namespace Tessora::UI {

// One pointer phase's press animation: scale target (0: none) and duration.
struct PhaseScale {
    float scale = 0;
    float duration = 0;
};

struct ButtonScale {
    PhaseScale pointerEnter{0, 0};
    PhaseScale pointerExit{0, 0};
    PhaseScale pointerDown{0.95f, 0.1f};
    PhaseScale pointerUp{1, 0.05f};
    PhaseScale pointerClick{0, 0};
    PhaseScale select{0, 0};
};

// The framework's pressable widget: pointer events run hooks and short scale
// animations, plus three attention animations (shake, pop, breathe).
class Button : public host::Selectable {
  public:
    static constexpr const char* kAnimationId = "button.animation";
    using Hooks = std::vector<std::function<void()>>;

    static constexpr std::string_view kTypeName = "Button";

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(host::FieldReader& reader) override;

    void OnPointerEnter(const host::PointerEvent& e) override;
    void OnPointerExit(const host::PointerEvent& e) override;
    void OnPointerDown(const host::PointerEvent& e) override;
    void OnPointerUp(const host::PointerEvent& e) override;
    void OnPointerClick(const host::PointerEvent& e) override;
    void OnSelect();

    void SetEnabled(bool enabled);
    void Enable() { SetEnabled(true); }
    void Disable() { SetEnabled(false); }
    bool IsEnabled() const { return enabled_; }
    bool IsPressed() const { return pressed_; }

    // Drops every click hook and installs one running `action`.
    Button& SetClickAction(std::function<void()> action);
    void Shake(std::function<void()> onDone = {});
    void Pop(std::function<void()> onDone = {});
    void Breathe(float startDelay);

    ButtonScale buttonScale;
    Hooks pointerClick, pointerUp, pointerDown, pointerMove;

  private:
    void Animate(const PhaseScale& phase);
    static void Run(const Hooks& hooks);

    bool enabled_ = true;
    bool pressed_ = false;
    host::Tween phaseTween_;
};

}  // namespace Tessora::UI
