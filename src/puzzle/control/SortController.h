#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Object.h"
#include "host/core/Subscription.h"
#include "host/core/Task.h"
#include "puzzle/control/AsyncMutex.h"
#include "puzzle/control/SortData.h"
#include "puzzle/data/GridData.h"
#include "puzzle/data/LevelData.h"

namespace host {
class Runtime;
}

namespace Core::Services::GamePlay {
class IGamePlayService;
class ISoundService;
}  // namespace Core::Services::GamePlay

namespace GamePlay::Components {

class FillController;
class GarageController;
class ParkingLot;
class Seat;
class Vehicle;

// The board's brain, one per level scene: wires lots and garages, turns taps
// into moves, sorts the lots a move touched and decides when the level is won
// or stuck.
class SortController : public host::Component {
  public:
    static constexpr const char* kBoardNodeName = "Board";

    static constexpr std::string_view kTypeName = "SortController";

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(host::FieldReader& reader) override;

    // The board of the current scene: the "Board" root's controller, else
    // the first one found. Null when no board is loaded.
    static SortController* Find(host::Runtime& runtime);

    // For boards put together in code; scenes set these fields.
    void SetGrid(Data::GridData grid) { gridData_ = std::move(grid); }
    void SetGarages(std::vector<GarageController*> garages) { garages_ = std::move(garages); }

    // --- read-only state, for the screens, tools and the bot ---
    const Data::GridData& Grid() const { return gridData_; }
    const std::vector<GarageController*>& Garages() const { return garages_; }
    FillController* Fill() const { return fill_; }
    const Data::LevelData& Level() const { return levelData_; }
    ParkingLot* SelectedLot() const;
    bool IsStarted() const { return started_; }
    // Refused at start (the scene does not match the level data): nothing
    // was filled and taps do nothing.
    bool IsInert() const { return inert_; }
    const std::string& RejectReason() const { return rejectReason_; }
    bool ResultReported() const { return resultReported_; }
    int DrainDepth() const { return drainDepth_; }
    size_t SortQueueSize() const { return sortQueue_.size(); }
    int VehiclesInTransit() const { return vehiclesInTransit_; }
    // Nothing queued, sorting, hopping or driving (between lots or in from a
    // garage): the board is at rest. BoardSettled is raised only then.
    bool IsIdle() const;

    // Empty when the grid and the garages fit the level data; else what differs.
    static std::string CheckLevelMatchesGrid(const Data::LevelData& level,
                                             const Data::GridData& grid, size_t garageCount);

    void ShowReachable(bool on, ParkingLot* from);

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void InitLots();
    void InitGarages();
    std::string LevelLabel() const;

    // Decides what the tap does (DecideTap), then does it.
    host::Task<void> OnParkingLotClicked(ParkingLot* sender);
    void Select(ParkingLot* lot);
    void DenyMove(Vehicle* vehicle);
    host::Task<void> MoveSelected(ParkingLot* source, ParkingLot* target,
                                  std::vector<ParkingLot*> path);
    void Deselect();
    void OnLotFilled(ParkingLot* lot);
    void OnLotEmptied();

    host::Task<void> SortAffectedParkingLots();
    host::Task<void> SortParkingLotAlgorithmNew(ParkingLot* lot);
    host::Task<void> SortStep(ParkingLot* lot);
    host::Task<void> SwapSeats(Data::SortData plan);
    void CheckResult();
    // Raises BoardSettled once the board has come to rest after it moved.
    void RaiseSettledWhenAtRest();
    host::Task<void> SettleNextFrame();

    Data::GridData gridData_;
    std::vector<GarageController*> garages_;
    FillController* fill_ = nullptr;
    Core::Services::GamePlay::IGamePlayService* gamePlay_ = nullptr;
    Core::Services::GamePlay::ISoundService* sound_ = nullptr;
    Data::LevelData levelData_;
    host::Weak<ParkingLot> selectedLot_;
    AsyncMutex sortGate_;
    std::deque<ParkingLot*> sortQueue_;
    int drainDepth_ = 0;
    int drainsRunning_ = 0;  // started and not yet finished (draining or waiting for seats)
    // Something moved since BoardSettled was last raised.
    bool settleOwed_ = false;
    int sortsRunning_ = 0;
    int vehiclesInTransit_ = 0;
    bool resultReported_ = false;
    bool started_ = false;
    bool inert_ = false;
    std::string rejectReason_;
    std::vector<host::Subscription> subscriptions_;  // lot taps and emptied, garage releases
};

}  // namespace GamePlay::Components
