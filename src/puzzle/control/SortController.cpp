/*
 * Runs the board from level start to the end of each move. Start checks the level data against the
 * scene, sets up the lots, has them filled and then opens the garages; a board that fails on the
 * way is left inert. Taps arrive from the lots, are boiled down to facts for DecideTap, and may
 * send a vehicle along a path one lot at a time. An arrival or a garage release queues the lot and
 * starts a drain in SortAlgorithm.cpp. The counters kept by moves and drains tell IsIdle when the
 * board has come to rest.
 */
#include "puzzle/control/SortController.h"

#include <algorithm>
#include <map>

#include "config/Haptics.h"
#include "host/core/Await.h"
#include "host/core/CompletionSignal.h"
#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/scene/Template.h"
#include "puzzle/board/GarageController.h"
#include "puzzle/board/GridUtils.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/board/PathFinder.h"
#include "puzzle/board/Vehicle.h"
#include "puzzle/control/FillController.h"
#include "puzzle/control/SortPlanner.h"
#include "puzzle/control/TapDecision.h"
#include "puzzle/services/IGamePlayService.h"
#include "puzzle/services/ISoundService.h"
#include "puzzle/services/ServiceLocator.h"

namespace GamePlay::Components {

using Core::Services::GamePlay::IGamePlayService;
using Core::Services::GamePlay::ISoundService;
using Core::Services::GamePlay::SoundType;
using Tessora::Audio::Haptics;

void SortController::ReadFields(host::FieldReader& reader) {
    // Lists are sized before their elements are read: the lot references
    // resolve into these vectors later, so they must not move.
    reader.ReadObject("gridData", [this](host::FieldReader& grid) {
        gridData_.gridGroups.assign(grid.ListSize("gridGroups"), {});
        grid.ReadList("gridGroups", [this](host::FieldReader& g, size_t gi) {
            Data::GridGroup& group = gridData_.gridGroups[gi];
            g.Read("hasUpperRoad", group.hasUpperRoad);
            g.Read("hasLowerRoad", group.hasLowerRoad);
            group.lines.assign(g.ListSize("lines"), {});
            g.ReadList("lines", [&group](host::FieldReader& l, size_t li) {
                Data::GridLine& line = group.lines[li];
                l.Read("isVirtual", line.isVirtual);
                l.ReadComponents<ParkingLot>("parkingLots", line.parkingLots);
            });
        });
    });
    reader.ReadComponents<GarageController>("garages", garages_);
}

// Looks at the node named kBoardNodeName first and falls back on the root nodes in order, so a
// board under another name is still found. The fallback passes over roots already marked for
// destruction. Returns null when there is no controller.
SortController* SortController::Find(host::Runtime& runtime) {
    if (host::Node* board = runtime.Find(kBoardNodeName)) {
        if (auto* controller = board->GetComponent<SortController>())
            return controller;
    }
    for (const auto& root : runtime.Roots()) {
        if (root->IsDestroyRequested())
            continue;
        if (auto* controller = root->GetComponentInChildren<SortController>(true))
            return controller;
    }
    return nullptr;
}

// The selection is a weak reference, so a lot destroyed while selected reads as no selection.
ParkingLot* SortController::SelectedLot() const {
    return selectedLot_.IsLive() ? selectedLot_.Get() : nullptr;
}

// The counters overlap on purpose: drainDepth_ covers the queue loop of a drain, drainsRunning_
// also the vehicle sorts that follow it, and sortsRunning_ the single steps started from the loop
// without waiting for them. An empty queue alone would therefore not mean rest.
bool SortController::IsIdle() const {
    if (!sortQueue_.empty() || drainDepth_ > 0 || drainsRunning_ > 0 || sortsRunning_ > 0 ||
        vehiclesInTransit_ > 0 || sortGate_.IsLocked())
        return false;
    for (ParkingLot* lot : GridUtils::Lots(gridData_)) {
        Vehicle* vehicle = lot->GetVehicle();
        if (!vehicle)
            continue;
        if (vehicle->AnySeatAnimating())
            return false;
        if (lot->isBlocked && lot->Node().ActiveInHierarchy())
            return false;  // a garage vehicle is still driving in
    }
    return true;
}

// Returns the first mismatch as text, or an empty string when all agree. Counts are compared from
// the outside in, group, line, then lot, so an index is used only after both sides are known to
// have it. InitLots and Start later index the level data by scene positions without checks of
// their own and depend on this result.
std::string SortController::CheckLevelMatchesGrid(const Data::LevelData& level,
                                                  const Data::GridData& grid, size_t garageCount) {
    const auto& groups = level.levelDataGridGroups;
    if (groups.size() != grid.gridGroups.size()) {
        return "the level data has " + std::to_string(groups.size()) + " grid groups, the scene " +
               std::to_string(grid.gridGroups.size());
    }
    std::map<const ParkingLot*, std::string> seen;
    for (size_t g = 0; g < groups.size(); ++g) {
        const auto& lines = groups[g].lines;
        const auto& sceneLines = grid.gridGroups[g].lines;
        const std::string gw = "group " + std::to_string(g);
        if (lines.size() != sceneLines.size()) {
            return gw + " has " + std::to_string(lines.size()) + " lines in the level data, " +
                   std::to_string(sceneLines.size()) + " in the scene";
        }
        for (size_t l = 0; l < lines.size(); ++l) {
            const auto& lots = lines[l].ParkingLots;
            const auto& sceneLots = sceneLines[l].parkingLots;
            const std::string lw = gw + " line " + std::to_string(l);
            if (lots.size() != sceneLots.size()) {
                return lw + " has " + std::to_string(lots.size()) + " lots in the level data, " +
                       std::to_string(sceneLots.size()) + " in the scene";
            }
            for (size_t p = 0; p < sceneLots.size(); ++p) {
                const std::string pw = lw + " lot " + std::to_string(p);
                if (!sceneLots[p])
                    return pw + " is not a parking lot in the scene";
                // A lot listed twice would be initialised twice and have two click handlers, so
                // one tap would run twice. emplace leaves the first entry in place, which lets the
                // message name the earlier position.
                auto [it, fresh] = seen.emplace(sceneLots[p], pw);
                if (!fresh)
                    return pw + " is the same scene lot as " + it->second;
            }
        }
    }
    if (level.garageVehicleCounts.size() != garageCount) {
        return "the level data counts vehicles for " +
               std::to_string(level.garageVehicleCounts.size()) + " garages, the scene has " +
               std::to_string(garageCount);
    }
    return {};
}

// Used in log lines; without a gameplay service the number shown is 0.
std::string SortController::LevelLabel() const {
    const int number = gamePlay_ ? gamePlay_->LevelNumber() : 0;
    return "level " + std::to_string(number) + " (scene " + levelData_.scene + ")";
}

void SortController::Start() {
    Core::Locator::ServiceLocator* locator = Core::Locator::ServiceLocator::Current();
    // With no locator the board counts as started but stays unfilled. gamePlay_ keeps its earlier
    // value, and the code that reports results or settling checks it for null.
    if (!locator) {
        started_ = true;
        return;
    }
    gamePlay_ = &locator->Get<IGamePlayService>();
    sound_ = &locator->Get<ISoundService>();
    fill_ = Node().GetComponent<FillController>();
    levelData_ = gamePlay_->CurrentLevel();

    // Lot p of line l of group g in the level data describes the same lot of
    // the scene; a board that does not match would be filled and played
    // wrongly, so it is refused and stays still.
    rejectReason_ = CheckLevelMatchesGrid(levelData_, gridData_, garages_.size());
    // Leaving before InitLots means that no lot has a handler yet, so there is nothing to
    // unsubscribe here.
    if (!rejectReason_.empty()) {
        inert_ = true;
        started_ = true;
        host::log::Error("{} does not match its board: {}; the board is not played", LevelLabel(),
                         rejectReason_);
        return;
    }

    // The order matters: the lots get their authored flags and the garages their vehicle counts
    // before Fill is handed both.
    InitLots();
    for (size_t i = 0; i < garages_.size(); ++i)
        garages_[i]->vehicleNeed = levelData_.garageVehicleCounts[i];
    if (!fill_) {
        rejectReason_ = "the board has no FillController";
        host::log::Error("{}: {}; the board is not played", LevelLabel(), rejectReason_);
    } else if (!fill_->Fill(gridData_.gridGroups, levelData_.vehicleCount, levelData_.colorVariety,
                            levelData_.matchingPassengerCount, garages_, LevelLabel())) {
        rejectReason_ = fill_->LastFillError();
    }
    if (!rejectReason_.empty()) {
        // A board that could not be filled so that it can be cleared stays
        // still: no taps, no garage releases.
        // (Fill has said why in the log.)
        subscriptions_.clear();
        inert_ = true;
        started_ = true;
        return;
    }
    // Garages come last, so a released vehicle can only meet a board that has been filled.
    InitGarages();
    started_ = true;
}

void SortController::InitLots() {
    for (size_t g = 0; g < gridData_.gridGroups.size(); ++g) {
        auto& lines = gridData_.gridGroups[g].lines;
        for (size_t l = 0; l < lines.size(); ++l) {
            auto& lots = lines[l].parkingLots;
            for (size_t p = 0; p < lots.size(); ++p) {
                ParkingLot* lot = lots[p];
                const auto& authored = levelData_.levelDataGridGroups[g].lines[l].ParkingLots[p];
                // The last argument is the lot's own address on the board: the second lot of the
                // first line in the third group gets {2, 0, 1}.
                lot->Init(
                    authored.IsInvisible, authored.IsObstacle, authored.IsEmpty,
                    {static_cast<int32_t>(g), static_cast<int32_t>(l), static_cast<int32_t>(p)});
                // The handlers capture this, so their subscriptions are kept in subscriptions_,
                // and clearing that list cuts the board off from its lots and garages.
                subscriptions_.push_back(
                    lot->OnParkingLotClicked.Subscribe([this](ParkingLot* sender, Vehicle*) {
                        OnParkingLotClicked(sender).Forget();
                    }));
                subscriptions_.push_back(
                    lot->OnEmptied.Subscribe([this](ParkingLot*) { OnLotEmptied(); }));
            }
        }
    }
}

void SortController::InitGarages() {
    for (GarageController* garage : garages_) {
        // Subscribing before Init means that a vehicle released during Init is not missed.
        subscriptions_.push_back(
            garage->OnVehicleReleased.Subscribe([this](GarageController*, ParkingLot* lot) {
                OnLotFilled(lot);
                // The lot stays blocked until this handler has returned; a
                // drain that found nothing to do has ended before that.
                SettleNextFrame().Forget();
            }));
        garage->Init();
    }
}

void SortController::OnDestroy() {
    // No taps or releases reach a board that is going away.
    subscriptions_.clear();
    // Drains waiting for the gate end here instead of waiting forever.
    sortGate_.CancelAll();
}

// Turning the highlight off clears every lot and ignores from. Turning it on only adds: lots lit
// by an earlier call stay lit until a call with on = false, and a null from changes nothing.
void SortController::ShowReachable(bool on, ParkingLot* from) {
    const GridUtils::LotRange lots = GridUtils::Lots(gridData_);
    if (!on) {
        for (ParkingLot* lot : lots)
            lot->SetHighlight(false);
        return;
    }
    if (!from)
        return;
    // In board order, as before: one flood answers for every lot.
    const std::vector<const ParkingLot*> reachable = PathFinder::ReachableLots(gridData_, from);
    for (ParkingLot* lot : lots) {
        if (std::find(reachable.begin(), reachable.end(), lot) != reachable.end())
            lot->SetHighlight(true);
    }
}

// Also works with nothing selected, in which case it just clears the highlights. The selection is
// dropped last because the vehicle is reached through it.
void SortController::Deselect() {
    if (ParkingLot* selected = SelectedLot()) {
        if (Vehicle* vehicle = selected->GetVehicle()) {
            vehicle->SetOutlineWidth(0);
            // Also stop its pulse: a deselected vehicle must not keep bouncing.
            vehicle->StopSelected();
        }
    }
    ShowReachable(false, nullptr);
    selectedLot_ = nullptr;
}

// Collects what is known about the tap, lets DecideTap choose, and carries the choice out. Only a
// move has to wait; the other actions finish within the call.
host::Task<void> SortController::OnParkingLotClicked(ParkingLot* sender) {
    ParkingLot* source = SelectedLot();
    Vehicle* vehicle = source ? source->GetVehicle() : nullptr;
    TapFacts facts;
    facts.inputOpen = gamePlay_ && gamePlay_->IsInputEnabled() && !gamePlay_->IsPaused();
    facts.busyLot = sender == nullptr;
    facts.selected = source != nullptr;
    facts.selectedHasVehicle = vehicle != nullptr;
    facts.targetEmpty = sender && sender->IsEmpty();
    std::vector<ParkingLot*> path;
    // The path search runs only when a move is possible at all. In the other cases
    // pathReachesTarget keeps its default and path stays empty.
    if (facts.inputOpen && sender && facts.targetEmpty && vehicle) {
        path = PathFinder::FindPath(gridData_, source, sender);
        // The path must end on the tapped lot itself; one that stops elsewhere does not count as
        // reaching it.
        facts.pathReachesTarget = !path.empty() && path.back() == sender;
    }

    switch (DecideTap(facts)) {
        case TapAction::Ignore:
            break;
        case TapAction::CancelSelection:
            Deselect();
            break;
        case TapAction::Deny:
            DenyMove(vehicle);
            break;
        case TapAction::Select:
            Select(sender);
            break;
        case TapAction::Move: {
            host::Task<void> move = MoveSelected(source, sender, std::move(path));
            co_await move;
            break;
        }
    }
}

// Needs a lot that holds a vehicle, since the vehicle is used without a null check.
void SortController::Select(ParkingLot* lot) {
    Vehicle* vehicle = lot->GetVehicle();
    host::log::Info("NEW lot selected, and it has vehicle");
    Haptics::Medium();
    if (sound_)
        sound_->PlaySound(SoundType::ButtonClickedSound);
    selectedLot_ = lot;
    ShowReachable(true, lot);
    vehicle->SetOutlineWidth(Vehicle::kSelectedOutlineWidth);
    vehicle->ShowSelected();
}

// A refused move also ends the selection, so the player has to pick the vehicle again. The vehicle
// may be null, and then only the highlights and the selection are cleared.
void SortController::DenyMove(Vehicle* vehicle) {
    Haptics::Heavy();
    host::log::Info("Selected lot has another vehicle, cannot move there");
    ShowReachable(false, nullptr);
    if (vehicle) {
        vehicle->SetOutlineWidth(0);
        vehicle->StopSelected();
        vehicle->ShakeDenied();
    }
    selectedLot_ = nullptr;
}

// Drives the selected vehicle along path and hands it to the target lot. Expects a vehicle on
// source and a path that runs from source to target. Controller, vehicle and lot can be destroyed
// during a wait, so all three are held weakly and checked again before use.
host::Task<void> SortController::MoveSelected(ParkingLot* source, ParkingLot* target,
                                              std::vector<ParkingLot*> path) {
    host::Weak<SortController> self(this);
    Vehicle* vehicle = source->GetVehicle();
    host::log::Info("Selected lot is EMPTY, can move towards to the lot");
    Haptics::Medium();
    gamePlay_->RaiseMoveMade();
    if (sound_)
        sound_->PlaySound(SoundType::ButtonClickedSound);
    selectedLot_ = nullptr;
    // The selection, the reservation and the in-transit count all change before the first wait, so
    // a tap that comes in during the drive finds them up to date.
    target->Reserve();
    vehicle->StopSelected();
    vehicle->SetOutlineWidth(0);
    ShowReachable(false, nullptr);
    // The vehicle is on no lot until it arrives; the result check must not
    // count the board as cleared meanwhile, nor the board as settled.
    ++vehiclesInTransit_;
    settleOwed_ = true;
    source->ClearVehicle();

    host::Weak<Vehicle> driven(vehicle);
    host::Weak<ParkingLot> goal(target);
    // path[0] is the starting lot, so the legs begin at 1. A path of four lots makes three legs:
    // the first is flagged i == 1, the last is flagged as reaching the target, and the middle one
    // has neither flag.
    for (size_t i = 1; i < path.size(); ++i) {
        if (!self.IsLive() || !driven.IsLive())
            break;
        // Each leg gets its own signal and is awaited before the next begins, so the vehicle
        // drives one stretch at a time.
        auto signal = std::make_shared<host::CompletionSignal>();
        driven->BuildMove(gridData_, signal, path[i - 1], path[i], i == 1, path[i] == target);
        co_await *signal;
    }
    // Nothing of this object may be touched once it is gone, not even the counter, so this check
    // comes first.
    if (!self.IsLive())
        co_return;
    --vehiclesInTransit_;
    // The vehicle or the target vanished on the way. A surviving target gives up its reservation,
    // or it would stay held for a vehicle that never comes. The settled check is made here because
    // no drain follows to make it.
    if (!driven.IsLive() || !goal.IsLive()) {
        if (ParkingLot* lot = goal.Get())
            lot->isReserved = false;
        RaiseSettledWhenAtRest();
        co_return;
    }
    goal->PlaceVehicle(driven.Get(), false);
    // The player may have selected another vehicle during the drive. If its lot is a sort partner
    // of the arrival lot, its passengers may be about to change, so that selection is dropped
    // before sorting starts.
    if (ParkingLot* newly = SelectedLot()) {
        const std::vector<ParkingLot*> partners = SortPlanner::SortPartners(gridData_, *goal.Get());
        if (std::find(partners.begin(), partners.end(), newly) != partners.end())
            Deselect();
    }
    // The drain started here makes the settled check when it ends, so this path needs no call of
    // its own.
    OnLotFilled(goal.Get());
}

void SortController::OnLotFilled(ParkingLot* lot) {
    if (!lot || !lot->GetVehicle())
        return;
    // The newest lot goes to the front and is sorted before lots still waiting. Each call starts
    // another drain; these may overlap, but the gate lets only one sort step run at a time.
    sortQueue_.push_front(lot);
    SortAffectedParkingLots().Forget();
}

host::Task<void> SortController::SettleNextFrame() {
    // The board may be destroyed within that frame, so the weak reference is tested before any
    // member is used.
    host::Weak<SortController> self(this);
    auto frame = host::NextFrame();
    co_await frame;
    if (self.IsLive())
        RaiseSettledWhenAtRest();
}

void SortController::OnLotEmptied() {
    // A complete vehicle that was boxed in may get out now.
    for (ParkingLot* lot : GridUtils::Lots(gridData_)) {
        // Only lots whose vehicle has no empty seat are tried; TryCompleteVehicle decides whether
        // the vehicle can go.
        Vehicle* vehicle = lot->GetVehicle();
        if (!lot->IsFree() && vehicle && !vehicle->HasEmptySeat())
            lot->TryCompleteVehicle(gridData_);
    }
    // The emptied lot may open new routes, so the reachable lots of a current selection are worked
    // out again.
    if (ParkingLot* selected = SelectedLot())
        ShowReachable(true, selected);
}

}  // namespace GamePlay::Components
