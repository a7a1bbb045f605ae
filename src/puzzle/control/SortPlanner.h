#pragma once

#include <optional>
#include <vector>

#include "puzzle/control/SortData.h"
#include "puzzle/data/GridData.h"

namespace GamePlay::Components {

class ParkingLot;
class Seat;
class Vehicle;

// The planning half of seat sorting: who is next to whom and which
// passengers would move. Nothing here changes the board.
class SortPlanner {
  public:
    SortPlanner() = delete;

    // The lot's adjacent lots in random order (shared random source).
    static std::vector<ParkingLot*> Neighbours(const Data::GridData& grid, const ParkingLot& lot);
    // Neighbours that can trade: not blocked, holding a vehicle that is not complete.
    static std::vector<ParkingLot*> Partners(const std::vector<ParkingLot*>& neighbours);
    static std::vector<ParkingLot*> SortPartners(const Data::GridData& grid, const ParkingLot& lot);
    // The first seat of each colour, most frequent colour first.
    static std::vector<Seat*> LeadSeats(const Vehicle& vehicle);

    static std::optional<Data::SortData> ColourPlan(const Data::GridData& grid, ParkingLot& target,
                                                    const Seat& seat,
                                                    const std::vector<ParkingLot*>& neighbours);
    static std::optional<Data::SortData> EmptyVehiclePlan(ParkingLot& target,
                                                          std::vector<ParkingLot*> partners);
    static std::optional<Data::SortData> Choose(const std::vector<Data::SortData>& plans);
};

}  // namespace GamePlay::Components
