#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Subscription.h"

namespace host {
struct PointerEvent;
enum class PointerPhase;
}  // namespace host

namespace GamePlay::Components {

// A hand graphic that follows the pointer over the board: every frame it
// stands where the primary pointer points on the ground plane (through the
// main camera), lifted by the offsets, and a primary press plays the press
// state of its Animator. It watches the runtime's pointer input, so mouse,
// touch and queued events all move it.
class MouseFollowForHand : public host::Component {
  public:
    static constexpr const char* kPressAnimation = "handanim";

    float yOffset = 0;
    float zOffset = 0;

    static constexpr std::string_view kTypeName = "MouseFollowForHand";

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(host::FieldReader& reader) override;

    // The mouse (pointer 0) or the first finger down (pointer 1).
    static bool IsPrimary(int pointerId) { return pointerId == 0 || pointerId == 1; }

    void SetPointer(const host::Vec2& screenPosition) { pointer_ = screenPosition; }
    std::optional<host::Vec2> Pointer() const { return pointer_; }
    // A primary press: plays the press state on the hand's Animator.
    void PrimaryPress();

  protected:
    void Start() override;
    void Update() override;

  private:
    void OnPointer(const host::PointerEvent& event, host::PointerPhase phase);

    std::optional<host::Vec2> pointer_;
    host::Subscription pointerWatch_;
};

}  // namespace GamePlay::Components
