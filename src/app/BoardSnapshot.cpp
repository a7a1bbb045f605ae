/*
 * Copies a live board into plain model data. Lots are numbered by their position in
 * GridUtils::AllLots, and the layout's rows, its garages, the state and LotOf all share that
 * numbering. Take builds the layout first and then calls ReadState, which needs the layout's
 * garage lists to work out how far each queue has got.
 */
#include "app/BoardSnapshot.h"

#include <algorithm>
#include <map>

#include "host/core/Node.h"
#include "puzzle/board/GarageController.h"
#include "puzzle/board/GridUtils.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/board/Vehicle.h"
#include "puzzle/control/SortController.h"
#include "puzzle/data/Random.h"

namespace app {

using GamePlay::Components::GridUtils;
using GamePlay::Components::ParkingLot;
using GamePlay::Components::SortController;
using GamePlay::Components::Vehicle;
namespace Model = GamePlay::Model;

namespace {

Model::Seats SeatsOf(const Vehicle* vehicle) {
    Model::Seats seats{};
    if (!vehicle)
        return seats;
    const auto colours = vehicle->SeatColors();
    // Stops at the shorter of the two; seats beyond the vehicle's colours keep their initial
    // value.
    for (size_t i = 0; i < colours.size() && i < seats.size(); ++i)
        seats[i] = static_cast<uint8_t>(colours[i]);
    return seats;
}

}  // namespace

ParkingLot* BoardSnapshot::LotOf(const SortController& board, int id) {
    const auto lots = GridUtils::AllLots(board.Grid());
    // The -1 that Take writes for an empty cell gives null, as does an id past the end.
    return id >= 0 && static_cast<size_t>(id) < lots.size() ? lots[static_cast<size_t>(id)]
                                                            : nullptr;
}

Model::BoardState ReadState(const SortController& board, const Model::BoardLayout& layout) {
    Model::BoardState state;
    for (const ParkingLot* lot : GridUtils::AllLots(board.Grid())) {
        Model::LotState s;
        if (const Vehicle* vehicle = lot->GetVehicle()) {
            s.hasVehicle = true;
            s.seats = SeatsOf(vehicle);
            s.complete = vehicle->isComplete;
        }
        // Vacant lots are pushed too, so an index into state.lots stays the lot's id.
        state.lots.push_back(s);
    }
    for (size_t g = 0; g < board.Garages().size() && g < layout.garages.size(); ++g) {
        const auto* garage = board.Garages()[g];
        const size_t left = garage ? garage->Queue().size() : 0;
        // Counts the vehicles that have left the queue: 5 in the layout and 2 still waiting give
        // 3. The min keeps a queue longer than the layout's list at 0 instead of wrapping.
        state.garageNext.push_back(static_cast<uint8_t>(
            layout.garages[g].vehicles.size() - std::min(left, layout.garages[g].vehicles.size())));
    }
    return state;
}

BoardSnapshot BoardSnapshot::Take(const SortController& board) {
    BoardSnapshot snap;
    // A copy, so drawing from the snapshot does not advance the game's own stream.
    snap.stream = GamePlay::Random::Shared().Engine();
    const auto lots = GridUtils::AllLots(board.Grid());
    std::map<const ParkingLot*, int> ids;
    for (const ParkingLot* lot : lots) {
        Model::BoardLayout::Lot l;
        const auto p = lot->Node().Position();
        l.x = p.x;
        l.y = p.y;
        l.z = p.z;
        // Invisible lots are the blocked ones that were switched off.
        l.invisible = !lot->Node().ActiveInHierarchy();
        l.obstacle = lot->isObstacle;
        ids[lot] = static_cast<int>(snap.layout.lots.size());
        snap.layout.lots.push_back(l);
    }
    for (const auto& group : board.Grid().gridGroups) {
        Model::BoardLayout::Group g;
        g.lowerRoad = group.hasLowerRoad;
        g.upperRoad = group.hasUpperRoad;
        for (const auto& line : group.lines) {
            std::vector<int> row;
            // Empty cells become -1 to keep the columns in place. The ids must be filled before
            // this, as operator[] would give an unknown lot 0.
            for (const ParkingLot* lot : line.parkingLots)
                row.push_back(lot ? ids[lot] : -1);
            g.lines.push_back(std::move(row));
        }
        snap.layout.groups.push_back(std::move(g));
    }
    for (const auto* garage : board.Garages()) {
        Model::BoardLayout::Garage g;
        if (garage && garage->NeighborParkingLot())
            g.lot = ids[garage->NeighborParkingLot()];
        if (garage) {
            for (const Vehicle* vehicle : garage->Queue())
                g.vehicles.push_back(SeatsOf(vehicle));
        }
        // A null garage still gets an empty entry, so indices match board.Garages() in ReadState.
        snap.layout.garages.push_back(std::move(g));
    }
    snap.error = snap.layout.Finish();
    snap.state = ReadState(board, snap.layout);
    return snap;
}

}  // namespace app
