#pragma once

#include <string>
#include <string_view>

#include "host/core/Component.h"
#include "host/core/Math.h"

namespace host {
class Node;
}  // namespace host

namespace GamePlay::Components {

// The puffs behind a vehicle that drives off: while `whileActive` (the roof a
// complete vehicle shows) is active, each child of this node rises, grows
// and fades in turn, one after the other, over and over; otherwise they are
// hidden. Cosmetic only: nothing in the board's logic reads it.
class ExhaustPuff : public host::Component {
  public:
    static constexpr float kCycleSeconds = 0.6f;

    host::Node* whileActive = nullptr;

    // One puff at `phase` (0 just out, 1 gone) of its cycle.
    struct Look {
        host::Vec3 offset{0};  // from this node, backwards and up
        float scale = 1;
        float alpha = 1;
    };
    static Look LookAt(float phase);

    static constexpr std::string_view kTypeName = "ExhaustPuff";

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(host::FieldReader& reader) override;
    void Start() override;
    void Update() override;

  private:
    void Show(bool on);

    float time_ = 0;
    bool shown_ = true;
};

}  // namespace GamePlay::Components
