#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Object.h"
#include "host/core/Subscription.h"
#include "puzzle/data/Event.h"

namespace host {
class Text;
}

namespace GamePlay::Components {

class ParkingLot;
class Vehicle;

// A queue of waiting vehicles next to one lot: whenever that lot empties,
// the front vehicle drives into it.
class GarageController : public host::Component {
  public:
    static constexpr float kArrivingScale = 0.9f;
    static constexpr float kRevealDelay = 0.25f;
    static constexpr float kRevealTime = 0.35f;

    // Raised once a released vehicle has arrived in the lot.
    Extension::Event<GarageController*, ParkingLot*> OnVehicleReleased;

    // Vehicles to create, from the level's garage counts.
    int vehicleNeed = 0;

    static constexpr std::string_view kTypeName = "GarageController";

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(host::FieldReader& reader) override;

    void SetNeighbor(ParkingLot* lot) { neighborParkingLot_ = lot; }
    void SetCountText(host::Text* text) { vehicleCountTxt_ = text; }
    ParkingLot* NeighborParkingLot() const { return neighborParkingLot_; }
    host::Text* VehicleCountText() const { return vehicleCountTxt_; }

    void Init();
    void AddVehicle(Vehicle* vehicle);
    bool IsEmpty() const { return queue_.empty(); }
    size_t Count() const { return queue_.size(); }
    // The waiting vehicles, front first.
    const std::vector<Vehicle*>& Queue() const { return queue_; }
    // For a new filling attempt: the queue with every seat label cleared.
    const std::vector<Vehicle*>& GetVehicles();

  private:
    void OnNeighborEmptied();
    void ShowCount();

    ParkingLot* neighborParkingLot_ = nullptr;
    host::Text* vehicleCountTxt_ = nullptr;
    std::vector<Vehicle*> queue_;
    host::Subscription neighborEmptied_;
};

}  // namespace GamePlay::Components
