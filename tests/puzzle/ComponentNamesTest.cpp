#include <gtest/gtest.h>

#include <string>

#include "common/ComponentNames.h"
#include "host/core/Component.h"
#include "host/core/Runtime.h"
#include "host/scene/Template.h"
#include "puzzle/RegisterComponents.h"

// The board's templates name these types; each is built by the name its
// TypeName() reports.
namespace {

TEST(PuzzleComponentNames, EveryComponentIsBuiltByTheNameItReports) {
    host::Runtime runtime;
    host::ComponentRegistry registry;
    GamePlay::RegisterComponents(registry);
    testing_support::ExpectEveryComponentBuiltByItsName(
        registry, {"ParkingLot", "Seat", "Passenger", "Vehicle", "GarageController",
                   "FillController", "SortController", "TutorialManager", "MouseFollowForHand"});
}

}  // namespace
