#pragma once

#include <vector>

namespace GamePlay::Components {
class ParkingLot;
}

namespace GamePlay::Data {

// One row of lots. Virtual lines are the road rows path finding inserts.
struct GridLine {
    std::vector<Components::ParkingLot*> parkingLots;
    bool isVirtual = false;
};

// A block of lines between roads; line 0 is the one next to the lower road.
struct GridGroup {
    std::vector<GridLine> lines;
    bool hasUpperRoad = false;
    bool hasLowerRoad = true;
};

// The board as the scene lays it out.
struct GridData {
    std::vector<GridGroup> gridGroups;
};

}  // namespace GamePlay::Data
