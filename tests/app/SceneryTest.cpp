// The look every board gets from its templates and its scenery: decoration
// off the roads and lots, the same for a scene every time, kerbs open where
// lots meet a road, depots facing their lots, readable garage signs, obstacle
// barriers and the puffs of a vehicle that drives off.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ShippedContent.h"
#include "app/GameSession.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/device/Preferences.h"
#include "host/render/MeshRenderer.h"
#include "host/scene/SceneManager.h"
#include "host/ui/Text.h"
#include "puzzle/board/GarageController.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/control/BoardScenery.h"
#include "puzzle/control/SceneryPlanner.h"

namespace {

using GamePlay::Components::BoardScenery;
using GamePlay::Components::GroundRect;
using GamePlay::Components::ParkingLot;
using GamePlay::Components::PlacedProp;
using GamePlay::Components::PropFootprint;

// One step of simulated time at 60 frames a second.
constexpr float kFrame = 1.0f / 60;

// A shipped scene with its scenery already built. The base constructor must finish first, because
// Dress works on the runtime it has filled. The scenery pointer is stored unchecked, so a test
// that wants a clear failure asserts it is not null.
struct DressedScene : shipped::BuiltScene {
    BoardScenery* scenery = nullptr;
    explicit DressedScene(const std::string& name) : BuiltScene(name) {
        scenery = BoardScenery::Dress(runtime, name);
        runtime.Step(kFrame);  // the scenery builds at start
    }
};

// What must stay clear, measured here from the scene itself: each lot's pad
// (invisible ones too: vehicles drive over them), each garage's slab and each
// road.
std::vector<GroundRect> GroundInUse(const host::Runtime& runtime) {
    std::vector<GroundRect> used;
    for (const auto& root : runtime.Roots()) {
        // The true argument brings in the lots that are not shown, which vehicles can still cross.
        for (const auto* lot : root->GetComponentsInChildren<ParkingLot>(true)) {
            if (const auto* pad = lot->Node().GetComponent<host::MeshRenderer>())
                used.push_back(BoardScenery::RectOf(*pad));
        }
        for (const auto* garage :
             root->GetComponentsInChildren<GamePlay::Components::GarageController>(true)) {
            // A garage's slab is taken as 1.5 wide and 2.5 deep around its position. One at x 2, z
            // 3 covers x 1.25 to 2.75 and z 1.75 to 4.25. Ground rectangles are two-dimensional,
            // so their second coordinate, y, holds the world's z.
            const host::Vec3 p = garage->Node().Position();
            used.push_back({{p.x - 0.75f, p.z - 1.25f}, {p.x + 0.75f, p.z + 1.25f}});
        }
    }
    for (const auto* road : BoardScenery::Roads(runtime))
        used.push_back(BoardScenery::RectOf(*road));
    return used;
}

TEST(SceneryTest, DecorationNeverStandsOnARoadALotOrAGarage) {
    for (const std::string& name : shipped::Scenes()) {
        SCOPED_TRACE(name);
        DressedScene scene(name);
        ASSERT_NE(scene.scenery, nullptr);
        ASSERT_TRUE(scene.scenery->Built());
        const auto& props = scene.scenery->Props();
        EXPECT_GE(props.size(), 8u);
        const auto used = GroundInUse(scene.runtime);
        // With no ground in use the overlap loop below would pass without testing anything, so an
        // empty list is a failure.
        ASSERT_FALSE(used.empty());
        const auto& kinds = BoardScenery::Kinds();
        for (const PlacedProp& prop : props) {
            // The footprint depends on the kind as well as the placement, so the prop's kind index
            // is looked up with at(), which throws on an index outside the table.
            const GroundRect foot = PropFootprint(prop, kinds.at(prop.kind));
            for (const GroundRect& r : used)
                ASSERT_FALSE(foot.Overlaps(r))
                    << "prop at " << prop.position.x << ", " << prop.position.y;
        }
        // And the built nodes stand where the plan put them.
        host::Node* holder = scene.scenery->Node().Find("Props");
        ASSERT_NE(holder, nullptr);
        // The nodes are compared with the plan by index, which needs equal counts and children
        // created in plan order. A builder that skips or reorders props fails here.
        ASSERT_EQ(holder->Children().size(), props.size());
        for (size_t i = 0; i < props.size(); ++i) {
            const host::Vec3 at = holder->Children()[i]->Position();
            EXPECT_NEAR(at.x, props[i].position.x, 1e-4f);
            EXPECT_NEAR(at.z, props[i].position.y, 1e-4f);
        }
    }
}

TEST(SceneryTest, TheSameSceneGetsTheSameScenery) {
    const auto names = shipped::Scenes();
    ASSERT_GE(names.size(), 2u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Two separate runtimes are built from the same name, so state left in one cannot explain
        // a match in the other. The values are compared exactly, without a tolerance.
        DressedScene first(name), second(name);
        const auto& a = first.scenery->Props();
        const auto& b = second.scenery->Props();
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].kind, b[i].kind);
            EXPECT_EQ(a[i].position, b[i].position);
            EXPECT_EQ(a[i].turnDegrees, b[i].turnDegrees);
        }
    }
    // Another name, other scenery, on the very same ground.
    shipped::BuiltScene scene(names[0]);
    // The request is made once and just its seed name changes for the second plan. A difference
    // can then come from the name alone, not from other roads or lots.
    auto request = BoardScenery::RequestFor(scene.runtime, names[0]);
    const auto mine = GamePlay::Components::PlanScenery(request);
    request.seedName = "Board_Elsewhere";
    const auto other = GamePlay::Components::PlanScenery(request);
    // Different sizes already settle the question, and the loop is then skipped. That also keeps
    // other[i] in range, since the loop runs only when both plans are equally long.
    bool differs = mine.size() != other.size();
    for (size_t i = 0; !differs && i < mine.size(); ++i)
        differs = mine[i].position != other[i].position;
    EXPECT_TRUE(differs);
}

// Plans on a hand-made request, a 12 by 12 area with a 2 by 2 square kept clear at its centre, so
// the result does not hang on the shipped scenes.
TEST(SceneryTest, PlanningKeepsTallPropsOutOfTheCamerasWayToTheBoard) {
    GamePlay::Components::SceneryRequest request;
    request.seedName = "Board_Test";
    request.area = {{-6, -6}, {6, 6}};
    request.keepOut = {{{-1, -1}, {1, 1}}};
    request.kinds = {{0.4f, 1, true}};
    request.fill = 1;
    const auto props = GamePlay::Components::PlanScenery(request);
    ASSERT_FALSE(props.empty());
    for (const PlacedProp& prop : props) {
        // The footprint is widened by the clearance before the check, so a prop that merely stays
        // off the square but stands closer than the clearance fails. The forbidden area reaches
        // further on the low z side: with a tall reach of 2, the square from z -1 to 1 would
        // become -3 to 1.
        const GroundRect foot = PropFootprint(prop, request.kinds[0]).Grown(request.clearance);
        // In front of the kept-clear square (lower z, nearer the camera) by
        // the tall reach as well.
        const GroundRect shadowed{{-1, -1 - request.tallReach}, {1, 1}};
        EXPECT_FALSE(foot.Overlaps(shadowed)) << prop.position.x << ", " << prop.position.y;
    }
    // Nothing to place, nowhere to place it: nothing, no crash.
    request.kinds.clear();
    EXPECT_TRUE(GamePlay::Components::PlanScenery(request).empty());
}

TEST(SceneryTest, KerbsOpenWhereLotsMeetTheRoad) {
    for (const std::string& name : shipped::Scenes()) {
        SCOPED_TRACE(name);
        DressedScene scene(name);
        std::vector<GroundRect> lots;
        // Every lot under the board needs a mesh renderer on its own node, as its rectangle is
        // read from there without a null check.
        for (const auto* lot : scene.board->Node().GetComponentsInChildren<ParkingLot>(true))
            lots.push_back(BoardScenery::RectOf(*lot->Node().GetComponent<host::MeshRenderer>()));
        size_t kerbs = 0, dashes = 0;
        for (const auto* piece :
             scene.scenery->Node().GetComponentsInChildren<host::MeshRenderer>()) {
            const std::string& what = piece->Node().Name();
            if (what == "Dash")
                ++dashes;
            if (what != "Kerb")
                continue;
            ++kerbs;
            const GroundRect kerb = BoardScenery::RectOf(*piece);
            // The kerb is shrunk by 0.01 on its sides before the test, so one that ends exactly at
            // a lot's edge, or touches it through rounding, does not count as blocking the lot.
            for (const GroundRect& lot : lots)
                ASSERT_FALSE(kerb.Grown(-0.01f).Overlaps(lot));
        }
        // The lower bounds grow with the scene: three roads need at least 6 kerb pieces and 30
        // dashes.
        const size_t roads = BoardScenery::Roads(scene.runtime).size();
        EXPECT_GE(kerbs, roads * 2);  // both sides of every road, at least
        EXPECT_GE(dashes, roads * 10);
    }
}

TEST(SceneryTest, DepotsFaceTheirLotsAndSignsKeepTheCountReadable) {
    // Counted over the scenes, so the test cannot pass by finding no garage to look at.
    size_t garages = 0;
    for (const std::string& name : shipped::Scenes()) {
        SCOPED_TRACE(name);
        DressedScene scene(name);
        for (auto* garage : scene.board->Garages()) {
            ++garages;
            host::Node* depot = garage->Node().Find("Depot");
            ASSERT_NE(depot, nullptr);
            // Only the sign of this offset matters. A garage at x 4 with its lot at x 2 gives -2,
            // so the depot's right side must point towards negative x for the product below to be
            // positive.
            const float towardsLot =
                garage->NeighborParkingLot()->Node().Position().x - garage->Node().Position().x;
            EXPECT_GT(depot->Right().x * towardsLot, 0);  // its door side is +x
            // The scene's placeholder slab gives way to the depot.
            EXPECT_FALSE(garage->Node().GetComponent<host::MeshRenderer>()->Enabled());
            const host::Text* count = garage->VehicleCountText();
            ASSERT_NE(count, nullptr);
            // The panel is looked up below the count's own node, so the sign has to be a child of
            // the text and not its parent.
            host::Node* panel = count->Node().Find("Sign/Panel");
            ASSERT_NE(panel, nullptr);
            const host::Color back =
                panel->GetComponent<host::MeshRenderer>()->Materials().at(0).GetColor("_BaseColor");
            // Dark digits on a white panel: far past the 4.5 a reader needs.
            const float textLight =
                0.2126f * count->color.r + 0.7152f * count->color.g + 0.0722f * count->color.b;
            const float backLight = 0.2126f * back.r + 0.7152f * back.g + 0.0722f * back.b;
            // The weights above turn a colour into one lightness from 0 to 1. A panel at 0.9 with
            // digits at 0.2 differs by 0.7 and passes; light digits on a dark panel give a
            // negative value and fail.
            EXPECT_GT(backLight - textLight, 0.6f);
        }
    }
    EXPECT_GT(garages, 0u);
}

TEST(SceneryTest, AnObstacleLotShowsItsBarrierInsteadOfItsBay) {
    shipped::BuiltScene scene("Board_A");
    // A fresh lot is instantiated for each case, so the second result cannot depend on what the
    // first Init switched.
    for (bool obstacle : {true, false}) {
        host::Node* node = scene.runtime.Templates().Instantiate("Templates/ParkingLot");
        auto* lot = node->GetComponent<ParkingLot>();
        ASSERT_NE(lot, nullptr);
        ASSERT_NE(lot->obstacleObject, nullptr);
        ASSERT_NE(lot->bayObject, nullptr);
        lot->Init(false, obstacle, obstacle, {});
        EXPECT_EQ(lot->obstacleObject->ActiveSelf(), obstacle);
        EXPECT_EQ(lot->bayObject->ActiveSelf(), !obstacle);
        // The highlight stays on the pad's second material.
        ASSERT_NE(lot->Renderer(), nullptr);
        // The renderer must be the one on the lot's own node, not one in the barrier or the bay,
        // because those two are switched off in turn and a highlight on them would vanish with
        // them.
        EXPECT_EQ(&lot->Renderer()->Node(), node);
        EXPECT_GE(lot->Renderer()->Materials().size(), 2u);
    }
}

TEST(SceneryTest, AVehicleThatDrivesOffPuffsBehindIt) {
    shipped::BuiltScene scene("Board_A");
    host::Node* vehicle = scene.runtime.Templates().Instantiate("Templates/Vehicle");
    host::Node* cloud = vehicle->Find("Cloud");
    host::Node* roof = vehicle->Find("Roof");
    ASSERT_TRUE(cloud && roof);
    ASSERT_FALSE(cloud->Children().empty());
    // One step with the roof untouched lets the vehicle's components run, so the parked state is a
    // result of their update.
    scene.runtime.Step(kFrame);
    for (const auto& puff : cloud->Children())
        EXPECT_FALSE(puff->ActiveSelf());  // parked: no puffs
    roof->SetActive(true);                 // complete: the roof closes and it drives off
    // Twelve frames are 0.2 seconds. By then the puffs must all be showing and have begun to fade,
    // so a change to their timing has to keep both true at this moment.
    for (int i = 0; i < 12; ++i)
        scene.runtime.Step(kFrame);
    for (const auto& puff : cloud->Children()) {
        // The position is taken into the vehicle's own space, so "behind" holds whichever way the
        // vehicle faces and however far it has moved.
        EXPECT_TRUE(puff->ActiveSelf());
        // Behind the vehicle (its front is +z), fading.
        EXPECT_LT(vehicle->InverseTransformPoint(puff->Position()).z, -1.0f);
        const float alpha =
            puff->GetComponent<host::MeshRenderer>()->EffectiveColor(0, "_BaseColor").a;
        EXPECT_LT(alpha, 0.9f);
    }
}

TEST(SceneryTest, EveryBoardTheGameLoadsIsDressed) {
    app::SessionSettings settings;
    settings.resourcesRoot = app::ResourcesRoot();
    settings.seed = 4;
    // Memory preferences keep the session away from saved progress, so the start level and seed
    // set here decide what is loaded.
    settings.preferences = std::make_unique<host::MemoryPreferences>();
    settings.startLevel = 1;
    app::GameSession session(std::move(settings));
    // Goes through the session's own start instead of calling Dress, which proves that the game's
    // loading path adds the scenery. The steps after it give the scenery time to build.
    session.Start();
    session.Runtime().Step(kFrame);
    session.Runtime().Step(kFrame);
    host::Node* scenery = session.Runtime().Find("Scenery");
    ASSERT_NE(scenery, nullptr);
    auto* dressing = scenery->GetComponent<BoardScenery>();
    ASSERT_NE(dressing, nullptr);
    EXPECT_TRUE(dressing->Built());
    // The scenery must carry the name of the loaded scene, since the name seeds the plan.
    EXPECT_EQ(dressing->sceneName, session.Runtime().Scenes().ActiveSceneName());
}

}  // namespace
