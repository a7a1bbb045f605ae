/*
 * Leads the player through two taps with pointing hands. Start launches Begin, which waits for the
 * board and then calls Setup to choose the second lot, subscribe to both lots and pulse the first
 * hand. From there the tap handlers drive everything, and step_ lets each act only once and in
 * order. The second tap destroys the node, and OnDestroy releases the subscriptions and tweens.
 */
#include "puzzle/control/TutorialManager.h"

#include "host/core/Await.h"
#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/physics/BoxCollider.h"
#include "host/scene/Template.h"
#include "host/tween/Tweens.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/control/SortController.h"

namespace GamePlay::Components {

void TutorialManager::ReadFields(host::FieldReader& reader) {
    reader.ReadComponent<ParkingLot>("firstParkingLot", firstParkingLot_);
    reader.ReadNode("firstHand", firstHand_);
    reader.ReadNode("secondHand", secondHand_);
    reader.ReadComponents<ParkingLot>("targetLots", targetLots_);
}

void TutorialManager::Start() {
    Begin().Forget();
}

host::Task<void> TutorialManager::Begin() {
    // The target is picked by which lot the filling left empty, so wait for
    // the board to be set up whatever order the scene lists its roots in.
    host::Weak<TutorialManager> self(this);
    SortController* board = SortController::Find(Runtime());
    if (board && !board->IsStarted()) {
        // The board may be destroyed during the wait. The predicate then turns true as well, so
        // the coroutine does not hang on a board that will never start.
        host::Weak<SortController> weakBoard(board);
        // A named awaitable: g++ 12 destroys co_await temporaries twice.
        auto boardReady = host::WaitUntil(
            [weakBoard] { return !weakBoard.IsLive() || weakBoard->IsStarted(); }, DestroyToken());
        co_await boardReady;
    }
    // This component can also go away while the coroutine is suspended, so the weak handle is
    // checked before any member is used.
    if (self.IsLive())
        Setup();
}

host::Tween TutorialManager::Pulse(host::Node* hand) {
    return host::tweens::Scale(hand, kPulseScale, kPulseTime).SetLoops(-1, host::LoopType::Yoyo);
}

void TutorialManager::Setup() {
    if (!firstParkingLot_ || targetLots_.size() < 2) {
        host::log::Error("TutorialManager on '{}' needs a first lot and two target lots",
                         Node().Name());
        return;
    }
    // Only the first target is tested; if it is occupied, the second is taken without a check.
    secondParkingLot_ = targetLots_[0]->IsEmpty() ? targetLots_[0] : targetLots_[1];
    ParkingLot* other = secondParkingLot_ == targetLots_[0] ? targetLots_[1] : targetLots_[0];
    if (auto* collider = other->Node().GetComponent<host::BoxCollider>())
        collider->SetEnabled(false);

    // The handlers capture a raw `this`, so the handles are kept in members and reset in
    // OnDestroy.
    firstTaps_ = firstParkingLot_->OnParkingLotClicked.Subscribe(
        [this](ParkingLot*, Vehicle*) { OnFirstLotTapped(); });
    secondTaps_ = secondParkingLot_->OnParkingLotClicked.Subscribe(
        [this](ParkingLot*, Vehicle*) { OnSecondLotTapped(); });
    step_ = Step::FirstLot;
    if (firstHand_)
        pulse_ = Pulse(firstHand_);
}

void TutorialManager::OnFirstLotTapped() {
    // Taps on the first lot after it was shown do not restart the hands.
    if (step_ != Step::FirstLot)
        return;
    step_ = Step::SecondLot;
    pulse_.Pause();
    if (firstHand_)
        firstHand_->SetActive(false);
    // The step has already advanced, so without a second hand the tap on the second lot still ends
    // the tutorial.
    if (!secondHand_)
        return;
    secondHand_->SetActive(true);
    const host::Vec3 from = secondHand_->Position();
    const host::Vec3 lot = secondParkingLot_->Node().Position();
    host::Weak<TutorialManager> self(this);
    // Keeps the hand's own height: from (0, 5, 0) towards a lot at (3, 0, 2) it moves to (3, 5,
    // 2).
    handMove_ =
        host::tweens::Move(secondHand_, {lot.x, from.y, lot.z}, kHandMoveTime).OnComplete([self] {
            // The second tap can come before the move ends; the step check then keeps a new pulse
            // from starting.
            if (self.IsLive() && self->step_ == Step::SecondLot)
                self->pulse_ = self->Pulse(self->secondHand_);
        });
}

void TutorialManager::OnSecondLotTapped() {
    // The second hand only means something once it is showing.
    if (step_ != Step::SecondLot)
        return;
    step_ = Step::Done;
    handMove_.Kill(false);
    pulse_.Pause();
    if (secondHand_)
        secondHand_->SetActive(false);
    Node().Destroy();
}

void TutorialManager::OnDestroy() {
    firstTaps_.Reset();
    secondTaps_.Reset();
    pulse_.Kill(false);
    handMove_.Kill(false);
}

}  // namespace GamePlay::Components
