#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "puzzle/data/ColorType.h"

namespace GamePlay::Components::VehicleExit {

// Which way a complete vehicle leaves the board, decided from plain facts
// about its lot; Vehicle::TryLeave only drives what this picks.

// Out of the lot straight onto a road, or first along a path to a lot of a
// road line (a detour), or not at all (boxed in).
enum class Route { OwnRoad, UpperRoad, LowerRoad, Detour, None };

struct Column {
    float roadOffset = 0;  // of the vehicle's own line (0: an inner line)
    bool upperRoad = false;
    bool lowerRoad = false;
    bool clearAbove = false;  // every lot above in the column is free
    bool clearBelow = false;  // every lot below in the column is free
    int line = 0;
    int lineCount = 1;
    bool anyDetour = false;  // a free lot of a road line can be reached
};

Route ChooseRoute(const Column& column);

// The detour with the fewest waypoints (the first on a tie); sizes of 0 are
// lots that cannot be reached. Nothing when none can.
std::optional<size_t> ShortestDetour(const std::vector<size_t>& waypointCounts);

// Lots right of the line's middle leave to +x, the others to -x.
bool ExitsRight(int index, int lotsInLine);
// The turn onto the road, toward the side it leaves by.
float ExitTurn(bool rightExit, float roadOffset);

// Only a vehicle that leaves with every seat taken by one colour shows the
// roof, plays the leaving sound and earns the reward; the empty vehicles a
// cleared board sends off just drive away.
bool LeavesFull(const std::vector<Data::ColorType>& seatColors);

}  // namespace GamePlay::Components::VehicleExit
