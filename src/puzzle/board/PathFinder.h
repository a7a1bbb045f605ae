#pragma once

#include <vector>

#include "puzzle/data/GridData.h"

namespace GamePlay::Components {

class ParkingLot;

class PathFinder {
  public:
    PathFinder() = delete;

    // Waypoint lots from `from` to `to` over free lots and the roads, start
    // first, goal last; empty when there is no way.
    static std::vector<ParkingLot*> FindPath(const Data::GridData& grid, const ParkingLot* from,
                                             const ParkingLot* to);
    // The full cell path before it is cut down to waypoints: road and
    // missing cells are null entries.
    static std::vector<ParkingLot*> FindCellPath(const Data::GridData& grid, const ParkingLot* from,
                                                 const ParkingLot* to);
    // The free lots a vehicle at `from` can drive to, as FindPath would find
    // a way to each of them, from one flood over the board instead of one
    // search per lot. `from` itself is in it only when it is free.
    static std::vector<const ParkingLot*> ReachableLots(const Data::GridData& grid,
                                                        const ParkingLot* from);
    // Cuts a cell path down to the lots where the vehicle changes direction.
    static std::vector<ParkingLot*> ReduceToWaypoints(const std::vector<ParkingLot*>& path);
};

}  // namespace GamePlay::Components
