#include <gtest/gtest.h>

#include <string>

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
    for (const char* shipped :
         {"ParkingLot", "Seat", "Passenger", "Vehicle", "GarageController", "FillController",
          "SortController", "TutorialManager", "MouseFollowForHand"}) {
        EXPECT_TRUE(registry.Has(shipped)) << shipped;
    }
    for (const std::string& name : registry.Names()) {
        const auto component = registry.Create(name);
        ASSERT_TRUE(component) << name;
        EXPECT_EQ(component->TypeName(), name);
    }
}

}  // namespace
