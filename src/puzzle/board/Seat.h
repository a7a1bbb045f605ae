#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/core/Component.h"
#include "host/core/Object.h"
#include "host/scene/Template.h"
#include "host/tween/Tween.h"
#include "puzzle/data/ColorType.h"

namespace host {
class CompletionSignal;
}

namespace GamePlay::Components {

class Passenger;

// One place in a vehicle, holding at most one passenger.
class Seat : public host::Component {
  public:
    static constexpr float kJumpTime = 0.3f;
    static constexpr float kJumpHeight = 1.0f;
    static constexpr float kPartStagger = 0.1f;  // between the parts' hops
    static constexpr float kTurnDelayPerPart = 0.05f;

    // Only used while the board is being filled.
    Data::ColorType colorLabel = Data::ColorType::NONE;

    static constexpr std::string_view kTypeName = "Seat";

    std::string TypeName() const override { return std::string(kTypeName); }

    Passenger* GetPassenger() const;
    // Moves the passenger under this seat (it keeps its world place).
    void SetPassenger(Passenger* passenger);
    void ClearPassenger();
    bool IsEmpty() const { return GetPassenger() == nullptr; }
    // The seated passenger's colour, NONE when empty.
    Data::ColorType PassengerColor() const;
    bool IsAnimating() const { return isAnimating_; }

    // Swaps the two seats' passengers (either may be empty) without animating.
    static void SwapPassengers(Seat& a, Seat& b);

    // A passenger of the label's colour, unless the seat is unlabelled.
    void SpawnPassenger(const host::TemplateRef& passengerTemplate);
    // Hops the passenger's parts into this seat, then sets `signal`.
    void AnimateIntoPlace(std::shared_ptr<host::CompletionSignal> signal, bool instant,
                          bool playSound);
    // Turns every part of the passenger round (the vehicle has turned round).
    void TurnPassengers();

  protected:
    void OnDestroy() override;

  private:
    host::Weak<Passenger> passenger_;
    bool isAnimating_ = false;
    host::Sequence moveTween_;
};

}  // namespace GamePlay::Components
