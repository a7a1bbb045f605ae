#include "puzzle/RegisterComponents.h"

#include "host/scene/Template.h"
#include "puzzle/board/GarageController.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/board/Passenger.h"
#include "puzzle/board/Seat.h"
#include "puzzle/board/Vehicle.h"
#include "puzzle/control/FillController.h"
#include "puzzle/control/MouseFollowForHand.h"
#include "puzzle/control/SortController.h"
#include "puzzle/control/TutorialManager.h"

namespace GamePlay {

void RegisterComponents(host::ComponentRegistry& registry) {
    using namespace Components;
    registry.Register<ParkingLot>("ParkingLot");
    registry.Register<Seat>("Seat");
    registry.Register<Passenger>("Passenger");
    registry.Register<Vehicle>("Vehicle");
    registry.Register<GarageController>("GarageController");
    registry.Register<FillController>("FillController");
    registry.Register<SortController>("SortController");
    registry.Register<TutorialManager>("TutorialManager");
    registry.Register<MouseFollowForHand>("MouseFollowForHand");
}

}  // namespace GamePlay
