/*
 * Answers position questions about the board grid, which is nested as groups, lines and lots.
 * LotAt does the bounds checks, so AdjacentLots can ask for coordinates beyond an edge and simply
 * gets null back. Nothing here changes the grid.
 */
#include "puzzle/board/GridUtils.h"

#include "host/core/Node.h"
#include "puzzle/board/ParkingLot.h"

namespace GamePlay::Components {

ParkingLot* GridUtils::LotAt(const Data::GridData& grid, int group, int line, int index) {
    // Negative values are refused before the cast to size_t, which would turn them into huge
    // indices.
    if (group < 0 || group >= static_cast<int>(grid.gridGroups.size()))
        return nullptr;
    const auto& lines = grid.gridGroups[static_cast<size_t>(group)].lines;
    if (line < 0 || line >= static_cast<int>(lines.size()))
        return nullptr;
    const auto& lots = lines[static_cast<size_t>(line)].parkingLots;
    if (index < 0 || index >= static_cast<int>(lots.size()))
        return nullptr;
    return lots[static_cast<size_t>(index)];
}

const Data::GridGroup* GridUtils::GroupOf(const Data::GridData& grid, const Data::LotCoord& c) {
    if (c.group < 0 || c.group >= static_cast<int>(grid.gridGroups.size()))
        return nullptr;
    return &grid.gridGroups[static_cast<size_t>(c.group)];
}

float GridUtils::RoadOffset(const Data::GridGroup& group, int line) {
    const int count = static_cast<int>(group.lines.size());
    if (line == 0 && count == 1 && group.hasUpperRoad)
        return kRoadOffset;
    if (line == 0 && group.hasLowerRoad)
        return -kRoadOffset;
    if (line == count - 1 && group.hasUpperRoad)
        return kRoadOffset;
    return 0;
}

float GridUtils::RoadOffset(const Data::GridData& grid, const Data::LotCoord& coord) {
    const Data::GridGroup* group = GroupOf(grid, coord);
    return group ? RoadOffset(*group, coord.line) : 0.0f;
}

std::vector<ParkingLot*> GridUtils::AdjacentLots(const Data::GridData& grid,
                                                 const ParkingLot& lot) {
    const Data::LotCoord& c = lot.Coord();
    std::vector<ParkingLot*> found;
    for (ParkingLot* side :
         {LotAt(grid, c.group, c.line, c.index + 1), LotAt(grid, c.group, c.line, c.index - 1)}) {
        if (side && side->Node().ActiveInHierarchy())
            found.push_back(side);
    }
    // Unlike the side lots, these are returned even when inactive, so a caller that cares has to
    // check.
    for (ParkingLot* across :
         {LotAt(grid, c.group, c.line + 1, c.index), LotAt(grid, c.group, c.line - 1, c.index)}) {
        if (across)
            found.push_back(across);
    }
    return found;
}

// Null entries are skipped, so a lot's place in the result need not match its index in the grid.
std::vector<ParkingLot*> GridUtils::AllLots(const Data::GridData& grid) {
    std::vector<ParkingLot*> lots;
    for (const auto& group : grid.gridGroups) {
        for (const auto& line : group.lines) {
            for (ParkingLot* lot : line.parkingLots) {
                if (lot)
                    lots.push_back(lot);
            }
        }
    }
    return lots;
}

}  // namespace GamePlay::Components
