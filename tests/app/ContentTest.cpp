/*
 * Checks the shipped levels and board scenes as content: that each level's numbers add up, that it
 * matches the scene it names, and that the boards are laid out, seen and tapped as the game needs.
 * Level data comes from ShippedLevels, while scene names and built scenes come from the shared
 * helpers, each built scene carrying its own runtime and board. The tests walk the grid from group
 * to line to lot, and the level data is nested the same way, so one set of indices finds a lot in
 * both. No test plays a level; each loads what it needs and leaves nothing behind for the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "ShippedContent.h"
#include "app/Autoplayer.h"
#include "app/BoardFraming.h"
#include "app/Game.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/physics/Camera.h"
#include "host/render/HostComponents.h"
#include "host/render/MeshRenderer.h"
#include "host/scene/Template.h"
#include "host/ui/Text.h"
#include "host/ui/UiOutline.h"
#include "puzzle/RegisterComponents.h"
#include "puzzle/board/GarageController.h"
#include "puzzle/board/GridUtils.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/control/SortController.h"
#include "puzzle/control/TutorialManager.h"
#include "puzzle/data/LevelData.h"
#include "puzzle/services/GamePlayService.h"

namespace {

using GamePlay::Components::GridUtils;
using GamePlay::Components::ParkingLot;
using GamePlay::Components::SortController;
using GamePlay::Data::LevelData;

// A failed load is recorded with EXPECT and an empty list returned, because ASSERT cannot be used
// in a function that returns a value. Callers must therefore check the size, or use at(), before
// they index into the list.
std::vector<LevelData> ShippedLevels() {
    std::string error;
    auto list = GamePlay::Data::LevelDataScriptable::Load(
        app::ResourcesRoot(), Core::Services::GamePlay::GamePlayService::kLevelListName, error);
    EXPECT_TRUE(list) << error;
    return list ? list->levelData : std::vector<LevelData>{};
}

std::vector<std::string> ShippedScenes() {
    return shipped::Scenes();
}

using shipped::BuiltScene;

// Vehicles a level puts on the board: one on each garage's lot at least.
int BoardVehicles(const LevelData& level) {
    int inGarages = 0;
    for (int n : level.garageVehicleCounts)
        inGarages += n;
    // The level's vehicle count includes those queued in garages, so the rest stand on the board.
    // With garages {3, 4}, 10 vehicles leave 3 on the board; 8 would leave 1, which is raised to 2
    // so that each garage's lot has one.
    return std::max(static_cast<int>(level.garageVehicleCounts.size()),
                    level.vehicleCount - inGarages);
}

TEST(ContentTest, TheLevelListRampsUpFromATutorial) {
    const auto levels = ShippedLevels();
    ASSERT_GE(levels.size(), 21u);  // index 0 is never played: twenty to play
    EXPECT_EQ(levels[1].scene, "Board_Tutorial");
    EXPECT_EQ(levels[1].colorVariety, 2);
    int most = 0;
    // Starts at 2 so that the first comparison is with the tutorial at index 1; the unplayed entry
    // at index 0 stays out of it. Neighbouring levels may have the same number of colours.
    for (size_t i = 2; i < levels.size(); ++i) {
        EXPECT_GE(levels[i].colorVariety, levels[i - 1].colorVariety)
            << "colours go back down at level " << i;
        most = std::max(most, levels[i].colorVariety);
    }
    EXPECT_GE(most, 8);
}

TEST(ContentTest, EveryLevelCanBeFilled) {
    const auto levels = ShippedLevels();
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelData& level = levels[i];
        int inGarages = 0;
        for (int n : level.garageVehicleCounts)
            inGarages += n;
        // The two counts overlap without being equal. A lot flagged empty, with no obstacle, is
        // open but not playable: no vehicle starts there, yet one can move in. An invisible lot
        // counts in neither.
        int playable = 0, open = 0;
        for (const auto& group : level.levelDataGridGroups) {
            for (const auto& line : group.lines) {
                for (const auto& lot : line.ParkingLots) {
                    playable += !lot.IsEmpty && !lot.IsInvisible ? 1 : 0;
                    open += !lot.IsObstacle && !lot.IsInvisible ? 1 : 0;
                }
            }
        }
        const int onBoard = BoardVehicles(level);
        // This is the level's vehicle count, except where BoardVehicles raised the board's share:
        // 8 vehicles with garages {3, 4} give 2 + 7 = 9 holders.
        const int holders = onBoard + inGarages;
        // The bounds below take a unit as four passengers and a vehicle as four seats. With 3
        // units there are 12 passengers: they fit into no fewer than 3 vehicles, and can give a
        // first passenger to no more than 12, so holders must lie between 3 and 12.
        const int units = std::max(level.colorVariety, level.matchingPassengerCount);
        EXPECT_GE(level.vehicleCount, level.matchingPassengerCount) << "level " << i;
        EXPECT_LE(onBoard, playable) << "level " << i;
        // Every vehicle starts with a passenger and every passenger has a seat.
        EXPECT_LE(units, holders) << "level " << i;
        EXPECT_LE(holders, 4 * units) << "level " << i;
        // Compares the vehicles standing at the start with every lot that could hold one. Those
        // still in garages do not count, as they take up no lot yet.
        EXPECT_GE(open - onBoard, 1) << "level " << i << " leaves no lot to move into";
        EXPECT_GT(level.moveCount, 0) << "level " << i;
    }
}

TEST(ContentTest, EveryLevelMatchesItsBoard) {
    const auto levels = ShippedLevels();
    // Levels can share a scene, so each scene is built once, on first use, and kept until the test
    // ends. That works because the test only reads from the scenes; a change made for one level
    // would be seen by the next.
    std::map<std::string, std::unique_ptr<BuiltScene>> scenes;
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelData& level = levels[i];
        // Looking up a new name inserts an empty pointer, and the reference lets the next lines
        // fill that same entry.
        auto& scene = scenes[level.scene];
        if (!scene)
            scene = std::make_unique<BuiltScene>(level.scene);
        ASSERT_NE(scene->board, nullptr) << level.scene;
        // An empty string means the level and the grid agree; anything else is the complaint,
        // which the failed comparison prints.
        EXPECT_EQ(SortController::CheckLevelMatchesGrid(level, scene->board->Grid(),
                                                        scene->board->Garages().size()),
                  "")
            << "level " << i;
        // The filling puts the first vehicles on the garages' lots.
        const auto& grid = scene->board->Grid();
        for (const auto* garage : scene->board->Garages()) {
            const ParkingLot* lot = garage->NeighborParkingLot();
            ASSERT_NE(lot, nullptr);
            bool found = false;
            // The garage hands over the lot itself and not its place in the grid, so the lot is
            // searched for by pointer to learn its group, line and position. Those three indices
            // are then needed to reach the level's flags for it.
            for (size_t g = 0; g < grid.gridGroups.size() && !found; ++g) {
                for (size_t l = 0; l < grid.gridGroups[g].lines.size() && !found; ++l) {
                    const auto& lots = grid.gridGroups[g].lines[l].parkingLots;
                    for (size_t p = 0; p < lots.size(); ++p) {
                        if (lots[p] != lot)
                            continue;
                        found = true;
                        // Position 0 or the last one in the line. In a line of five lots a garage
                        // may serve lot 0 or lot 4, but not lot 2.
                        EXPECT_TRUE(p == 0 || p + 1 == lots.size())
                            << "a garage serves an edge lot";
                        // Uses the grid's indices on the level data, so both must have the same
                        // number of groups, lines and lots.
                        const auto& flags = level.levelDataGridGroups[g].lines[l].ParkingLots[p];
                        EXPECT_FALSE(flags.IsEmpty || flags.IsInvisible || flags.IsObstacle)
                            << "level " << i << ": a garage's lot must start with a vehicle";
                    }
                }
            }
            // Fails when the garage points at a lot that is in none of the grid's lines, in which
            // case the checks inside the loops never ran.
            EXPECT_TRUE(found);
        }
    }
}

TEST(ContentTest, BoardsAreLaidOutTheWayVehiclesDrive) {
    for (const std::string& name : ShippedScenes()) {
        BuiltScene scene(name);
        ASSERT_NE(scene.board, nullptr) << name;
        const auto& groups = scene.board->Grid().gridGroups;
        // Holds the z of the last line seen, which is the top line of the block below once the
        // next group begins. The starting value is never compared, since both checks that read it
        // need g > 0.
        float previousTop = -1e9f;
        for (size_t g = 0; g < groups.size(); ++g) {
            const auto& lines = groups[g].lines;
            ASSERT_FALSE(lines.empty());
            const float bottom = lines.front().parkingLots.front()->Node().Position().z;
            // A road between two blocks is one road: 1.65 from either side.
            if (g > 0 && groups[g - 1].hasUpperRoad && groups[g].hasLowerRoad) {
                // With 1.65 on either side, a block whose top line is at z 2 must be followed by
                // one whose first line is at 5.3. If each block had a road of its own here, the
                // gap would be wider and this would fail.
                EXPECT_NEAR(bottom - previousTop, 2 * GridUtils::kRoadOffset, 1e-3f) << name;
            } else if (g > 0) {
                // Without a shared road the size of the gap is free; only the order of the blocks
                // along z is fixed.
                EXPECT_GT(bottom, previousTop) << name;
            }
            for (size_t l = 0; l < lines.size(); ++l) {
                const auto& lots = lines[l].parkingLots;
                // The spacing is measured between the first two lots, so a line must have at least
                // two.
                ASSERT_GE(lots.size(), 2u);
                const float z = lots.front()->Node().Position().z;
                const float step = lots[1]->Node().Position().x - lots[0]->Node().Position().x;
                // One check covers both mistakes, because lots that run backwards give a negative
                // step.
                EXPECT_GT(step, 1.3f) << name << ": lots overlap or run backwards";
                for (size_t p = 0; p < lots.size(); ++p) {
                    const auto pos = lots[p]->Node().Position();
                    EXPECT_NEAR(pos.z, z, 1e-4f) << name << ": a line is a row along x";
                    // Each lot is measured from the first one, not from its neighbour, so small
                    // errors cannot add up along the line. With the first lot at x -3 and a step
                    // of 1.5, lot 2 must be at 0.
                    EXPECT_NEAR(pos.x, lots[0]->Node().Position().x + step * p, 1e-3f)
                        << name << ": lots of a line are evenly spaced";
                    // Columns line up across lines and groups: the path finder
                    // counts columns, the vehicles drive by x.
                    const auto* first = groups[0].lines[0].parkingLots[p];
                    // The first line of the first group is the ruler for all the others, so no
                    // line may have more lots than it has.
                    EXPECT_NEAR(pos.x, first->Node().Position().x, 1e-3f) << name;
                }
                if (l > 0) {
                    EXPECT_GT(z, lines[l - 1].parkingLots.front()->Node().Position().z)
                        << name << ": line 0 is next to the lower road";
                }
                previousTop = z;
            }
        }
    }
}

TEST(ContentTest, EveryLotOfEveryBoardCanBeTapped) {
    for (const std::string& name : ShippedScenes()) {
        BuiltScene scene(name);
        ASSERT_NE(scene.board, nullptr) << name;
        ASSERT_NE(host::Camera::Main(scene.runtime), nullptr) << name;
        app::Autoplayer bot(scene.runtime, 1);
        // The bot's own search for a point decides: an empty result means it found no place on the
        // screen where a tap would reach this lot.
        for (const ParkingLot* lot : GridUtils::AllLots(scene.board->Grid()))
            EXPECT_TRUE(bot.TapPoint(*lot).has_value()) << name << " " << lot->Node().Name();
        // Garages stand beside the board, inside the picture too.
        const auto* camera = host::Camera::Main(scene.runtime);
        for (const auto* garage : scene.board->Garages()) {
            const auto p = camera->WorldToScreenPoint(garage->Node().Position());
            // The limits are the pixels of a 540 by 960 screen, the command line's default size.
            // Only the garage's own position is tested, not how far it reaches to either side.
            EXPECT_TRUE(p.x > 0 && p.x < 540 && p.y > 0 && p.y < 960) << name;
        }
    }
}

// On the tallest and the widest phone shapes, once the board is framed,
// every lot can still be tapped: no board is too wide or too deep for them.
TEST(ContentTest, EveryBoardCanBeTappedOnPhoneShapes) {
    struct Shape {
        int width, height;
    };
    // The shapes are 1:2.4 and 4:3, the narrowest and the widest that the framing test fits a
    // board to.
    for (const Shape shape : {Shape{540, 1296}, Shape{960, 720}}) {
        for (const std::string& name : ShippedScenes()) {
            // Built afresh for each shape, so the camera starts from the scene's own placing and
            // not from the previous framing.
            BuiltScene scene(name);
            ASSERT_NE(scene.board, nullptr) << name;
            // The size has to be set before framing, since how far back the camera goes depends on
            // the screen's shape. The tap points are looked up last, through the camera as it was
            // left.
            scene.runtime.SetScreenSize(shape.width, shape.height);
            ASSERT_TRUE(app::FrameBoard(scene.runtime)) << name;
            app::Autoplayer bot(scene.runtime, 1);
            for (const ParkingLot* lot : GridUtils::AllLots(scene.board->Grid())) {
                EXPECT_TRUE(bot.TapPoint(*lot).has_value())
                    << name << " " << lot->Node().Name() << " at " << shape.width << "x"
                    << shape.height;
            }
        }
    }
}

TEST(ContentTest, TheBoardsCoverEveryFeature) {
    // Collects the name of each feature met in any scene or level, then compares with the full
    // list at the end. The names are matched as text, so a wording changed here must be changed in
    // that list too.
    std::set<std::string> seen;
    for (const std::string& name : ShippedScenes()) {
        BuiltScene scene(name);
        ASSERT_NE(scene.board, nullptr) << name;
        const auto& groups = scene.board->Grid().gridGroups;
        if (groups.size() == 1)
            seen.insert("one group");
        // Written as g + 1 < size because size() - 1 would wrap round to a huge number for a board
        // without groups.
        for (size_t g = 0; g + 1 < groups.size(); ++g) {
            if (groups[g].hasUpperRoad && groups[g + 1].hasLowerRoad)
                seen.insert("two groups with a road between");
        }
        for (const auto& group : groups) {
            if (group.hasUpperRoad && group.hasLowerRoad)
                seen.insert("upper and lower roads");
        }
        if (groups.size() >= 3)
            seen.insert("three groups");
        for (const auto& group : groups) {
            for (const auto& line : group.lines) {
                if (line.parkingLots.size() >= 7)
                    seen.insert("seven lots a line");
            }
        }
        const size_t garages = scene.board->Garages().size();
        if (garages >= 1 && garages <= 3)
            seen.insert("garages " + std::to_string(garages));
        // Holds true for a garage at a smaller x than its lot and false for the other side, so two
        // entries mean that this one board has both.
        std::set<bool> sides;
        for (const auto* garage : scene.board->Garages()) {
            // A garage without a lot has no side to record and is passed over.
            if (const auto* lot = garage ? garage->NeighborParkingLot() : nullptr)
                sides.insert(garage->Node().Position().x < lot->Node().Position().x);
        }
        if (sides.size() == 2)
            seen.insert("garages on both sides");
        if (scene.runtime.Find("Tutorial"))
            seen.insert("tutorial");
    }
    // Queue lengths, obstacles and invisible lots are set by the level and not by the scene, so
    // they are gathered in a second pass.
    for (const LevelData& level : ShippedLevels()) {
        for (int queue : level.garageVehicleCounts) {
            if (queue >= 4)
                seen.insert("a garage queue of four or more");
        }
        for (const auto& group : level.levelDataGridGroups) {
            for (const auto& line : group.lines) {
                for (const auto& lot : line.ParkingLots) {
                    if (lot.IsObstacle)
                        seen.insert("obstacle lots");
                    if (lot.IsInvisible)
                        seen.insert("invisible lots");
                }
            }
        }
    }
    for (const char* feature :
         {"one group", "two groups with a road between", "upper and lower roads", "three groups",
          "seven lots a line", "garages 1", "garages 2", "garages 3", "garages on both sides",
          "a garage queue of four or more", "tutorial", "obstacle lots", "invisible lots"})
        EXPECT_TRUE(seen.count(feature)) << feature;
    EXPECT_GE(ShippedScenes().size(), 15u);
}

// WCAG contrast ratio of two opaque colours: 1 (same) to 21 (black on white).
double Contrast(const host::Color& a, const host::Color& b) {
    auto luminance = [](const host::Color& c) {
        // Turns a stored sRGB value into linear light, which is what luminance adds up. A channel
        // of 0.5 becomes about 0.214, so mid grey on white gives 1.05 / 0.264, about 3.98, and
        // just misses the 4.5 asked for below.
        auto channel = [](float v) {
            return v <= 0.04045f ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top whichever way round they are passed, so the order of the
    // arguments does not matter. The 0.05 also keeps the division valid for pure black. Alpha is
    // not looked at, hence the need for opaque colours.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A garage's count stands over its front vehicle: its digits contrast with
// the vehicle's body, and its outline keeps them readable on every other
// colour of the vehicle (roof, bonnet).
TEST(ContentTest, GarageCountsStandOutOnTheirVehicles) {
    constexpr double kReadable = 4.5;
    size_t counts = 0;
    for (const std::string& name : ShippedScenes()) {
        BuiltScene scene(name);
        ASSERT_NE(scene.board, nullptr) << name;
        // Skipped before a vehicle is made, as a board without garages has no count to read.
        if (scene.board->Garages().empty())
            continue;
        // The colours come from the vehicle template itself, so repainting it puts every garage's
        // digits to the test again.
        host::Node* vehicle = scene.runtime.Templates().Instantiate("Templates/Vehicle");
        host::Node* body = vehicle->Find("Body");
        ASSERT_NE(body, nullptr);
        const host::Color bodyColour =
            body->GetComponent<host::MeshRenderer>()->Materials().at(0).GetColor("_BaseColor");
        for (const auto* garage : scene.board->Garages()) {
            const host::Text* text = garage->VehicleCountText();
            ASSERT_NE(text, nullptr) << name;
            ++counts;
            const std::string where = name + "/" + garage->Node().Name();
            EXPECT_GE(Contrast(text->color, bodyColour), kReadable) << where;
            const auto* outline = text->Node().GetComponent<host::UiOutline>();
            ASSERT_NE(outline, nullptr) << where;
            EXPECT_TRUE(outline->Enabled()) << where;
            EXPECT_GT(std::abs(outline->effectDistance.x), 0) << where;
            // The outline must also differ from the digits it surrounds, or the two would merge
            // into one shape.
            EXPECT_GE(Contrast(text->color, outline->effectColor), kReadable) << where;
            for (const auto* part : vehicle->GetComponentsInChildren<host::MeshRenderer>(true)) {
                const host::Color c = part->Materials().at(0).GetColor("_BaseColor");
                // Either the digits or their outline may carry the contrast. A part that gives 2:1
                // with the digits and 6:1 with the outline passes; one close to both fails.
                EXPECT_GE(std::max(Contrast(text->color, c), Contrast(outline->effectColor, c)),
                          kReadable)
                    << where << " over " << part->Node().Name();
            }
        }
    }
    // Keeps the test from passing without having compared anything, as it would if no scene had a
    // garage.
    EXPECT_GT(counts, 0u);
}

TEST(ContentTest, TheTutorialPointsAtItsFirstMove) {
    BuiltScene scene("Board_Tutorial");
    host::Node* tutorial = scene.runtime.Find("Tutorial");
    ASSERT_NE(tutorial, nullptr);
    const auto* manager = tutorial->GetComponent<GamePlay::Components::TutorialManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->FirstParkingLot(), nullptr);
    ASSERT_NE(manager->FirstHand(), nullptr);
    ASSERT_NE(manager->SecondHand(), nullptr);
    // Only one hand shows at the start, so the player is pointed at a single lot.
    EXPECT_TRUE(manager->FirstHand()->ActiveSelf());
    EXPECT_FALSE(manager->SecondHand()->ActiveSelf());
    // The first hand hovers over the first lot.
    const auto hand = manager->FirstHand()->Position();
    const auto lot = manager->FirstParkingLot()->Node().Position();
    // The hand need not be exactly above the lot, and is given more room along z than along x.
    EXPECT_LT(std::abs(hand.x - lot.x), 0.8f);
    EXPECT_LT(std::abs(hand.z - lot.z), 1.2f);
    EXPECT_GT(hand.y, lot.y);
    // Its lot must always hold a vehicle: the tutorial level has exactly as
    // many vehicle lots as vehicles, the first lot among them.
    const auto levels = ShippedLevels();
    // at() throws if the list failed to load, so indexing levels[1] directly further down is
    // valid. Only the first line of the first group is looked at.
    const auto& flags = levels.at(1).levelDataGridGroups[0].lines[0].ParkingLots;
    ASSERT_FALSE(flags.empty());
    int vehicleLots = 0;
    for (const auto& f : flags)
        vehicleLots += !f.IsEmpty && !f.IsInvisible ? 1 : 0;
    // The counts must be equal, not merely large enough: with 4 such lots for 3 vehicles one would
    // stay free, and it could be the lot the hand points at.
    EXPECT_EQ(vehicleLots, levels[1].vehicleCount) << "every vehicle lot of the tutorial is taken";
    EXPECT_FALSE(flags[0].IsEmpty);
}

}  // namespace
