#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Task.h"
#include "host/tween/Tween.h"
#include "puzzle/data/ColorCounts.h"
#include "puzzle/data/GridData.h"

namespace host {
class CompletionSignal;
class Node;
class Outline;
}  // namespace host

namespace GamePlay::Components {

class ParkingLot;
class Seat;

// Four seats on wheels: drives between lots along grid paths, reorders its
// passengers by colour and leaves the board once full of one colour.
class Vehicle : public host::Component {
  public:
    static constexpr float kSegmentTimeFactor = 0.085f;  // seconds per unit of distance
    static constexpr float kMinSegmentTime = 0.25f;
    static constexpr float kExitDistance = 10.0f;
    static constexpr float kSelectedOutlineWidth = 2.7f;

    // Four of one colour and done: no longer sorted with its neighbours.
    bool isComplete = false;

    static constexpr std::string_view kTypeName = "Vehicle";

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(host::FieldReader& reader) override;

    // For vehicles put together in code; the template sets these fields.
    void SetParts(std::vector<Seat*> seats, host::Outline* outline, host::Node* busTopObject,
                  host::Node* cloudObj);

    const std::vector<Seat*>& Seats() const { return seats_; }
    host::Outline* GetOutline() const { return outline_; }
    void SetOutlineWidth(float width);
    float OutlineWidth() const;
    host::Node* BusTop() const { return busTopObject_; }
    host::Node* Cloud() const { return cloudObj_; }
    bool IsRoofShown() const { return roofShown_; }

    void ShowSelected();
    void StopSelected();
    bool IsShowingSelected() const { return selectSequence_.IsActive(); }
    void ShakeDenied();

    Extension::ColorCounts CountColors() const;
    bool AllSeatsEmpty() const;
    bool HasEmptySeat() const;
    bool AnySeatAnimating() const;
    int PassengerCount() const;
    // Seat colours front to back (NONE for an empty seat).
    std::vector<Data::ColorType> SeatColors() const;

    // Gathers passengers of a colour at the front; resolves once the hops
    // are done.
    host::Task<void> SortByType(bool instant);
    // Whether SortByType, run now on seats that are not hopping, would move
    // anyone; when not, it would end at once without a change.
    bool SortWouldMovePassengers() const;

    // One move between two lots as a sequence; `signal` is set when it ends.
    host::Sequence BuildMove(const Data::GridData& grid,
                             std::shared_ptr<host::CompletionSignal> signal, ParkingLot* from,
                             ParkingLot* to, bool easeOutStart, bool easeInEnd);
    // Drives a complete vehicle off the board (the route: VehicleExit). A
    // vehicle full of one colour first shows its leaving effects; the empty
    // ones a cleared board sends off just drive. False when it is boxed in
    // (it then stays, marked complete, and may try again later).
    bool TryLeave(const Data::GridData& grid, ParkingLot* lot);
    // Roof, bounce, sound and the reward event, once; an invalid handle
    // when they already ran.
    host::Sequence StartLeavingEffects();
    // Destroys the vehicle's whole object (seats and passengers with it) and
    // stops its animations.
    void DestroyVehicle();

    static float SegmentTime(float distance);
    // The way between two lots, as waypoints (see PathFinder).
    static std::vector<ParkingLot*> FindPath(const Data::GridData& grid, const ParkingLot* from,
                                             const ParkingLot* to);

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    host::Sequence BuildMoveFrom(const Data::GridData& grid,
                                 std::shared_ptr<host::CompletionSignal> signal, ParkingLot* from,
                                 ParkingLot* to, bool easeOutStart, bool easeInEnd,
                                 const host::Vec3& start);
    void AppendLegs(host::Sequence& sequence, const std::vector<host::Vec3>& points,
                    const host::Vec3& start, bool easeOutStart, bool easeInEnd);
    void ReverseSeating();
    void AppendExit(host::Sequence& sequence, const Data::GridData& grid, ParkingLot* lot,
                    float roadOffset, float zTarget);
    void KillSequences();
    void StartOwnLeavingEffects();

    std::vector<Seat*> seats_;
    host::Outline* outline_ = nullptr;
    host::Node* busTopObject_ = nullptr;
    host::Node* cloudObj_ = nullptr;
    bool roofShown_ = false;
    host::Vec3 scaleBeforeSelect_{1, 1, 1};
    host::Sequence moveSequence_;
    host::Sequence leaveSequence_;
    host::Sequence roofSequence_;
    host::Sequence selectSequence_;
};

}  // namespace GamePlay::Components
