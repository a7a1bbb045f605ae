#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "host/core/Component.h"
#include "host/core/Object.h"
#include "host/tween/Tween.h"
#include "puzzle/data/Event.h"
#include "puzzle/data/GridData.h"
#include "puzzle/data/LotCoord.h"

namespace host {
class MeshRenderer;
}

namespace GamePlay::Components {

class Vehicle;

// A tappable cell of the board that can hold one vehicle.
class ParkingLot : public host::Component {
  public:
    static constexpr const char* kHighlightProperty = "_BaseColor";
    static constexpr size_t kHighlightMaterial = 1;
    static constexpr float kHighlightAlpha = 100.0f / 255.0f;
    static constexpr float kArriveDelay = 0.15f;
    static constexpr float kArriveTime = 0.45f;
    static constexpr float kSettleDelay = 0.2f;

    // Sender is null when the lot is busy (a passenger hops, or a vehicle is
    // on its way here): the board takes that as "cancel the selection".
    Extension::Event<ParkingLot*, Vehicle*> OnParkingLotClicked;
    Extension::Event<ParkingLot*> OnEmptied;

    // Authored invisible, or a garage vehicle is driving in.
    bool isBlocked = false;
    bool isObstacle = false;
    bool isEmptyAtStart = false;
    // A vehicle has been sent here and is on its way.
    bool isReserved = false;

    static constexpr std::string_view kTypeName = "ParkingLot";

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(host::FieldReader& reader) override;

    // Shown only on an obstacle lot (barriers), and only on the others (the
    // painted bay); either may be missing.
    host::Node* obstacleObject = nullptr;
    host::Node* bayObject = nullptr;

    void Init(bool isInvisible, bool isObstacle, bool isEmpty, Data::LotCoord coord);
    const Data::LotCoord& Coord() const { return coord_; }
    host::MeshRenderer* Renderer() const { return renderer_.Get(); }

    Vehicle* GetVehicle() const;
    bool IsEmpty() const { return GetVehicle() == nullptr; }
    // Can be driven through or into. Invisible lots count as open ground.
    bool IsFree() const;
    bool HasBusyVehicle() const;

    void Reserve() { isReserved = true; }
    void ClearVehicle();
    // Puts the vehicle here (under this lot). Animated, it first drives in:
    // the lot stays blocked until it has arrived and `onArrived` ran.
    void PlaceVehicle(Vehicle* vehicle, bool animate, std::function<void()> onArrived = {});

    void SetHighlight(bool on);
    bool IsHighlighted() const;

    // Four passengers of one colour: sends the vehicle off (and empties the
    // lot when it leaves). True when the vehicle is complete.
    bool TryCompleteVehicle(const Data::GridData& grid);

    // What a press on the collider does.
    void Click();
    void OnPointerDown(const host::PointerEvent& event) override;

  protected:
    void OnDestroy() override;

  private:
    Data::LotCoord coord_;
    host::Weak<Vehicle> vehicle_;
    host::Weak<host::MeshRenderer> renderer_;
    host::Sequence arriveSequence_;
};

}  // namespace GamePlay::Components
