/*
 * Builds small puzzle boards for tests and drives them frame by frame. One BoardLayout feeds both
 * MakeLevel, which gives the level data, and MakeScene, which gives the scene JSON; node paths
 * such as those from LotPath tie the scene's references, its nodes and the later lookups together.
 * The constructor registers component types and templates, and LoadBoard then seeds the random
 * generators, loads the scene and starts the services. After that a test sets colours, taps lots
 * and calls RunUntilIdle before it checks the result. The service locator and the haptics hook are
 * global, so the destructor puts them back.
 */
#include "BoardFixture.h"

#include <fstream>
#include <random>

#include "config/Haptics.h"
#include "host/audio/Audio.h"
#include "host/core/Node.h"
#include "host/render/HostComponents.h"
#include "host/scene/SceneManager.h"
#include "host/scene/Template.h"
#include "puzzle/RegisterComponents.h"
#include "puzzle/board/GarageController.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/board/Passenger.h"
#include "puzzle/board/Seat.h"
#include "puzzle/board/Vehicle.h"
#include "puzzle/control/SortController.h"
#include "puzzle/data/Random.h"
#include "puzzle/data/Seats.h"
#include "puzzle/services/GamePlayService.h"
#include "puzzle/services/ServiceLocator.h"
#include "puzzle/services/SoundService.h"

namespace puzzle_test {

using nlohmann::json;
namespace Components = GamePlay::Components;
using Core::Locator::ServiceLocator;
using Core::Services::GamePlay::GamePlayService;
using Core::Services::GamePlay::IGamePlayService;
using Core::Services::GamePlay::ISoundService;
using Core::Services::GamePlay::SoundService;
using Core::Services::GamePlay::SoundServiceContainer;

// File names come from ToString, so a sound added to kAllSoundTypes gets its clip without a change
// here.
void WriteSoundClips(const TempDir& dir) {
    for (auto sound : Core::Services::GamePlay::kAllSoundTypes)
        dir.Write("Sounds/" + std::string(ToString(sound)) + ".wav", "not really audio");
    dir.Write("Sounds/AudioMixer.json", R"({"name": "AudioMixer", "volume": 1.0})");
}

// A group with a single line whose lots have default flags. `count` must not be negative, since
// the cast to size_t would turn it into a huge length.
GroupLayout Line(int count, bool lowerRoad, bool upperRoad) {
    GroupLayout group;
    group.lowerRoad = lowerRoad;
    group.upperRoad = upperRoad;
    group.lines.push_back(std::vector<LotFlags>(static_cast<size_t>(count)));
    return group;
}

namespace {

// LotPath(0, 0, 2) gives "Board/G0/L0/P2". The parts must match the node names that MakeScene
// hands out, or references and lookups find nothing.
std::string LotPath(int g, int l, int p) {
    return "Board/G" + std::to_string(g) + "/L" + std::to_string(l) + "/P" + std::to_string(p);
}

// Carries over the three lot flags only; the road flags go into the scene, not into the level. The
// flags are filled in by position, so their order has to follow that of the target struct.
std::vector<GamePlay::Data::LevelDataGridGroup> LevelGroups(
    const std::vector<GroupLayout>& groups) {
    std::vector<GamePlay::Data::LevelDataGridGroup> out;
    for (const auto& group : groups) {
        GamePlay::Data::LevelDataGridGroup g;
        for (const auto& line : group.lines) {
            GamePlay::Data::LevelDataGridLine l;
            for (const auto& lot : line)
                l.ParkingLots.push_back({lot.empty, lot.invisible, lot.obstacle});
            g.lines.push_back(l);
        }
        out.push_back(g);
    }
    return out;
}

}  // namespace

// Turns the layout into level data. Totals are derived from the layout unless it overrides them,
// so a test can also make the level differ from the scene.
GamePlay::Data::LevelData MakeLevel(const BoardLayout& layout, const std::string& scene) {
    GamePlay::Data::LevelData level;
    level.scene = scene;
    level.colorVariety = layout.colorVariety;
    level.matchingPassengerCount = layout.matchingPassengerCount;
    level.moveCount = 20;
    int vehicles = 0;
    for (const auto& group : layout.groups) {
        for (const auto& line : group.lines) {
            // A lot counts as holding a vehicle only if none of its three flags is set. Five lots
            // with two empty give 3, and a garage with 4 more brings the total to 7.
            for (const auto& lot : line)
                vehicles += (!lot.empty && !lot.invisible && !lot.obstacle) ? 1 : 0;
        }
    }
    for (const auto& garage : layout.garages) {
        vehicles += garage.vehicles;
        level.garageVehicleCounts.push_back(garage.vehicles);
    }
    // Replaces the list given to the level, while the derived total keeps the counts from
    // layout.garages.
    if (layout.overrideGarageCounts)
        level.garageVehicleCounts = layout.levelGarageCounts;
    // A negative count means "use the derived total"; an explicit 0 is kept as 0.
    level.vehicleCount = layout.vehicleCount >= 0 ? layout.vehicleCount : vehicles;
    // Without separate level groups, the level describes the same lots as the scene.
    level.levelDataGridGroups =
        LevelGroups(layout.levelGroups.empty() ? layout.groups : layout.levelGroups);
    return level;
}

// Builds two parallel structures in one pass: the nodes themselves, and the gridData that
// SortController reads, which points at those nodes by path.
json MakeScene(const BoardLayout& layout) {
    json groups = json::array();
    json children = json::array();
    for (size_t g = 0; g < layout.groups.size(); ++g) {
        const auto& group = layout.groups[g];
        json lines = json::array();
        json lineNodes = json::array();
        for (size_t l = 0; l < group.lines.size(); ++l) {
            json lots = json::array();
            json lotNodes = json::array();
            for (size_t p = 0; p < group.lines[l].size(); ++p) {
                // A reference by path to the node created in the next statement; both use the same
                // g, l and p.
                lots.push_back({{"node", LotPath(int(g), int(l), int(p))}});
                lotNodes.push_back({{"template", "Templates/ParkingLot"},
                                    {"name", "P" + std::to_string(p)},
                                    {"position", {1.5 * double(p), 0, 0}}});
            }
            lines.push_back({{"parkingLots", lots}});
            lineNodes.push_back({{"name", "L" + std::to_string(l)},
                                 {"position", {0, 0, 2.0 * double(l)}},
                                 {"children", lotNodes}});
        }
        groups.push_back({{"hasUpperRoad", group.upperRoad},
                          {"hasLowerRoad", group.lowerRoad},
                          {"lines", lines}});
        children.push_back({{"name", "G" + std::to_string(g)},
                            {"position", {0, 0, 12.0 * double(g)}},
                            {"children", lineNodes}});
    }
    json garages = json::array();
    for (size_t i = 0; i < layout.garages.size(); ++i) {
        const auto& garage = layout.garages[i];
        const std::string name = "Garage" + std::to_string(i);
        garages.push_back({{"node", "Board/" + name}});
        children.push_back(
            {{"name", name},
             {"position", {1.5 * garage.index, 0, 12.0 * garage.group + 2.0 * garage.line - 3}},
             {"components",
              {{{"type", "GarageController"},
                {"neighborParkingLot",
                 {{"node", LotPath(garage.group, garage.line, garage.index)}}},
                {"vehicleCountTxt", {{"node", "Board/" + name + "/Count"}}}}}},
             {"children",
              {{{"name", "Count"}, {"components", {{{"type", "Text"}, {"text", "0"}}}}}}}});
    }
    // The brace depth matters here: the JSON library reads a list as an object when every element
    // is a pair that starts with a string, and as an array otherwise.
    json board = {{"name", "Board"},
                  {"components",
                   {{{"type", "SortController"},
                     {"gridData", {{"gridGroups", groups}}},
                     {"garages", garages}},
                    {{"type", "FillController"},
                     {"vehiclePrefab", {{"template", "Templates/Vehicle"}}},
                     {"passengerPrefab", {{"template", "Templates/Passenger"}}}}}},
                  {"children", children}};
    // Looks straight down from a height of 30. x = 3 is the middle lot of a five-lot line.
    json camera = {{"name", "Main Camera"},
                   {"position", {3, 30, 4}},
                   {"rotation", {90, 0, 0}},
                   {"components", {{{"type", "Camera"}, {"fieldOfView", 40}}}}};
    json nodes = {camera, board};
    // The tutorial refers to lots 0, 2 and 3 of the first line, so a layout that turns it on needs
    // at least four lots there.
    if (layout.tutorial) {
        nodes.push_back(
            {{"name", "Tutorial"},
             {"components",
              {{{"type", "TutorialManager"},
                {"firstParkingLot", {{"node", LotPath(0, 0, 0)}}},
                {"firstHand", {{"node", "Tutorial/FirstHand"}}},
                {"secondHand", {{"node", "Tutorial/SecondHand"}}},
                {"targetLots", {{{"node", LotPath(0, 0, 2)}}, {{"node", LotPath(0, 0, 3)}}}}}}},
             {"children",
              {{{"name", "FirstHand"}, {"position", {0, 1, 0}}},
               {{"name", "SecondHand"}, {"position", {0, 1, 0}}, {"active", false}}}}});
    }
    return {{"nodes", nodes}};
}

// Registers the three prefabs under the paths that MakeScene uses. The component types have to be
// registered beforehand, and the templates have to exist before a scene that names them is loaded.
void AddTemplates(host::Runtime& runtime) {
    auto& templates = runtime.Templates();
    templates.FromJson(
        "Templates/ParkingLot",
        {{"name", "ParkingLot"},
         {"components",
          {{{"type", "ParkingLot"}},
           {{"type", "BoxCollider"}, {"center", {0, 0, 0}}, {"size", {1.4, 0.2, 1.8}}},
           {{"type", "MeshRenderer"},
            {"mesh", "box"},
            {"size", {1.4, 0.05, 1.8}},
            {"materials", {{{"_BaseColor", "#777777"}}, {{"_BaseColor", {1, 1, 1, 0}}}}}}}}});
    // Seat references and seat nodes grow together, one of each per seat, so their names stay in
    // step with kSeatsPerVehicle. Seats run backwards from z = 0.6 in steps of 0.4: 0.6, 0.2, -0.2
    // and so on.
    json seats = json::array();
    json seatNodes = json::array();
    for (int i = 0; i < GamePlay::Data::kSeatsPerVehicle; ++i) {
        seats.push_back({{"node", "Seats/Seat" + std::to_string(i)}});
        seatNodes.push_back({{"name", "Seat" + std::to_string(i)},
                             {"position", {0, 0.4, 0.6 - 0.4 * i}},
                             {"components", {{{"type", "Seat"}}}}});
    }
    // Paths in a template start below its own root, as in "Seats/Seat0", not at "Board". Renaming
    // a child here means changing the reference to it as well.
    templates.FromJson("Templates/Vehicle", {{"name", "Vehicle"},
                                             {"components",
                                              {{{"type", "Vehicle"},
                                                {"seats", seats},
                                                {"outline", {{"node", "Body"}}},
                                                {"busTopObject", {{"node", "Roof"}}},
                                                {"cloudObj", {{"node", "Cloud"}}}}}},
                                             {"children",
                                              {{{"name", "Body"},
                                                {"components",
                                                 {{{"type", "Outline"}, {"outlineWidth", 0}},
                                                  {{"type", "MeshRenderer"},
                                                   {"mesh", "box"},
                                                   {"materials", {{{"_BaseColor", "#DDDDDD"}}}}}}}},
                                               {{"name", "Roof"}, {"active", false}},
                                               {{"name", "Cloud"}},
                                               {{"name", "Seats"}, {"children", seatNodes}}}}});
    // Makes one body part of the passenger. The name passed in must be the one listed under
    // meshTransforms below.
    auto part = [](const char* name, double y) {
        return json{{"name", name},
                    {"position", {0, y, 0}},
                    {"components",
                     {{{"type", "MeshRenderer"},
                       {"mesh", "capsule"},
                       {"materials", {{{"_Color", "#FFFFFF"}}}}}}}};
    };
    templates.FromJson(
        "Templates/Passenger",
        {{"name", "Passenger"},
         {"components",
          {{{"type", "Passenger"}, {"meshTransforms", {{{"node", "Body"}}, {{"node", "Head"}}}}}}},
         {"children", {part("Body", 0.1), part("Head", 0.25)}}});
}

// The clips are written first because LoadBoard later passes this folder to the sound service.
// Haptics are static, so they are switched on here whatever an earlier test left behind.
BoardTest::BoardTest() {
    WriteSoundClips(resources_);
    host::RegisterHostComponents(runtime_.Templates().Registry());
    GamePlay::RegisterComponents(runtime_.Templates().Registry());
    AddTemplates(runtime_);
    Tessora::Audio::Haptics::enabled = true;
    Tessora::Audio::Haptics::Attach(&haptics_);
}

BoardTest::~BoardTest() {
    // Dropping the locator's reference and then the fixture's own lets the services go while the
    // runtime and preferences they were given still exist.
    ServiceLocator::Reset();
    gamePlay_.reset();
    // The static hook would otherwise keep pointing at this fixture's haptics_ after it is
    // destroyed.
    Tessora::Audio::Haptics::Attach(nullptr);
    Tessora::Audio::Haptics::enabled = true;
}

// Seeding comes first so that the random choices made while the board is set up can be repeated
// with the same seed. The scene is stored before the game-play service is created, as the level
// refers to it by the name "Board_T".
void BoardTest::LoadBoard(const BoardLayout& layout, uint64_t seed) {
    GamePlay::Random::SeedAll(seed);
    runtime_.Templates().FromJson("Scenes/Board_T", MakeScene(layout));
    level_ = MakeLevel(layout, "Board_T");
    // The locator has to be initialised before Current() can take registrations.
    ServiceLocator::Initialize();
    host::Node* container = SoundServiceContainer::Create(runtime_, resources_.Path());
    ServiceLocator::Current()->Register<ISoundService>(
        std::make_shared<SoundService>(container, preferences_, resources_.Path()));
    // Four copies: the list must be long enough; the saved level 1 plays ours.
    gamePlay_ = std::make_shared<GamePlayService>(
        runtime_, preferences_, std::vector<GamePlay::Data::LevelData>(4, level_));
    ServiceLocator::Current()->Register<IGamePlayService>(gamePlay_);
    // Only one frame has run when this returns; a test that needs a settled board goes on with
    // RunUntilIdle.
    runtime_.Step(kFrame);
}

void BoardTest::Run(float seconds) {
    // Adding 0.5 rounds to the nearest whole frame, so a quotient such as 5.9999 does not lose a
    // frame to truncation. Less than half a frame steps nothing.
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i)
        runtime_.Step(kFrame);
}

// `limit` is simulated time, counted in frames and not on the clock.
void BoardTest::RunUntilIdle(float limit) {
    // A few frames first: taps and garage releases start on the next frame.
    Run(0.1f);
    for (float t = 0; t < limit; t += kFrame) {
        Components::SortController* board = Board();
        // The check comes before the step, so an idle board is not stepped further. A missing
        // board counts as idle.
        if (!board || board->IsIdle())
            return;
        runtime_.Step(kFrame);
    }
    // A non-fatal failure: it marks the test as failed, yet the caller carries on with its own
    // checks.
    ADD_FAILURE() << "board still busy after " << limit << " s";
}

// Find wants a mutable runtime, hence the cast in a const method. The result can be null.
Components::SortController* BoardTest::Board() const {
    return Components::SortController::Find(const_cast<host::Runtime&>(runtime_));
}

// Null if the node is missing or has no ParkingLot, so callers check it before use.
Components::ParkingLot* BoardTest::Lot(int group, int line, int index) const {
    host::Node* node = runtime_.Find(LotPath(group, line, index));
    return node ? node->GetComponent<Components::ParkingLot>() : nullptr;
}

// Null covers both a missing lot and a lot without a vehicle.
Components::Vehicle* BoardTest::VehicleAt(int group, int line, int index) const {
    Components::ParkingLot* lot = Lot(group, line, index);
    return lot ? lot->GetVehicle() : nullptr;
}

// The index follows the order of layout.garages, which is how MakeScene numbers the nodes.
Components::GarageController* BoardTest::Garage(size_t index) const {
    host::Node* node = runtime_.Find("Board/Garage" + std::to_string(index));
    return node ? node->GetComponent<Components::GarageController>() : nullptr;
}

// Reseats the whole vehicle: `colors` is matched to the seats by index, surplus colours are
// ignored, and seats past its end get NONE.
void BoardTest::SetColors(Components::Vehicle* vehicle, const std::vector<ColorType>& colors) {
    // A failed ASSERT only returns from this helper; the test that called it keeps running.
    ASSERT_NE(vehicle, nullptr);
    const host::TemplateRef passenger = runtime_.Templates().Load("Templates/Passenger");
    for (size_t i = 0; i < vehicle->Seats().size(); ++i) {
        Components::Seat* seat = vehicle->Seats()[i];
        // The old passenger's node is destroyed while the seat can still hand it out; after
        // ClearPassenger that pointer would be gone.
        if (Components::Passenger* old = seat->GetPassenger())
            old->Node().Destroy();
        seat->ClearPassenger();
        // The label tells SpawnPassenger which colour to make, so it is set before the call and
        // put back to NONE after it.
        seat->colorLabel = i < colors.size() ? colors[i] : ColorType::NONE;
        seat->SpawnPassenger(passenger);
        seat->colorLabel = ColorType::NONE;
    }
}

// A lot without a vehicle passes null on and fails the assertion in the other overload.
void BoardTest::SetColors(int group, int line, int index, const std::vector<ColorType>& colors) {
    SetColors(VehicleAt(group, line, index), colors);
}

// An empty list stands for "no vehicle here", so a comparison with expected colours fails cleanly
// instead of dereferencing null.
std::vector<ColorType> BoardTest::ColorsAt(int group, int line, int index) const {
    Components::Vehicle* vehicle = VehicleAt(group, line, index);
    return vehicle ? vehicle->SeatColors() : std::vector<ColorType>{};
}

// Calls Click on the lot directly, with no camera or ray cast involved. The move starts on the
// next frame, so the test has to run some frames before looking at the board.
void BoardTest::Tap(int group, int line, int index) {
    Components::ParkingLot* lot = Lot(group, line, index);
    ASSERT_NE(lot, nullptr);
    lot->Click();
}

void BoardTest::EmptyLot(int group, int line, int index) {
    Components::ParkingLot* lot = Lot(group, line, index);
    ASSERT_NE(lot, nullptr);
    // A lot that is already empty is left alone. Otherwise the vehicle is destroyed and the lot's
    // link to it is cleared too, so that the lot does not go on reporting a destroyed vehicle.
    if (Components::Vehicle* vehicle = lot->GetVehicle()) {
        vehicle->DestroyVehicle();
        lot->ClearVehicle();
    }
}

// Counts exact matches of the clip name over the backend's whole history, so a test interested in
// one action compares the count before and after it. The reference cast throws if the runtime uses
// another audio backend.
size_t BoardTest::Played(const std::string& clip) const {
    auto& audio =
        dynamic_cast<host::NullAudioBackend&>(const_cast<host::Runtime&>(runtime_).Audio());
    size_t count = 0;
    for (const auto& played : audio.History())
        count += played.clip == clip ? 1 : 0;
    return count;
}

}  // namespace puzzle_test

namespace puzzle_test {

// Five lots with 2 and 3 empty leave vehicles at 0, 1 and 4. The gap lies at the two lots that the
// tutorial in MakeScene uses as targets.
BoardLayout ThreeVehicleLine() {
    BoardLayout layout;
    layout.groups = {Line(5)};
    layout.groups[0].lines[0][2].empty = true;
    layout.groups[0].lines[0][3].empty = true;
    layout.colorVariety = 2;
    layout.matchingPassengerCount = 2;
    return layout;
}

}  // namespace puzzle_test
