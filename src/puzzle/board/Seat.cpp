/*
 * Ties a passenger to a place in a vehicle and plays the hop that brings it there. Callers change
 * the owner first, with SetPassenger or SwapPassengers, and then call AnimateIntoPlace, which
 * moves the parts over from wherever they still stand. The signal passed in is set however the hop
 * ends, so a waiting coroutine is not left hanging. The link to the passenger is weak, and a
 * destroyed passenger reads as an empty seat.
 */
#include "puzzle/board/Seat.h"

#include "host/core/CompletionSignal.h"
#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/tween/Tweens.h"
#include "puzzle/board/Passenger.h"
#include "puzzle/board/ServiceAccess.h"

namespace GamePlay::Components {

using Core::Services::GamePlay::SoundType;

Passenger* Seat::GetPassenger() const {
    return passenger_.IsLive() ? passenger_.Get() : nullptr;
}

void Seat::SetPassenger(Passenger* passenger) {
    passenger_ = passenger;
    if (passenger)
        passenger->Node().SetParent(&Node());
}

void Seat::ClearPassenger() {
    passenger_ = nullptr;
}

Data::ColorType Seat::PassengerColor() const {
    Passenger* p = GetPassenger();
    return p ? p->Color() : Data::ColorType::NONE;
}

void Seat::SwapPassengers(Seat& a, Seat& b) {
    if (&a == &b)
        return;
    Passenger* pa = a.GetPassenger();
    Passenger* pb = b.GetPassenger();
    // Both links are cleared before either is set, so when one seat was empty the other ends up
    // empty instead of keeping its old passenger.
    a.ClearPassenger();
    b.ClearPassenger();
    if (pb)
        a.SetPassenger(pb);
    if (pa)
        b.SetPassenger(pa);
}

void Seat::SpawnPassenger(const host::TemplateRef& passengerTemplate) {
    if (colorLabel == Data::ColorType::NONE || !passengerTemplate)
        return;
    host::Node* node = Runtime().Templates().Instantiate(passengerTemplate, &Node());
    node->SetPosition(Node().Position());
    node->SetRotation(host::Quat(1, 0, 0, 0));
    auto* passenger = node->GetComponent<Passenger>();
    if (!passenger) {
        host::log::Error("Passenger template {} has no Passenger component",
                         passengerTemplate->name);
        // The new node is already under the seat, so it is removed again rather than left there
        // without an owner.
        node->Destroy();
        return;
    }
    passenger->SetColor(colorLabel);
    SetPassenger(passenger);
}

void Seat::AnimateIntoPlace(std::shared_ptr<host::CompletionSignal> signal, bool instant,
                            bool playSound) {
    Passenger* passenger = GetPassenger();
    if (!passenger) {
        signal->Signal();
        return;
    }
    // The earlier hop has to end before the flag is raised, because its callbacks set isAnimating_
    // back to false.
    moveTween_.Kill(true);
    isAnimating_ = true;

    host::Sequence sequence = host::tweens::Sequence();
    // Goes by slot, so a missing part is skipped without shifting the offsets or start times of
    // the rest. Four parts start at 0, 0.1, 0.2 and 0.3 s, and the last lands at 0.6 s.
    for (size_t i = 0; i < passenger->PartCount(); ++i) {
        host::Node* part = passenger->Part(i);
        if (!part)
            continue;
        // The jump target is in the seat's space, so the part hangs under the seat until Reattach.
        part->SetParent(&Node());
        host::Tween jump =
            host::tweens::LocalJump(part, passenger->SeatedOffset(i), kJumpHeight, 1, kJumpTime);
        jump.SetEase(host::Ease::OutQuad);
        if (playSound) {
            jump.OnStart([] {
                if (auto* sound = FindSoundService())
                    sound->PlaySound(SoundType::PassengerMoveSound);
            });
        }
        sequence.Insert(kPartStagger * static_cast<float>(i), jump);
    }
    host::Weak<Seat> self(this);
    sequence.OnComplete([self, signal] {
        if (Seat* seat = self.Get(); seat && self.IsLive()) {
            if (Passenger* seated = seat->GetPassenger()) {
                // The passenger moves first and takes its parts back afterwards; the other way
                // round, moving it would drag the landed parts along.
                seated->Node().SetPosition(seat->Node().Position());
                seated->Reattach();
            }
            seat->isAnimating_ = false;
        }
        signal->Signal();
    });
    // Killed without completing (the seat went away, or the runtime ended):
    // whoever waits must still go on.
    sequence.OnKill([self, signal] {
        if (Seat* seat = self.Get())
            seat->isAnimating_ = false;
        signal->Signal();
    });
    moveTween_ = sequence;
    if (instant)
        sequence.Complete();
}

void Seat::TurnPassengers() {
    Passenger* passenger = GetPassenger();
    if (!passenger)
        return;
    // Four parts give a delay of 0.2 s, after which they all flip by 180 degrees at once, as the
    // rotation itself takes no time.
    const float delay = kTurnDelayPerPart * static_cast<float>(passenger->PartCount());
    for (host::Node* part : passenger->Parts()) {
        host::tweens::LocalRotate(part, {0, 180, 0}, 0, host::RotateMode::LocalAxisAdd)
            .SetEase(host::Ease::OutQuad)
            .SetDelay(delay);
    }
}

void Seat::OnDestroy() {
    moveTween_.Kill(false);
}

}  // namespace GamePlay::Components
