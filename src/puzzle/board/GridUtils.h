#pragma once

#include <vector>

#include "puzzle/data/GridData.h"
#include "puzzle/data/LotCoord.h"

namespace GamePlay::Components {

class ParkingLot;

// Lookups on the board grid shared by moves, exits, filling and sorting.
class GridUtils {
  public:
    GridUtils() = delete;

    static constexpr float kRoadOffset = 1.65f;

    // Null outside the grid.
    static ParkingLot* LotAt(const Data::GridData& grid, int group, int line, int index);
    static const Data::GridGroup* GroupOf(const Data::GridData& grid, const Data::LotCoord& c);
    // How far the road runs from a line's lots: + toward the upper road, -
    // toward the lower road, 0 for an inner line.
    static float RoadOffset(const Data::GridGroup& group, int line);
    static float RoadOffset(const Data::GridData& grid, const Data::LotCoord& coord);
    // Next and previous lot of the line (only active ones), then the lot of
    // the same index in the line above and below, in that order.
    static std::vector<ParkingLot*> AdjacentLots(const Data::GridData& grid, const ParkingLot& lot);
    // Every lot, group by group, line by line.
    static std::vector<ParkingLot*> AllLots(const Data::GridData& grid);
};

}  // namespace GamePlay::Components
