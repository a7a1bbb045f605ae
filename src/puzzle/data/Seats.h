#pragma once

namespace GamePlay::Data {

// Every vehicle has this many seats; a colour unit of the level data is one
// vehicle's worth of passengers, and a vehicle full of one colour leaves.
inline constexpr int kSeatsPerVehicle = 4;

}  // namespace GamePlay::Data
