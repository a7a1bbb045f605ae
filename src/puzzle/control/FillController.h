#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/core/Component.h"
#include "host/scene/Template.h"
#include "puzzle/data/ColorCounts.h"
#include "puzzle/data/GridData.h"
#include "puzzle/data/Random.h"

namespace GamePlay::Components {

class GarageController;
class ParkingLot;
class Seat;
class Vehicle;

// Sets up a level's starting position once: vehicles on the board and in
// the garages, a colour for every seat (no vehicle starts complete, no two
// neighbouring board vehicles share a colour), then the passengers.
class FillController : public host::Component {
  public:
    // A level whose data admits no assignment would otherwise retry forever.
    static constexpr int kMaxAttempts = 10000;

    host::TemplateRef vehiclePrefab;
    host::TemplateRef passengerPrefab;

    FillController();

    // Asked between filling attempts and while garages are stocked: true
    // ends a long fill early, leaving the board part-filled (the process is
    // stopping). One check for every board; none by default.
    static void SetStopCheck(std::function<bool()> check);

    static constexpr std::string_view kTypeName = "FillController";

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(host::FieldReader& reader) override;

    // `levelName` only names the level in the log. False when the board
    // cannot be played (LastFillError says why): too few vehicles, no
    // template, or no assignment that keeps every colour in whole vehicles.
    bool Fill(const std::vector<Data::GridGroup>& groups, int vehicleCount, int colorVariety,
              int matchingPassengerCount, const std::vector<GarageController*>& garages,
              std::string_view levelName = {});

    // Attempts the last Fill took (0 before any); whether it gave up on the
    // rules and filled best-effort.
    int LastFillAttempts() const { return lastAttempts_; }
    bool LastFillFellBack() const { return lastFellBack_; }
    const std::string& LastFillError() const { return lastError_; }
    RandomSource& Random() { return random_; }

  private:
    // A board lot with a vehicle, or a garage vehicle (lot null).
    struct Holder {
        ParkingLot* lot = nullptr;
        Vehicle* vehicle = nullptr;
        // The lot's neighbours (null for a garage vehicle).
        const std::vector<ParkingLot*>* neighbours = nullptr;
    };
    // Every lot's neighbours, found once for a Fill: the grid does not change
    // while it runs, and the colour rules ask for them again and again.
    using Adjacency = std::unordered_map<const ParkingLot*, std::vector<ParkingLot*>>;

    bool PlaceVehicles(const Data::GridData& grid, int vehicleCount,
                       const std::vector<GarageController*>& garages,
                       std::vector<Vehicle*>& boardPool);
    Extension::ColorCounts ColourTable(int colorVariety, int matchingPassengerCount);
    std::vector<Holder> Holders(const Data::GridData& grid,
                                const std::vector<GarageController*>& garages,
                                const Adjacency& adjacency);
    bool Label(std::vector<Holder>& holders, Extension::ColorCounts table);
    // Without the neighbour rule; every colour stays a multiple of a
    // vehicle's seats. False when no passenger is left that way.
    bool LabelBestEffort(std::vector<Holder>& holders, Extension::ColorCounts table,
                         std::string_view levelName);
    static int LabelCount(const std::vector<Holder>& holders, Data::ColorType color);
    static void UnlabelFewest(const std::vector<Holder>& holders, Data::ColorType color,
                              int amount);
    Seat* AllowedSeat(const Holder& holder, Data::ColorType color, bool neighbourRule) const;
    // The table's colours (in table order) this holder has an allowed seat
    // for, into `colors` (cleared first: one list serves every holder).
    void ColorsWithSeat(const Holder& holder, const Extension::ColorCounts& table,
                        bool neighbourRule, std::vector<Data::ColorType>& colors) const;
    // The allowed seat of the first holder, in list order, that has one.
    Seat* FirstAllowedSeat(const std::vector<Holder>& holders, Data::ColorType color,
                           bool neighbourRule) const;
    Vehicle* MakeVehicle(host::Node* parent);

    RandomSource random_;
    int lastAttempts_ = 0;
    bool lastFellBack_ = false;
    std::string lastError_;
};

}  // namespace GamePlay::Components
