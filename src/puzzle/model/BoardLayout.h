#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GamePlay::Model {

inline constexpr int kSeats = 4;
// A vehicle's passengers by seat, front first; 0 is an empty seat, other
// values are the game's colour numbers.
using Seats = std::array<uint8_t, kSeats>;

// What never changes on a board: the lots with their places and flags, the
// roads and the garages with the vehicles they hold. Built once per board
// (from the game's filled board or by hand in tests) and shared by every
// state of it.
struct BoardLayout {
    struct Lot {
        int group = 0, line = 0, index = 0;
        float x = 0, y = 0, z = 0;  // world position: move times come from distances
        bool invisible = false;
        bool obstacle = false;
    };
    struct Group {
        bool lowerRoad = true;
        bool upperRoad = false;
        std::vector<std::vector<int>> lines;  // lot ids, line 0 next to the lower road
    };
    struct Garage {
        int lot = -1;                 // the lot it serves
        std::vector<Seats> vehicles;  // front first
    };

    std::vector<Lot> lots;
    std::vector<Group> groups;
    std::vector<Garage> garages;

    // Filled in by Finish().
    std::vector<std::vector<int>> adjacent;  // right, left (visible only), above, below
    std::vector<int> garageOfLot;            // garage serving the lot, or -1
    std::vector<int> rowOfLot;               // row in the path finder's matrix
    std::vector<std::vector<int>> matrix;    // row → lot id per column, -1 for a road
    int columns = 0;

    int LotAt(int group, int line, int index) const;
    // The road offset of a lot's line, as the vehicle drives it (0: inner line).
    float RoadOffset(int lot) const;
    // Derives the tables above; empty when the layout is sound, else what is wrong.
    std::string Finish();
};

// A board laid out from rows drawn as they look on screen: one string per
// line, the top line first, groups separated by "|" (top group first). One
// character per lot: a digit 1-9 is a vehicle of those colours given by
// `vehicles` (index = digit - 1), '.' an empty lot, '#' an obstacle, 'x' an
// invisible lot. Lots stand 1.5 apart along a line and 2.6 between lines.
// For hand-made boards in tests and tools.
struct DrawnBoard {
    std::vector<std::string> rows;
    std::vector<Seats> vehicles;
    bool lowerRoad = true;
    bool upperRoad = false;
    // (group, line, index) of the served lot and the queue, per garage.
    struct Garage {
        int group = 0, line = 0, index = 0;
        std::vector<Seats> vehicles;
    };
    std::vector<Garage> garages;
};

}  // namespace GamePlay::Model
