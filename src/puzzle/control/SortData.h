#pragma once

#include <vector>

#include "puzzle/data/ColorType.h"
#include "puzzle/data/Seats.h"

namespace GamePlay::Components {
class ParkingLot;
class Seat;
}  // namespace GamePlay::Components

namespace GamePlay::Data {

// One way to pull passengers of a colour into a lot's vehicle.
struct SortData {
    Components::ParkingLot* targetLot = nullptr;
    ColorType color = ColorType::NONE;
    int needed = kSeatsPerVehicle;
    std::vector<Components::Seat*> sourceSeats;       // in neighbour vehicles
    std::vector<Components::ParkingLot*> sourceLots;  // index-aligned, repeats allowed
    Components::ParkingLot* betterLot = nullptr;      // sort this one first instead

    int FinalCount() const {
        return kSeatsPerVehicle - needed + static_cast<int>(sourceSeats.size());
    }
    bool Fills() const { return static_cast<int>(sourceSeats.size()) == needed; }
};

}  // namespace GamePlay::Data
