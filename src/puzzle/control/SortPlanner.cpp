/*
 * Works out which passengers could move into a target lot's vehicle and returns the idea as
 * SortData, leaving seats and lots untouched. SortPartners narrows the shuffled adjacent lots to
 * those that can trade, and ColourPlan looks among the lots it is given for passengers matching
 * one seat, such as those LeadSeats returns. EmptyVehiclePlan covers a target with no colour to
 * match by picking a colour from a mixed donor instead. Choose then reduces a list of plans to
 * one. No state is kept between calls, but the shuffles mean equal boards can give different
 * plans.
 */
#include "puzzle/control/SortPlanner.h"

#include <algorithm>

#include "puzzle/board/GridUtils.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/board/Seat.h"
#include "puzzle/board/Vehicle.h"
#include "puzzle/data/ColorCounts.h"
#include "puzzle/data/ListUtils.h"
#include "puzzle/data/Seats.h"

namespace GamePlay::Components {

using Data::ColorType;
using Data::SortData;
using Extension::ColorCounts;

namespace {

std::vector<Seat*> SeatsOf(const Vehicle* vehicle, ColorType color) {
    std::vector<Seat*> seats;
    if (!vehicle)
        return seats;
    for (Seat* seat : vehicle->Seats()) {
        if (!seat->IsEmpty() && seat->PassengerColor() == color)
            seats.push_back(seat);
    }
    return seats;
}

// A null vehicle counts as 0, so callers can pass a lot's vehicle without checking it first.
int CountOf(const Vehicle* vehicle, ColorType color) {
    if (!vehicle)
        return 0;
    int count = 0;
    for (const Seat* seat : vehicle->Seats()) {
        if (seat && !seat->IsEmpty() && seat->PassengerColor() == color)
            ++count;
    }
    return count;
}

// Three or more of one colour other than `except`.
bool HoldsThreeOfAnother(const Vehicle* vehicle, ColorType except) {
    if (!vehicle)
        return false;
    for (const Seat* seat : vehicle->Seats()) {
        if (seat && !seat->IsEmpty() && seat->PassengerColor() != except &&
            CountOf(vehicle, seat->PassengerColor()) >= 3)
            return true;
    }
    return false;
}

}  // namespace

std::vector<ParkingLot*> SortPlanner::Neighbours(const Data::GridData& grid,
                                                 const ParkingLot& lot) {
    std::vector<ParkingLot*> neighbours = GridUtils::AdjacentLots(grid, lot);
    // ColourPlan takes seats in list order and stops once it has enough, so this order decides
    // which of several equal neighbours gives up its passengers.
    Extension::ListUtils::Shuffle(neighbours);
    return neighbours;
}

std::vector<ParkingLot*> SortPlanner::Partners(const std::vector<ParkingLot*>& neighbours) {
    std::vector<ParkingLot*> partners;
    for (ParkingLot* lot : neighbours) {
        Vehicle* vehicle = lot->GetVehicle();
        if (!lot->isBlocked && vehicle && !vehicle->isComplete)
            partners.push_back(lot);
    }
    return partners;
}

std::vector<ParkingLot*> SortPlanner::SortPartners(const Data::GridData& grid,
                                                   const ParkingLot& lot) {
    return Partners(Neighbours(grid, lot));
}

std::vector<Seat*> SortPlanner::LeadSeats(const Vehicle& vehicle) {
    const ColorCounts counts = vehicle.CountColors();
    std::vector<ColorCounts::Entry> colors(counts.begin(), counts.end());
    // The sort must be stable: colours with equal counts keep the order in which they were
    // entered. RED 1, BLUE 2, GREEN 1 becomes BLUE, RED, GREEN.
    std::stable_sort(colors.begin(), colors.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<Seat*> leads;
    leads.reserve(colors.size());
    for (const auto& [color, count] : colors) {
        (void)count;
        for (Seat* seat : vehicle.Seats()) {
            if (!seat->IsEmpty() && seat->PassengerColor() == color) {
                leads.push_back(seat);
                break;
            }
        }
    }
    return leads;
}

std::optional<SortData> SortPlanner::ColourPlan(const Data::GridData& grid, ParkingLot& target,
                                                const Seat& seat,
                                                const std::vector<ParkingLot*>& neighbours) {
    const Vehicle* vehicle = target.GetVehicle();
    const ColorType color = seat.PassengerColor();
    if (!vehicle || color == ColorType::NONE)
        return std::nullopt;
    SortData plan;
    plan.targetLot = &target;
    plan.color = color;
    // A target already holding two of the colour needs two more. With all four aboard this is 0,
    // no seat is collected below, and the result is nullopt.
    plan.needed = Data::kSeatsPerVehicle - CountOf(vehicle, color);

    for (ParkingLot* neighbour : neighbours) {
        const Vehicle* other = neighbour->GetVehicle();
        // A neighbour without a vehicle gives 0 and is skipped, which is what keeps `other`
        // non-null in the seat loop.
        const int holding = CountOf(other, color);
        // A neighbour that already has all four keeps them.
        if (holding == 0 || holding >= Data::kSeatsPerVehicle)
            continue;
        for (Seat* s : other->Seats()) {
            if (static_cast<int>(plan.sourceSeats.size()) >= plan.needed)
                break;
            if (!s->IsEmpty() && s->PassengerColor() == color) {
                // Both lists grow together so that index i names a seat and the lot it belongs to;
                // a lot giving two seats appears twice.
                plan.sourceSeats.push_back(s);
                plan.sourceLots.push_back(neighbour);
            }
        }
    }
    if (plan.sourceSeats.empty())
        return std::nullopt;
    if (plan.Fills())
        return plan;

    // Not enough here: maybe a donor could gather the colour itself.
    ParkingLot* remembered = nullptr;
    int rememberedB = 0;
    for (ParkingLot* donor : plan.sourceLots) {
        const std::vector<ParkingLot*> donorPartners = SortPartners(grid, *donor);
        if (donorPartners.empty())
            continue;
        int holding = 0;
        for (ParkingLot* p : donorPartners)
            holding += CountOf(p->GetVehicle(), color) > 0 ? 1 : 0;
        // Estimates how many the donor would still lack if each partner holding the colour gave it
        // one passenger. A donor with two, next to two such partners, gets 4 - 2 - 2 = 0 and could
        // complete the colour itself. The target counts as a partner too when it is adjacent and
        // able to trade.
        const int b = Data::kSeatsPerVehicle - CountOf(donor->GetVehicle(), color) - holding;
        if (b <= 0) {
            plan.betterLot = donor;
            return plan;
        }
        // Keeps the donor with the smallest shortfall, and only if it beats the target's own. The
        // strict comparison leaves the earlier donor in place on a tie.
        if (b < plan.needed && (!remembered || b < rememberedB)) {
            remembered = donor;
            rememberedB = b;
        }
    }
    // A target without three of another colour accepts the partial plan as it is, and the
    // remembered donor goes unused. With three of another colour aboard, the plan survives only by
    // pointing to a remembered donor that is not in the same position.
    if (!HoldsThreeOfAnother(vehicle, color))
        return plan;
    if (!remembered || HoldsThreeOfAnother(remembered->GetVehicle(), color))
        return std::nullopt;
    plan.betterLot = remembered;
    return plan;
}

std::optional<SortData> SortPlanner::EmptyVehiclePlan(ParkingLot& target,
                                                      std::vector<ParkingLot*> partners) {
    std::vector<ParkingLot*> mixed;
    for (ParkingLot* lot : partners) {
        // Vehicles of a single colour are left out, so a donor always keeps at least one other
        // colour after giving one up.
        if (lot->GetVehicle() && lot->GetVehicle()->CountColors().Size() > 1)
            mixed.push_back(lot);
    }
    Extension::ListUtils::Shuffle(mixed);
    if (mixed.empty())
        return std::nullopt;
    ParkingLot* donor = mixed.front();
    ColorType color = ColorCounts::LeastFrequent(donor->GetVehicle()->CountColors());
    // The first mixed lot is the fallback. A later one whose rarest colour has a single passenger
    // replaces it, and the search stops there.
    for (size_t i = 1; i < mixed.size(); ++i) {
        const ColorCounts counts = mixed[i]->GetVehicle()->CountColors();
        const ColorType least = ColorCounts::LeastFrequent(counts);
        if (counts.Get(least) == 1) {
            donor = mixed[i];
            color = least;
            break;
        }
    }
    SortData plan;
    plan.targetLot = &target;
    plan.color = color;
    // Takes every passenger of the colour, so the planned move would clear it from the donor
    // completely.
    for (Seat* s : SeatsOf(donor->GetVehicle(), color)) {
        plan.sourceSeats.push_back(s);
        plan.sourceLots.push_back(donor);
    }
    plan.needed = Data::kSeatsPerVehicle - static_cast<int>(plan.sourceSeats.size());
    return plan;
}

std::optional<SortData> SortPlanner::Choose(const std::vector<SortData>& plans) {
    const SortData* choice = nullptr;
    for (const SortData& plan : plans) {
        // A plan that completes the colour with no other lot to sort first wins at once, whatever
        // follows it.
        if (plan.Fills() && !plan.betterLot)
            return plan;
        if (!choice) {
            choice = &plan;
        } else if (plan.betterLot && !choice->betterLot) {
            // A plan naming a better lot replaces a choice without one, even at a lower final
            // count. Otherwise only a strictly higher final count replaces the choice: one aboard
            // plus two sources gives 4 - 3 + 2 = 3, which beats 2 but not an earlier 3.
            choice = &plan;
        } else if (plan.FinalCount() > choice->FinalCount()) {
            choice = &plan;
        }
    }
    if (!choice)
        return std::nullopt;
    return *choice;
}

}  // namespace GamePlay::Components
