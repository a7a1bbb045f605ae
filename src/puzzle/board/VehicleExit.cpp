/*
 * Decides how a complete vehicle leaves the board, from plain values alone: no function here
 * touches the scene or keeps state.
 */
#include "puzzle/board/VehicleExit.h"

#include <algorithm>

namespace GamePlay::Components::VehicleExit {

Route ChooseRoute(const Column& c) {
    if (c.roadOffset != 0)
        return Route::OwnRoad;
    const bool up = c.upperRoad && c.clearAbove;
    const bool down = c.lowerRoad && c.clearBelow;
    if (up || down) {
        // The nearer road when both are open; else the open one.
        const int half = (c.lineCount - 1) / 2;
        const bool upper = up && (c.line >= half || !down);
        return upper ? Route::UpperRoad : Route::LowerRoad;
    }
    return c.anyDetour ? Route::Detour : Route::None;
}

std::optional<size_t> ShortestDetour(const std::vector<size_t>& waypointCounts) {
    std::optional<size_t> best;
    for (size_t i = 0; i < waypointCounts.size(); ++i) {
        if (waypointCounts[i] == 0)
            continue;
        if (!best || waypointCounts[i] < waypointCounts[*best])
            best = i;
    }
    return best;
}

bool ExitsRight(int index, int lotsInLine) {
    // Of five lots only 3 and 4 go right; the middle one, 2, goes left.
    return index > (lotsInLine - 1) / 2;
}

float ExitTurn(bool rightExit, float roadOffset) {
    return (rightExit && roadOffset > 0) || (!rightExit && roadOffset <= 0) ? 90.0f : -90.0f;
}

bool LeavesFull(const std::vector<Data::ColorType>& seatColors) {
    if (seatColors.empty())
        return false;
    const Data::ColorType first = seatColors.front();
    // Without the NONE test a row of empty seats would count as one colour.
    return first != Data::ColorType::NONE &&
           std::all_of(seatColors.begin(), seatColors.end(),
                       [first](Data::ColorType c) { return c == first; });
}

}  // namespace GamePlay::Components::VehicleExit
