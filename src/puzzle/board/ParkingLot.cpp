/*
 * Holds at most one vehicle on a board cell and reports clicks and emptying through events.
 * PlaceVehicle fills the lot, TryCompleteVehicle sends a full single-colour vehicle off, and
 * ClearVehicle then announces the free space, which lets a subscribed garage send its next vehicle
 * in. While isBlocked is set, clicks are ignored.
 */
#include "puzzle/board/ParkingLot.h"

#include "host/core/Node.h"
#include "host/render/MeshRenderer.h"
#include "host/scene/Template.h"
#include "host/tween/Tweens.h"
#include "puzzle/board/Seat.h"
#include "puzzle/board/Vehicle.h"

namespace GamePlay::Components {

void ParkingLot::ReadFields(host::FieldReader& reader) {
    reader.ReadNode("obstacleObject", obstacleObject);
    reader.ReadNode("bayObject", bayObject);
}

void ParkingLot::Init(bool isInvisible, bool obstacle, bool isEmpty, Data::LotCoord coord) {
    isBlocked = isInvisible;
    isObstacle = obstacle;
    isEmptyAtStart = isEmpty;
    coord_ = coord;
    renderer_ = Node().GetComponentInChildren<host::MeshRenderer>(true);
    if (obstacleObject)
        obstacleObject->SetActive(obstacle);
    if (bayObject)
        bayObject->SetActive(!obstacle);
    if (isInvisible)
        Node().SetActive(false);
}

// The reference is weak: a destroyed vehicle reads as null here, without OnEmptied being raised.
Vehicle* ParkingLot::GetVehicle() const {
    return vehicle_.IsLive() ? vehicle_.Get() : nullptr;
}

bool ParkingLot::IsFree() const {
    if (isObstacle)
        return false;
    return !isReserved && (isBlocked || IsEmpty());
}

bool ParkingLot::HasBusyVehicle() const {
    Vehicle* vehicle = GetVehicle();
    return vehicle && vehicle->AnySeatAnimating();
}

void ParkingLot::ClearVehicle() {
    // Cleared before the event, because a listener may call PlaceVehicle on this lot at once;
    // clearing afterwards would wipe out the new vehicle.
    vehicle_ = nullptr;
    OnEmptied.Invoke(this);
}

void ParkingLot::PlaceVehicle(Vehicle* vehicle, bool animate, std::function<void()> onArrived) {
    isReserved = false;
    vehicle_ = vehicle;
    if (!vehicle)
        return;
    vehicle->Node().SetParent(&Node());
    if (!animate)
        return;
    // Keeps clicks out until the vehicle has arrived; the callback at the end of the sequence
    // lifts it.
    isBlocked = true;
    host::Weak<ParkingLot> self(this);
    host::Sequence drive = host::tweens::Sequence();
    drive.AppendInterval(kArriveDelay);
    drive.Append(host::tweens::Move(&vehicle->Node(), Node().Position(), kArriveTime)
                     .SetEase(host::Ease::InOutBack));
    drive.AppendInterval(kSettleDelay);
    drive.AppendCallback([self, onArrived = std::move(onArrived)] {
        if (!self.IsLive())
            return;
        if (onArrived)
            onArrived();
        // Looked up again because onArrived may have destroyed the lot. Unblocking comes last, so
        // the arrival handler still runs with the lot blocked.
        if (ParkingLot* lot = self.Get())
            lot->isBlocked = false;
    });
    drive.SetTarget(&Node());
    arriveSequence_ = drive;
}

void ParkingLot::SetHighlight(bool on) {
    host::MeshRenderer* renderer = renderer_.Get();
    if (!renderer)
        return;
    host::Material* material = renderer->GetMaterial(kHighlightMaterial);
    if (!material)
        return;
    host::Color color = material->GetColor(kHighlightProperty);
    color.a = on ? kHighlightAlpha : 0.0f;
    material->SetColor(kHighlightProperty, color);
}

bool ParkingLot::IsHighlighted() const {
    host::MeshRenderer* renderer = renderer_.Get();
    if (!renderer || renderer->Materials().size() <= kHighlightMaterial)
        return false;
    return renderer->Materials()[kHighlightMaterial].GetColor(kHighlightProperty).a > 0;
}

// Returns true when every seat is taken by one colour, even if the vehicle finds no way out; it
// then stays in the lot and a later call can try again. A missing vehicle, no seats, one empty
// seat or a second colour gives false.
bool ParkingLot::TryCompleteVehicle(const Data::GridData& grid) {
    Vehicle* vehicle = GetVehicle();
    if (!vehicle)
        return false;
    const auto& seats = vehicle->Seats();
    if (seats.empty())
        return false;
    for (Seat* seat : seats) {
        if (!seat || seat->IsEmpty())
            return false;
    }
    const Data::ColorType first = seats.front()->PassengerColor();
    for (Seat* seat : seats) {
        if (seat->PassengerColor() != first)
            return false;
    }
    // OnEmptied must not be raised for a vehicle that is still here, so the lot is cleared only
    // once TryLeave succeeds.
    if (vehicle->TryLeave(grid, this))
        ClearVehicle();
    return true;
}

void ParkingLot::Click() {
    if (isBlocked)
        return;
    if (HasBusyVehicle() || isReserved) {
        // Listeners get two nulls for a busy or reserved lot, and must check the lot before using
        // it. For an idle empty lot only the vehicle is null.
        OnParkingLotClicked.Invoke(nullptr, nullptr);
        return;
    }
    OnParkingLotClicked.Invoke(this, GetVehicle());
}

void ParkingLot::OnPointerDown(const host::PointerEvent&) {
    Click();
}

void ParkingLot::OnDestroy() {
    // Stops an arrival still under way when the lot goes.
    arriveSequence_.Kill(false);
}

}  // namespace GamePlay::Components
