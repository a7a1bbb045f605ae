#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/core/Component.h"
#include "host/core/Math.h"

namespace GamePlay::Components {

// A hand graphic that follows the pointer over the board. The input layer
// feeds it the pointer; it shows where that points on the ground plane.
class MouseFollowForHand : public host::Component {
  public:
    static constexpr const char* kPressAnimation = "handanim";

    float yOffset = 0;
    float zOffset = 0;

    static constexpr std::string_view kTypeName = "MouseFollowForHand";

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(host::FieldReader& reader) override;

    void SetPointer(const host::Vec2& screenPosition) { pointer_ = screenPosition; }
    // A primary press: plays the press animation.
    void PrimaryPress();

    const std::string& LastAnimation() const { return lastAnimation_; }
    int AnimationPlays() const { return animationPlays_; }

  protected:
    void Update() override;

  private:
    std::optional<host::Vec2> pointer_;
    std::string lastAnimation_;
    int animationPlays_ = 0;
};

}  // namespace GamePlay::Components
