/*
 * Stocks a level's garages and lots with vehicles, then hands out passenger colours by random
 * trial. Fill repeats the sequence of placing vehicles and labelling seats; a dead end is not
 * undone but answered with a fresh placement and a fresh colour table. The labels on the seats are
 * the shared state: AllowedSeat reads them to judge the next one. When the attempts run out, a
 * looser pass gives up the neighbour rule and trims colours to whole vehicles. Passengers are
 * spawned last, once the labels are final.
 */
#include "puzzle/control/FillController.h"

#include <algorithm>

#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "puzzle/board/GarageController.h"
#include "puzzle/board/GridUtils.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/board/Seat.h"
#include "puzzle/board/Vehicle.h"
#include "puzzle/data/ColorUtils.h"
#include "puzzle/data/ListUtils.h"
#include "puzzle/data/Seats.h"

namespace GamePlay::Components {

using Data::ColorType;
using Extension::ColorCounts;
using Extension::ListUtils;

namespace {

// Drops a colour's entry once its count reaches zero. The labelling loops run until the table is
// empty and draw from its entries, so a spent colour left behind would still be drawn.
void TakeOne(ColorCounts& table, ColorType color) {
    table.Add(color, -1);
    if (table.Get(color) <= 0)
        table.Remove(color);
}

void ClearLabels(Vehicle* vehicle) {
    for (Seat* seat : vehicle->Seats())
        seat->colorLabel = ColorType::NONE;
}

std::function<bool()>& StopCheck() {
    static std::function<bool()> check;
    return check;
}

// Calling an empty std::function throws, so the check is tested first; with none set the answer is
// false.
bool StopRequested() {
    return StopCheck() && StopCheck()();
}

}  // namespace

FillController::FillController() : random_(Random::SeedFor(RandomStream::FillController)) {}

void FillController::SetStopCheck(std::function<bool()> check) {
    StopCheck() = std::move(check);
}

void FillController::ReadFields(host::FieldReader& reader) {
    reader.Read("vehiclePrefab", vehiclePrefab);
    reader.Read("passengerPrefab", passengerPrefab);
}

// The two opening checks return before any vehicle is made or moved, while later failures can
// leave vehicles and labels in place.
bool FillController::Fill(const std::vector<Data::GridGroup>& groups, int vehicleCount,
                          int colorVariety, int matchingPassengerCount,
                          const std::vector<GarageController*>& garages,
                          std::string_view levelName) {
    lastAttempts_ = 0;
    lastFellBack_ = false;
    lastError_.clear();
    const std::string_view level = levelName.empty() ? std::string_view("the level") : levelName;
    if (vehicleCount < matchingPassengerCount) {
        lastError_ = "Vehicle count should be at least 4 times the matching passenger count";
        host::log::Error("{}; {} is not played", lastError_, level);
        return false;
    }
    if (!vehiclePrefab) {
        lastError_ = "the FillController on '" + Node().Name() + "' has no vehicle template";
        host::log::Error("Filling {}: {}; the board is not filled", level, lastError_);
        return false;
    }
    const Data::GridData grid{groups};
    // Board vehicles are made once and moved to the lots of each attempt:
    // a hard level may take thousands of attempts, and vehicles destroyed at
    // the end of the frame would pile up until then.
    std::vector<Vehicle*> boardVehicles;
    // Declared outside the loop because the best-effort pass reuses the holders of the last failed
    // attempt.
    std::vector<Holder> holders;
    Adjacency adjacency;
    // Filled before any Holder is made: holders keep pointers to these lists, so the entries must
    // stay for as long as holders are in use.
    for (ParkingLot* lot : GridUtils::AllLots(grid))
        adjacency.try_emplace(lot, GridUtils::AdjacentLots(grid, *lot));
    bool labelled = false;
    while (!labelled && lastAttempts_ < kMaxAttempts) {
        ++lastAttempts_;
        if (!PlaceVehicles(grid, vehicleCount, garages, boardVehicles)) {
            // PlaceVehicles returns the same false for a stop and for a failed template, so the
            // stop check is asked again to tell them apart.
            lastError_ =
                StopRequested() ? "the game is stopping" : "the vehicle template cannot be built";
            host::log::Error("Filling {}: {}; the board is not played", level, lastError_);
            return false;
        }
        holders = Holders(grid, garages, adjacency);
        labelled = Label(holders, ColourTable(colorVariety, matchingPassengerCount));
        if (!labelled && StopRequested()) {
            lastError_ = "the game is stopping";
            host::log::Warning("Filling {} stopped after {} attempts: {}", level, lastAttempts_,
                               lastError_);
            return false;
        }
    }
    if (!labelled) {
        // The level data admits no assignment (too few passengers for the
        // vehicles, or colours that cannot stay apart). Give a board that
        // still plays rather than spin: no neighbour rule, and still no
        // vehicle that starts complete.
        lastFellBack_ = true;
        host::log::Error(
            "Filling {} found no colour assignment in {} attempts; filled best-effort without "
            "the neighbour rule",
            level, kMaxAttempts);
        // The last failed attempt left its labels behind; they would take up seats and count
        // towards colours in the new pass.
        for (const Holder& holder : holders)
            ClearLabels(holder.vehicle);
        if (!LabelBestEffort(holders, ColourTable(colorVariety, matchingPassengerCount), level)) {
            for (const Holder& holder : holders)
                ClearLabels(holder.vehicle);
            lastError_ = "no colour assignment leaves a board that can be cleared";
            host::log::Error("Filling {}: {}; the board is not played", level, lastError_);
            return false;
        }
    }

    for (const Holder& holder : holders) {
        // Spawning waits until here so that failed attempts have no passengers to remove. Sorting
        // comes after all of the vehicle's seats have been through SpawnPassenger.
        for (Seat* seat : holder.vehicle->Seats())
            seat->SpawnPassenger(passengerPrefab);
        holder.vehicle->SortByType(true).Forget();
    }
    return true;
}

// Returns null both for a template that throws and for one without a Vehicle. In the second case
// the node already exists under the parent, so it is destroyed rather than left in the scene.
Vehicle* FillController::MakeVehicle(host::Node* parent) {
    host::Node* node = nullptr;
    try {
        node = Runtime().Templates().Instantiate(vehiclePrefab, parent);
    } catch (const host::TemplateError& e) {
        host::log::Error("Vehicle template cannot be built: {}", e.what());
        return nullptr;
    }
    node->SetLocalPosition({0, 0, 0});
    auto* vehicle = node->GetComponent<Vehicle>();
    if (!vehicle) {
        host::log::Error("Vehicle template {} has no Vehicle component", vehiclePrefab->name);
        node->Destroy();
    }
    return vehicle;
}

// Stocks the garages first, since their count decides how many vehicles the board gets, then
// empties the lots and refills them from the pool.
bool FillController::PlaceVehicles(const Data::GridData& grid, int vehicleCount,
                                   const std::vector<GarageController*>& garages,
                                   std::vector<Vehicle*>& boardPool) {
    int garageVehicles = 0;
    for (GarageController* garage : garages) {
        if (!garage)
            continue;
        if (!garage->IsEmpty()) {
            garage->GetVehicles();
        } else {
            for (int i = 0; i < garage->vehicleNeed; ++i) {
                if (StopRequested())
                    return false;
                Vehicle* vehicle = MakeVehicle(&garage->Node());
                if (!vehicle)
                    return false;
                garage->AddVehicle(vehicle);
            }
        }
        garageVehicles += static_cast<int>(garage->Count());
    }

    std::vector<ParkingLot*> playable;
    for (ParkingLot* lot : GridUtils::AllLots(grid)) {
        if (!lot->isBlocked && !lot->isEmptyAtStart)
            playable.push_back(lot);
    }
    ListUtils::Shuffle(playable);

    // Garage neighbours are added because such a lot may be blocked or marked empty at start, and
    // so be missing from playable, yet still gets a vehicle below.
    std::vector<ParkingLot*> cleared = playable;
    for (GarageController* garage : garages) {
        ParkingLot* neighbour = garage ? garage->NeighborParkingLot() : nullptr;
        if (neighbour && std::find(cleared.begin(), cleared.end(), neighbour) == cleared.end())
            cleared.push_back(neighbour);
    }
    for (ParkingLot* lot : cleared) {
        Vehicle* old = lot->GetVehicle();
        // A pooled vehicle is only detached, for reuse below; another one is destroyed. These lots
        // are all emptied before any is filled, otherwise a late clear could remove a vehicle just
        // placed.
        if (old && std::find(boardPool.begin(), boardPool.end(), old) == boardPool.end())
            old->DestroyVehicle();
        lot->ClearVehicle();
    }

    size_t used = 0;
    // Takes the next pooled vehicle and makes a new one when the pool runs out. Labels from the
    // previous attempt are wiped here, as AllowedSeat would take them for current ones.
    auto place = [&](ParkingLot* lot) {
        Vehicle* vehicle = nullptr;
        if (used < boardPool.size()) {
            vehicle = boardPool[used];
        } else {
            vehicle = MakeVehicle(&lot->Node());
            if (!vehicle)
                return false;
            boardPool.push_back(vehicle);
        }
        ++used;
        ClearLabels(vehicle);
        lot->PlaceVehicle(vehicle, false);
        vehicle->Node().SetLocalPosition({0, 0, 0});
        return true;
    };

    int placed = 0;
    for (GarageController* garage : garages) {
        ParkingLot* neighbour = garage ? garage->NeighborParkingLot() : nullptr;
        if (!neighbour)
            continue;
        // Removed from playable so the loop below cannot put a second vehicle on it.
        std::erase(playable, neighbour);
        if (!place(neighbour))
            return false;
        ++placed;
    }
    // Twelve vehicles with five in garages give a target of 7; two garage neighbours already
    // filled leave five for the shuffled lots. Garage neighbours are filled even when the target
    // is smaller, and with too few lots the board gets fewer vehicles.
    const int boardTarget = vehicleCount - garageVehicles;
    for (ParkingLot* lot : playable) {
        if (placed >= boardTarget)
            break;
        if (!place(lot))
            return false;
        ++placed;
    }
    // A destroyed vehicle left in the pool would be placed again by the next attempt, so the pool
    // shrinks to those in use.
    for (size_t i = used; i < boardPool.size(); ++i)
        boardPool[i]->DestroyVehicle();
    boardPool.resize(used);
    return true;
}

// Counts in units of one vehicle's passengers and multiplies by the seats at the end, so every
// colour's total fills whole vehicles. A variety of 3 with 5 units gives three colours one unit
// each, then draws a colour for each of the other two.
ColorCounts FillController::ColourTable(int colorVariety, int matchingPassengerCount) {
    ColorCounts table;
    const std::vector<ColorType> colors = Extension::ColorUtils::AllColors();
    const int variety = std::clamp(colorVariety, 0, static_cast<int>(colors.size()));
    for (int i = 0; i < variety; ++i)
        table.Set(colors[static_cast<size_t>(i)], 1);
    for (int unit = variety; unit < matchingPassengerCount; ++unit) {
        // Values 1 .. size - 1, so the last colour of the table gets no extra unit.
        const int upper = std::max(2, static_cast<int>(table.Size()));
        table.Add(static_cast<ColorType>(random_.Range(1, upper)));
    }
    ColorCounts passengers;
    for (const auto& [color, units] : table)
        passengers.Set(color, units * Data::kSeatsPerVehicle);
    return passengers;
}

std::vector<FillController::Holder> FillController::Holders(
    const Data::GridData& grid, const std::vector<GarageController*>& garages,
    const Adjacency& adjacency) {
    std::vector<Holder> holders;
    for (ParkingLot* lot : GridUtils::AllLots(grid)) {
        if (Vehicle* vehicle = lot->GetVehicle())
            holders.push_back({lot, vehicle, &adjacency.at(lot)});
    }
    for (GarageController* garage : garages) {
        if (!garage)
            continue;
        for (Vehicle* vehicle : garage->Queue())
            holders.push_back({nullptr, vehicle, nullptr});
    }
    // Mixes board and garage vehicles, so neither group gets first pick of the colours in the
    // labelling passes.
    ListUtils::Shuffle(holders);
    return holders;
}

// Finds the first unlabelled seat if the vehicle may take the colour, else null. It labels
// nothing, so asking again with no change between gives the same seat; the labelling passes rely
// on this when they use the seat without a null test after ColorsWithSeat.
Seat* FillController::AllowedSeat(const Holder& holder, ColorType color, bool neighbourRule) const {
    Seat* candidate = nullptr;
    int unlabelled = 0;
    // On a four-seat vehicle, red, red, red, none refuses red for the last seat but may take blue;
    // red, red, none, none may still take red.
    bool othersAllThisColour = true;
    for (Seat* seat : holder.vehicle->Seats()) {
        if (seat->colorLabel == ColorType::NONE) {
            ++unlabelled;
            if (!candidate)
                candidate = seat;
        } else if (seat->colorLabel != color) {
            othersAllThisColour = false;
        }
    }
    if (!candidate)
        return nullptr;
    // No vehicle may start complete.
    if (unlabelled == 1 && othersAllThisColour)
        return nullptr;
    // Garage vehicles have no lot, so neither test below applies to them. The blocked test holds
    // in the best-effort pass too.
    if (holder.lot) {
        if (holder.lot->isBlocked)
            return nullptr;
        if (neighbourRule) {
            for (ParkingLot* neighbour : *holder.neighbours) {
                Vehicle* other = neighbour->GetVehicle();
                if (!other)
                    continue;
                for (Seat* seat : other->Seats()) {
                    if (seat->colorLabel == color)
                        return nullptr;
                }
            }
        }
    }
    return candidate;
}

void FillController::ColorsWithSeat(const Holder& holder, const ColorCounts& table,
                                    bool neighbourRule, std::vector<ColorType>& colors) const {
    colors.clear();
    for (const auto& [color, count] : table) {
        (void)count;
        if (AllowedSeat(holder, color, neighbourRule))
            colors.push_back(color);
    }
}

Seat* FillController::FirstAllowedSeat(const std::vector<Holder>& holders, ColorType color,
                                       bool neighbourRule) const {
    for (const Holder& holder : holders) {
        if (Seat* seat = AllowedSeat(holder, color, neighbourRule))
            return seat;
    }
    return nullptr;
}

// The table comes by value, so an attempt can use it up freely. Two passengers for three vehicles
// fail at the third, where the table has no colour left to offer.
bool FillController::Label(std::vector<Holder>& holders, ColorCounts table) {
    // One passenger for every holder first.
    std::vector<ColorType> options;
    for (const Holder& holder : holders) {
        ColorsWithSeat(holder, table, true, options);
        if (options.empty())
            return false;
        const ColorType color =
            options[static_cast<size_t>(random_.Range(0, static_cast<int>(options.size())))];
        AllowedSeat(holder, color, true)->colorLabel = color;
        TakeOne(table, color);
    }
    while (!table.Empty()) {
        const ColorType color =
            table[static_cast<size_t>(random_.Range(0, static_cast<int>(table.Size())))].first;
        ListUtils::Shuffle(holders);
        Seat* seat = FirstAllowedSeat(holders, color, true);
        // Giving up at once loses nothing: during an attempt seats only fill and neighbours only
        // gain colours, so a colour without a seat now cannot get one later.
        if (!seat)
            return false;
        seat->colorLabel = color;
        TakeOne(table, color);
    }
    return true;
}

bool FillController::LabelBestEffort(std::vector<Holder>& holders, ColorCounts table,
                                     std::string_view levelName) {
    // Kept whole because table is used up below, and the shortfall is measured against the amounts
    // asked for.
    const ColorCounts wanted = table;
    std::vector<ColorType> options;
    for (const Holder& holder : holders) {
        ColorsWithSeat(holder, table, false, options);
        if (options.empty())
            continue;
        const ColorType color =
            options[static_cast<size_t>(random_.Range(0, static_cast<int>(options.size())))];
        AllowedSeat(holder, color, false)->colorLabel = color;
        TakeOne(table, color);
    }
    // Every pass labels a seat or drops a colour, so this ends.
    while (!table.Empty()) {
        const ColorType color =
            table[static_cast<size_t>(random_.Range(0, static_cast<int>(table.Size())))].first;
        ListUtils::Shuffle(holders);
        Seat* seat = FirstAllowedSeat(holders, color, false);
        if (!seat) {
            table.Remove(color);
            continue;
        }
        seat->colorLabel = color;
        TakeOne(table, color);
    }

    // Only whole vehicles' worth of a colour can ever leave: a colour that
    // did not fit completely keeps as many full groups as found a seat.
    bool anyLeft = false;
    for (const auto& [color, count] : wanted) {
        const int placed = LabelCount(holders, color);
        // With four seats to a vehicle, 8 wanted and 7 placed keep 4: three labels come off again
        // and four passengers are left out.
        const int kept = placed - placed % Data::kSeatsPerVehicle;
        if (kept < count) {
            host::log::Warning(
                "Filling {}: {} of {} passenger(s) of {} found a seat; {} are left out so the "
                "colour still fills whole vehicles",
                levelName, placed, count, Data::ToString(color), count - kept);
            UnlabelFewest(holders, color, placed - kept);
        }
        anyLeft = anyLeft || kept > 0;
    }
    return anyLeft;
}

int FillController::LabelCount(const std::vector<Holder>& holders, ColorType color) {
    int count = 0;
    for (const Holder& holder : holders) {
        for (Seat* seat : holder.vehicle->Seats())
            count += seat->colorLabel == color ? 1 : 0;
    }
    return count;
}

// Takes off one label per round and counts afresh. With vehicles holding 3, 1 and 2 of the colour
// and two labels to remove, the second drops to 0, then the third to 1. Ties go to the earlier
// holder.
void FillController::UnlabelFewest(const std::vector<Holder>& holders, ColorType color,
                                   int amount) {
    // Stragglers go first: the vehicles holding the fewest of the colour.
    auto countIn = [color](const Vehicle* vehicle) {
        int n = 0;
        for (Seat* seat : vehicle->Seats())
            n += seat->colorLabel == color ? 1 : 0;
        return n;
    };
    while (amount > 0) {
        const Holder* fewest = nullptr;
        int fewestCount = 0;
        for (const Holder& holder : holders) {
            const int n = countIn(holder.vehicle);
            // Vehicles without the colour are skipped, as choosing one would use up a round
            // without removing a label.
            if (n > 0 && (!fewest || n < fewestCount)) {
                fewest = &holder;
                fewestCount = n;
            }
        }
        if (!fewest)
            return;
        const auto& seats = fewest->vehicle->Seats();
        for (auto it = seats.rbegin(); it != seats.rend(); ++it) {
            if ((*it)->colorLabel == color) {
                (*it)->colorLabel = ColorType::NONE;
                break;
            }
        }
        --amount;
    }
}

}  // namespace GamePlay::Components
