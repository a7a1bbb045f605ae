// The sorting half of SortController: the drain that works through the sort
// queue one step at a time under the gate, one sort step, the seat swaps and
// the result check.
#include <algorithm>

#include "host/core/CompletionSignal.h"
#include "host/core/Log.h"
#include "host/core/WhenAll.h"
#include "puzzle/board/GarageController.h"
#include "puzzle/board/GridUtils.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/board/Seat.h"
#include "puzzle/board/Vehicle.h"
#include "puzzle/control/SortController.h"
#include "puzzle/control/SortPlanner.h"
#include "puzzle/data/ColorCounts.h"
#include "puzzle/services/IGamePlayService.h"

namespace GamePlay::Components {

using Core::Services::GamePlay::LevelResult;
using Data::ColorType;
using Data::SortData;

host::Task<void> SortController::SortAffectedParkingLots() {
    host::Weak<SortController> self(this);
    ++drainsRunning_;
    settleOwed_ = true;
    ++drainDepth_;
    while (!sortQueue_.empty()) {
        co_await sortGate_.Lock();
        if (!self.IsLive())
            co_return;
        if (sortQueue_.empty()) {
            sortGate_.Release();
            break;
        }
        ParkingLot* lot = sortQueue_.front();
        sortQueue_.pop_front();
        // The step releases the gate when it is done.
        SortParkingLotAlgorithmNew(lot).Forget();
        if (!self.IsLive())
            co_return;
    }
    --drainDepth_;

    std::vector<host::Task<void>> sorts;
    for (ParkingLot* lot : GridUtils::Lots(gridData_)) {
        Vehicle* vehicle = lot->GetVehicle();
        if (!lot->isBlocked && vehicle) {
            // A vehicle at rest whose seats are in order would end its sort
            // at once, changing nothing: no task for it.
            if (!vehicle->AnySeatAnimating() && !vehicle->SortWouldMovePassengers())
                continue;
            sorts.push_back(vehicle->SortByType(false));
        }
    }
    // Named, not a temporary: g++ 12 destroys co_await temporaries twice.
    host::Task<void> all = host::WhenAll(std::move(sorts));
    co_await all;
    if (!self.IsLive())
        co_return;
    --drainsRunning_;
    RaiseSettledWhenAtRest();
}

void SortController::RaiseSettledWhenAtRest() {
    // Several drains overlap in one move, and a tap may send the next
    // vehicle off before the last one's drain ends: only a board with nothing
    // queued, sorting, hopping or driving (between lots or in from a garage)
    // has settled, and it says so once. A board whose result is reported has
    // nothing more to settle for (its own page is on the way).
    if (!settleOwed_ || !IsIdle() || !gamePlay_)
        return;
    settleOwed_ = false;
    if (!resultReported_)
        gamePlay_->RaiseBoardSettled();
}

host::Task<void> SortController::SortParkingLotAlgorithmNew(ParkingLot* lot) {
    host::Weak<SortController> self(this);
    ++sortsRunning_;
    bool canceled = false;
    try {
        host::Task<void> step = SortStep(lot);
        co_await step;
    } catch (const host::OperationCanceled&) {
        canceled = true;
    } catch (const std::exception& e) {
        host::log::Error("Sorting a lot failed: {}", e.what());
    }
    if (!self.IsLive())
        co_return;
    --sortsRunning_;
    if (!canceled)
        CheckResult();
    sortGate_.Release();
}

host::Task<void> SortController::SortStep(ParkingLot* lot) {
    Vehicle* vehicle = lot ? lot->GetVehicle() : nullptr;
    if (!vehicle || vehicle->isComplete)
        co_return;

    const std::vector<ParkingLot*> neighbours = SortPlanner::Neighbours(gridData_, *lot);
    // Empty neighbours get their turn to take passengers from this one.
    if (vehicle->PassengerCount() > 0) {
        for (ParkingLot* neighbour : neighbours) {
            Vehicle* other = neighbour->GetVehicle();
            if (other && other->PassengerCount() == 0)
                sortQueue_.push_back(neighbour);
        }
    }
    const std::vector<ParkingLot*> partners = SortPlanner::Partners(neighbours);
    if (partners.empty())
        co_return;

    std::optional<SortData> choice;
    const std::vector<Seat*> leads = SortPlanner::LeadSeats(*vehicle);
    if (leads.empty()) {
        choice = SortPlanner::EmptyVehiclePlan(*lot, partners);
    } else {
        std::vector<SortData> plans;
        for (Seat* seat : leads) {
            if (auto plan = SortPlanner::ColourPlan(gridData_, *lot, *seat, partners))
                plans.push_back(std::move(*plan));
        }
        choice = SortPlanner::Choose(plans);
    }
    if (!choice)
        co_return;

    if (choice->betterLot) {
        sortQueue_.push_front(choice->betterLot);
        SortAffectedParkingLots().Forget();
        co_return;
    }
    host::Task<void> swap = SwapSeats(std::move(*choice));
    co_await swap;
}

host::Task<void> SortController::SwapSeats(SortData plan) {
    host::Weak<SortController> self(this);
    Vehicle* target = plan.targetLot ? plan.targetLot->GetVehicle() : nullptr;
    if (!target)
        co_return;

    std::vector<Seat*> moved;
    std::vector<ParkingLot*> touched;
    auto remember = [](auto& list, auto* item) {
        if (std::find(list.begin(), list.end(), item) == list.end())
            list.push_back(item);
    };
    for (size_t i = 0; i < plan.sourceSeats.size(); ++i) {
        Seat* receiving = nullptr;
        for (Seat* seat : target->Seats()) {
            if (seat->IsEmpty()) {
                receiving = seat;
                break;
            }
        }
        if (!receiving) {
            const Extension::ColorCounts counts = target->CountColors();
            for (Seat* seat : target->Seats()) {
                if (seat->PassengerColor() != plan.color &&
                    counts.Get(seat->PassengerColor()) == 1) {
                    receiving = seat;
                    break;
                }
            }
        }
        if (!receiving) {
            for (Seat* seat : target->Seats()) {
                if (seat->PassengerColor() != plan.color) {
                    receiving = seat;
                    break;
                }
            }
        }
        if (!receiving) {
            sortQueue_.push_back(plan.sourceLots[i]);
            touched.clear();
            break;
        }
        Seat::SwapPassengers(*receiving, *plan.sourceSeats[i]);
        remember(moved, receiving);
        remember(moved, plan.sourceSeats[i]);
        remember(touched, plan.sourceLots[i]);
    }

    std::vector<std::shared_ptr<host::CompletionSignal>> signals;
    for (Seat* seat : moved) {
        auto signal = std::make_shared<host::CompletionSignal>();
        seat->AnimateIntoPlace(signal, false, true);
        signals.push_back(std::move(signal));
    }
    for (auto& signal : signals)
        co_await *signal;
    if (!self.IsLive())
        co_return;

    if (!plan.targetLot->TryCompleteVehicle(gridData_))
        sortQueue_.push_front(plan.targetLot);
    for (ParkingLot* source : touched) {
        if (!source->TryCompleteVehicle(gridData_))
            sortQueue_.push_back(source);
    }
    SortAffectedParkingLots().Forget();
}

void SortController::CheckResult() {
    if (resultReported_ || !sortQueue_.empty() || !gamePlay_)
        return;
    const GridUtils::LotRange lots = GridUtils::Lots(gridData_);
    bool passengersLeft = false;
    bool freeLot = false;
    for (ParkingLot* lot : lots) {
        if (lot->isObstacle)
            continue;
        Vehicle* vehicle = lot->GetVehicle();
        // Lots a garage vehicle is driving into count too: that vehicle
        // brings passengers (invisible lots never hold one).
        if (vehicle && vehicle->PassengerCount() > 0)
            passengersLeft = true;
        if (!lot->isBlocked && !vehicle)
            freeLot = true;
    }
    const bool garagesEmpty = std::all_of(garages_.begin(), garages_.end(),
                                          [](const GarageController* g) { return g->IsEmpty(); });

    if (!passengersLeft && garagesEmpty && vehiclesInTransit_ == 0) {
        resultReported_ = true;
        for (ParkingLot* lot : lots) {
            Vehicle* vehicle = lot->GetVehicle();
            if (vehicle && !lot->isObstacle && vehicle->TryLeave(gridData_, lot))
                lot->ClearVehicle();
        }
        gamePlay_->ReportResult(LevelResult::Complete);
        return;
    }
    if (freeLot)
        return;
    for (ParkingLot* lot : lots) {
        Vehicle* vehicle = lot->GetVehicle();
        if (lot->isObstacle || lot->isBlocked || !vehicle)
            continue;
        const std::vector<ParkingLot*> neighbours = SortPlanner::Neighbours(gridData_, *lot);
        for (Seat* seat : vehicle->Seats()) {
            if (!seat->IsEmpty() && SortPlanner::ColourPlan(gridData_, *lot, *seat, neighbours))
                return;
        }
    }
    resultReported_ = true;
    gamePlay_->ReportResult(LevelResult::Fail);
}

}  // namespace GamePlay::Components
