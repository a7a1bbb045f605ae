/*
 * Declares a component that steps through a two-tap tutorial, holding the scene's lots and hands,
 * the current step, and the subscriptions and tweens that belong to it. ReadFields supplies the
 * scene references before Setup uses them, and the tap handlers then move the step on.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Object.h"
#include "host/core/Subscription.h"
#include "host/core/Task.h"
#include "host/tween/Tween.h"

namespace host {
class Node;
}

namespace GamePlay::Components {

class ParkingLot;
class Vehicle;

// The first level's pointing hands: one over the lot to tap first, then one
// over the lot to drive to; gone after the second tap.
class TutorialManager : public host::Component {
  public:
    static constexpr float kPulseScale = 0.5f;
    static constexpr float kPulseTime = 1.0f;
    static constexpr float kHandMoveTime = 1.0f;

    // Moves forward only. It stays at Waiting until Setup succeeds, including when the first lot
    // or a target is missing.
    enum class Step { Waiting, FirstLot, SecondLot, Done };

    static constexpr std::string_view kTypeName = "TutorialManager";

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(host::FieldReader& reader) override;

    ParkingLot* FirstParkingLot() const { return firstParkingLot_; }
    // Null until Setup has chosen between the targets.
    ParkingLot* SecondParkingLot() const { return secondParkingLot_; }
    host::Node* FirstHand() const { return firstHand_; }
    host::Node* SecondHand() const { return secondHand_; }
    Step CurrentStep() const { return step_; }

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    host::Task<void> Begin();
    void Setup();
    void OnFirstLotTapped();
    void OnSecondLotTapped();
    host::Tween Pulse(host::Node* hand);

    ParkingLot* firstParkingLot_ = nullptr;
    host::Node* firstHand_ = nullptr;
    host::Node* secondHand_ = nullptr;
    // Setup needs at least two entries and looks only at the first two.
    std::vector<ParkingLot*> targetLots_;
    ParkingLot* secondParkingLot_ = nullptr;
    host::Subscription firstTaps_;
    host::Subscription secondTaps_;
    // Holds the first hand's pulse, later replaced by the second hand's.
    host::Tween pulse_;
    host::Tween handMove_;
    Step step_ = Step::Waiting;
};

}  // namespace GamePlay::Components
