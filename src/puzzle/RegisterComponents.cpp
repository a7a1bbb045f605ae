/*
 * Hands each puzzle component class to the registry the caller passes in, one Register call per
 * class, and keeps no state of its own.
 */
#include "puzzle/RegisterComponents.h"

#include "host/scene/Template.h"
#include "puzzle/board/ExhaustPuff.h"
#include "puzzle/board/GarageController.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/board/Passenger.h"
#include "puzzle/board/Seat.h"
#include "puzzle/board/Vehicle.h"
#include "puzzle/control/BoardScenery.h"
#include "puzzle/control/FillController.h"
#include "puzzle/control/MouseFollowForHand.h"
#include "puzzle/control/SortController.h"
#include "puzzle/control/TutorialManager.h"

namespace GamePlay {

void RegisterComponents(host::ComponentRegistry& registry) {
    using namespace Components;
    // The class is given only as a template argument, so a new component needs its header included
    // above as well as a line here.
    registry.Register<ParkingLot>();
    registry.Register<Seat>();
    registry.Register<Passenger>();
    registry.Register<Vehicle>();
    registry.Register<GarageController>();
    registry.Register<FillController>();
    registry.Register<SortController>();
    registry.Register<TutorialManager>();
    registry.Register<MouseFollowForHand>();
    registry.Register<ExhaustPuff>();
    registry.Register<BoardScenery>();
}

}  // namespace GamePlay
