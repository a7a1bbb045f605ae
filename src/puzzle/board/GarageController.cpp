/*
 * Feeds waiting vehicles into the neighbouring lot, one each time that lot raises OnEmptied. The
 * neighbour must be set before Init, which subscribes to it; AddVehicle fills the queue, and each
 * change of the queue refreshes the count text.
 */
#include "puzzle/board/GarageController.h"

#include "host/core/Node.h"
#include "host/scene/Template.h"
#include "host/tween/Tweens.h"
#include "host/ui/Text.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/board/Seat.h"
#include "puzzle/board/Vehicle.h"

namespace GamePlay::Components {

void GarageController::ReadFields(host::FieldReader& reader) {
    reader.ReadComponent<ParkingLot>("neighborParkingLot", neighborParkingLot_);
    reader.ReadComponent<host::Text>("vehicleCountTxt", vehicleCountTxt_);
    reader.Read("vehicleNeed", vehicleNeed);
}

void GarageController::Init() {
    // An existing subscription is kept, so a second Init cannot release two vehicles for one
    // emptied lot.
    if (!neighborParkingLot_ || neighborEmptied_)
        return;
    neighborEmptied_ =
        neighborParkingLot_->OnEmptied.Subscribe([this](ParkingLot*) { OnNeighborEmptied(); });
}

void GarageController::AddVehicle(Vehicle* vehicle) {
    if (!vehicle)
        return;
    // Only the front vehicle shows.
    if (!queue_.empty())
        vehicle->Node().SetLocalScale({0, 0, 0});
    queue_.push_back(vehicle);
    ShowCount();
}

const std::vector<Vehicle*>& GarageController::GetVehicles() {
    for (Vehicle* vehicle : queue_) {
        for (Seat* seat : vehicle->Seats())
            seat->colorLabel = Data::ColorType::NONE;
    }
    return queue_;
}

void GarageController::OnNeighborEmptied() {
    if (queue_.empty() || !neighborParkingLot_)
        return;
    Vehicle* vehicle = queue_.front();
    // Off the queue before it is placed, so the count and the reveal below concern only those
    // still waiting.
    queue_.erase(queue_.begin());
    // The drive ends later, when the garage or the lot may be gone; the event is then dropped.
    host::Weak<GarageController> self(this);
    host::Weak<ParkingLot> lot(neighborParkingLot_);
    neighborParkingLot_->PlaceVehicle(vehicle, true, [self, lot] {
        if (self.IsLive() && lot.IsLive())
            self->OnVehicleReleased.Invoke(self.Get(), lot.Get());
    });
    // The new front was scaled to zero in AddVehicle; it reaches full waiting size 0.6 s after the
    // release.
    if (!queue_.empty()) {
        host::tweens::Scale(&queue_.front()->Node(), kArrivingScale, kRevealTime)
            .SetEase(host::Ease::OutQuad)
            .SetDelay(kRevealDelay);
    }
    ShowCount();
}

void GarageController::ShowCount() {
    if (vehicleCountTxt_)
        vehicleCountTxt_->text = std::to_string(queue_.size());
}

}  // namespace GamePlay::Components
