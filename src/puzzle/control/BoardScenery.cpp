/*
 * Decorates a board with kerbs, road dashes, garage depots and scattered props, placed from the
 * objects already in the scene. Dress adds the component unless one exists; its Start calls Build,
 * which dresses the roads, then the garages, then places the props, a single time. RequestFor
 * turns lots, garages and roads into ground rectangles to keep clear, PlanScenery picks the spots
 * and PlaceProps creates the nodes. Ground rectangles are two-dimensional: their y is world z.
 */
#include "puzzle/control/BoardScenery.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/render/MeshRenderer.h"
#include "host/scene/Template.h"
#include "host/ui/Text.h"
#include "puzzle/board/GarageController.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/board/Vehicle.h"
#include "puzzle/control/SortController.h"
#include "puzzle/data/ColorUtils.h"

namespace GamePlay::Components {

namespace {

// Road dressing, in world units.
constexpr float kKerbWidth = 0.14f;
constexpr float kKerbHeight = 0.08f;
constexpr float kDashLength = 0.7f;
// Measured from dash centre to dash centre, so dashes 0.7 long leave gaps of 0.8.
constexpr float kDashPitch = 1.5f;
constexpr float kDashWidth = 0.07f;
// A lot this close to a kerb's line opens the kerb across its width.
constexpr float kLotMeetsKerb = 0.45f;
// Grass decorated around the board.
constexpr float kSceneryHalfWidth = 9.5f;
constexpr float kSceneryBefore = 6.0f;  // in front of the board (towards the camera)
constexpr float kSceneryBeyond = 11.0f;
// A garage's depot stands on the side away from its lot.
constexpr float kDepotReach = 1.1f;

constexpr const char* kKerbColour = "#E4DFD3";
constexpr const char* kDashColour = "#F2EFE4";

host::Color Parse(const char* hex) {
    host::Color c;
    Extension::ColorUtils::TryParseHtmlColor(hex, c);
    return c;
}

// A prefix test: "Road2" matches, "SideRoad" does not. Nodes created here must not start with
// "Road", or Roads would take their renderers for roads.
bool IsRoadName(const std::string& name) {
    return name.rfind("Road", 0) == 0;
}

GroundRect LotRect(const ParkingLot& lot) {
    GroundRect rect;
    bool any = false;
    auto add = [&](const host::MeshRenderer& r) {
        const GroundRect one = BoardScenery::RectOf(r);
        rect = any ? GroundRect{glm::min(rect.min, one.min), glm::max(rect.max, one.max)} : one;
        any = true;
    };
    if (const auto* own = lot.Node().GetComponent<host::MeshRenderer>())
        add(*own);
    // A lot without a renderer of its own gets a fixed footprint, 1.5 wide and 2.6 deep, around
    // its position.
    if (!any) {
        const host::Vec3 p = lot.Node().Position();
        rect = {{p.x - 0.75f, p.z - 1.3f}, {p.x + 0.75f, p.z + 1.3f}};
    }
    return rect;
}

// Which way (+1: +x) a garage's door faces: towards its lot.
float DoorSide(const GarageController& garage) {
    const ParkingLot* lot = garage.NeighborParkingLot();
    // Without a neighbouring lot the door faces +x, as it does when both share the same x.
    if (!lot)
        return 1;
    return lot->Node().Position().x >= garage.Node().Position().x ? 1.0f : -1.0f;
}

// Grows the garage's base footprint by the depot's reach on the side behind the door. At x = 0
// with the door towards +x, it covers x from -1.9 to 0.8.
GroundRect GarageRect(const GarageController& garage) {
    const host::Vec3 p = garage.Node().Position();
    GroundRect rect{{p.x - 0.8f, p.z - 1.35f}, {p.x + 0.8f, p.z + 1.35f}};
    if (DoorSide(garage) > 0) {
        rect.min.x -= kDepotReach;
    } else {
        rect.max.x += kDepotReach;
    }
    return rect;
}

}  // namespace

void BoardScenery::ReadFields(host::FieldReader& reader) {
    reader.Read("sceneName", sceneName);
}

// The order must match KindTemplates, since a placed prop's kind is an index into that list as
// well.
const std::vector<PropKind>& BoardScenery::Kinds() {
    static const std::vector<PropKind> kinds = {
        {0.6f, 3, true},    // tree
        {0.42f, 3, false},  // bush
        {0.6f, 2, false},   // flower bed
    };
    return kinds;
}

const std::vector<std::string>& BoardScenery::KindTemplates() {
    static const std::vector<std::string> names = {
        "Templates/Scenery/Tree", "Templates/Scenery/Bush", "Templates/Scenery/FlowerBed"};
    return names;
}

// Ground rectangle around the renderer's box, found by rotating its eight corners and keeping the
// extremes in x and z. A box 2 by 1 on the ground, turned 90 degrees about y, gives 1 by 2; at
// slanted angles the result is larger than the box's real footprint.
GroundRect BoardScenery::RectOf(const host::MeshRenderer& renderer) {
    const host::Node& node = renderer.Node();
    const host::Vec3 half = renderer.size * node.LossyScale() * 0.5f;
    const host::Quat rotation = node.Rotation();
    const host::Vec3 centre = node.Position();
    host::Vec2 lo(1e9f), hi(-1e9f);
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 1, 2 and 4 of the counter choose the sign of x, y and z, so 0 to 7 visits each
        // corner once.
        const host::Vec3 local((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y,
                               (corner & 4) ? half.z : -half.z);
        const host::Vec3 p = centre + rotation * local;
        lo = glm::min(lo, host::Vec2(p.x, p.z));
        hi = glm::max(hi, host::Vec2(p.x, p.z));
    }
    return {lo, hi};
}

// The returned pointers are borrowed from the scene and hold only while those renderers exist.
// Roots about to be destroyed are skipped, so a board on its way out adds nothing.
std::vector<const host::MeshRenderer*> BoardScenery::Roads(const host::Runtime& runtime) {
    std::vector<const host::MeshRenderer*> roads;
    for (const auto& root : runtime.Roots()) {
        if (root->IsDestroyRequested())
            continue;
        for (const auto* r : root->GetComponentsInChildren<host::MeshRenderer>(true)) {
            if (IsRoadName(r->Node().Name()))
                roads.push_back(r);
        }
    }
    return roads;
}

SceneryRequest BoardScenery::RequestFor(const host::Runtime& runtime, std::string_view name) {
    SceneryRequest request;
    request.seedName = name;
    request.kinds = Kinds();
    // Starts inside out, so the first rectangle passed to grow replaces both corners.
    GroundRect board{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    auto grow = [&](const GroundRect& r) {
        board.min = glm::min(board.min, r.min);
        board.max = glm::max(board.max, r.max);
    };
    for (const auto& root : runtime.Roots()) {
        if (root->IsDestroyRequested())
            continue;
        // Invisible lots too: vehicles drive over them.
        for (const auto* lot : root->GetComponentsInChildren<ParkingLot>(true)) {
            request.keepOut.push_back(LotRect(*lot));
            grow(request.keepOut.back());
        }
        for (const auto* garage : root->GetComponentsInChildren<GarageController>(true)) {
            request.keepOut.push_back(GarageRect(*garage));
            grow(request.keepOut.back());
        }
    }
    // Roads come after lots and garages because each is grown with the board's current x range: a
    // road extends the board in depth but never in width.
    for (const auto* road : Roads(runtime)) {
        const GroundRect r = RectOf(*road);
        request.keepOut.push_back(r);
        grow({{board.min.x, r.min.y}, {board.max.x, r.max.y}});
    }
    // Still inside out in x means there was no lot or garage, even if there were roads; the board
    // then shrinks to the origin.
    if (board.min.x > board.max.x)
        board = {{0, 0}, {0, 0}};
    // Width is fixed and only depth follows the board: one reaching from z = -4 to 4 gives an area
    // from -10 to 15.
    request.area = {{-kSceneryHalfWidth, board.min.y - kSceneryBefore},
                    {kSceneryHalfWidth, board.max.y + kSceneryBeyond}};
    return request;
}

BoardScenery* BoardScenery::Dress(host::Runtime& runtime, const std::string& name) {
    SortController* board = SortController::Find(runtime);
    if (!board)
        return nullptr;
    for (const auto& root : runtime.Roots()) {
        if (root->IsDestroyRequested())
            continue;
        // A second call returns the component already there and leaves its sceneName unchanged.
        if (auto* existing = root->GetComponentInChildren<BoardScenery>(true))
            return existing;
    }
    host::Node* node = runtime.CreateNode("Scenery");
    auto* scenery = node->AddComponent<BoardScenery>();
    // Must be set before Build runs, as PlaceProps passes it on as the seed name.
    scenery->sceneName = name;
    return scenery;
}

void BoardScenery::Start() {
    Build();
}

void BoardScenery::Build() {
    if (built_)
        return;
    // Set before the work starts, so a repeated call adds no second set of pieces, even if the
    // first one threw.
    built_ = true;
    const SortController* board = SortController::Find(Runtime());
    DressRoads(board);
    DressGarages(board);
    PlaceProps();
}

host::Node* BoardScenery::Piece(host::Node* parent, const std::string& name, const char* mesh,
                                host::Vec3 position, host::Vec3 size, const char* colour,
                                float radius) {
    host::Node* node = Runtime().CreateNode(name, parent);
    node->SetPosition(position);
    auto* renderer = node->AddComponent<host::MeshRenderer>();
    renderer->mesh = mesh;
    renderer->size = size;
    renderer->radius = radius;
    // The material slot has to exist before it can be given a colour.
    renderer->Materials().resize(1);
    renderer->Materials()[0].SetColor("_BaseColor", Parse(colour));
    return node;
}

// Returns null when the template cannot be built, so callers must check; one bad template costs
// its own piece and the rest of the scenery still goes up.
host::Node* BoardScenery::FromTemplate(const std::string& name, host::Node* parent) {
    try {
        return Runtime().Templates().Instantiate(name, parent);
    } catch (const std::exception& e) {
        host::log::Warning("Scenery of '{}': template {} cannot be built ({}); left out", sceneName,
                           name, e.what());
        return nullptr;
    }
}

void BoardScenery::DressRoads(const SortController*) {
    std::vector<GroundRect> lots;
    for (const auto& root : Runtime().Roots()) {
        if (root->IsDestroyRequested())
            continue;
        // Invisible lots too: vehicles drive over them onto the road.
        for (const auto* lot : root->GetComponentsInChildren<ParkingLot>(true))
            lots.push_back(LotRect(*lot));
    }
    host::Node* roads = Runtime().CreateNode("Kerbs", &Node());
    int index = 0;
    for (const host::MeshRenderer* road : Roads(Runtime())) {
        const GroundRect r = RectOf(*road);
        // Height of the road's upper face, for a road box lying flat and centred on its node.
        const float top =
            road->Node().Position().y + road->size.y * road->Node().LossyScale().y * 0.5f;
        const float mid = (r.min.y + r.max.y) * 0.5f;
        host::Node* dressing = Runtime().CreateNode("Dressing" + std::to_string(index++), roads);
        // A dashed centre line the length of the road.
        for (float x = r.min.x + kDashPitch * 0.5f; x + kDashLength * 0.5f < r.max.x;
             x += kDashPitch) {
            // Raised by half its thickness, the dash rests on the road instead of sharing its
            // surface. A road from x = 0 to 6 gets dashes centred at 0.75, 2.25, 3.75 and 5.25.
            Piece(dressing, "Dash", "box", {x, top + 0.002f, mid},
                  {kDashLength, 0.004f, kDashWidth}, kDashColour);
        }
        // A kerb along each side, open where a lot meets it.
        for (float side : {-1.0f, 1.0f}) {
            // Half a kerb's width outside the road's edge, so the kerb touches the road without
            // covering it.
            const float z = side < 0 ? r.min.y - kKerbWidth * 0.5f : r.max.y + kKerbWidth * 0.5f;
            std::vector<std::pair<float, float>> gaps;
            for (const GroundRect& lot : lots) {
                const bool meets = lot.min.y - kLotMeetsKerb <= z && z <= lot.max.y + kLotMeetsKerb;
                if (meets && lot.max.x > r.min.x && lot.min.x < r.max.x)
                    gaps.push_back({lot.min.x, lot.max.x});
            }
            // The sweep below needs the gaps ordered by their left edge.
            std::sort(gaps.begin(), gaps.end());
            float from = r.min.x;
            auto lay = [&](float a, float b) {
                // Drops slivers, and also the negative lengths that come from overlapping gaps or
                // a lot reaching past the road's start.
                if (b - a < 0.2f)
                    return;
                // Sunk 0.02 into the road's level, leaving 0.06 of the kerb showing above it.
                Piece(dressing, "Kerb", "roundedBox",
                      {(a + b) * 0.5f, top + kKerbHeight * 0.5f - 0.02f, z},
                      {b - a, kKerbHeight, kKerbWidth}, kKerbColour, 0.035f);
            };
            for (const auto& [a, b] : gaps) {
                lay(from, a);
                // The maximum keeps overlapping gaps open: on a road from 0 to 10 with gaps 2 to 4
                // and 3 to 5, kerbs cover 0 to 2 and 5 to 10.
                from = std::max(from, b);
            }
            lay(from, r.max.x);
        }
    }
}

void BoardScenery::DressGarages(const SortController* board) {
    if (!board)
        return;
    for (GarageController* garage : board->Garages()) {
        if (!garage)
            continue;
        host::Node& node = garage->Node();
        // The scene's placeholder slab and wall give way to the depot.
        if (auto* own = node.GetComponent<host::MeshRenderer>())
            own->SetEnabled(false);
        for (const auto& child : node.Children()) {
            // Vehicles held under the garage keep their renderers. This loop must run before the
            // depot is added, since the depot becomes a child of the same node and could be hidden
            // too.
            if (child->GetComponent<Vehicle>())
                continue;
            if (auto* wall = child->GetComponent<host::MeshRenderer>())
                wall->SetEnabled(false);
        }
        if (host::Node* depot = FromTemplate(kDepotTemplate, &node)) {
            depot->SetLocalPosition({0, 0, 0});
            // The unturned depot serves a door towards +x; a door towards -x needs half a turn.
            depot->SetLocalEulerAngles({0, DoorSide(*garage) > 0 ? 0.0f : 180.0f, 0});
        }
        if (host::Text* count = garage->VehicleCountText()) {
            // Hung on the count text's own node, so the sign moves with the number; a garage
            // without a text gets no sign.
            if (host::Node* sign = FromTemplate(kSignTemplate, &count->Node()))
                sign->SetLocalPosition({0, 0, 0});
        }
    }
}

void BoardScenery::PlaceProps() {
    const SceneryRequest request = RequestFor(Runtime(), sceneName);
    props_ = PlanScenery(request);
    host::Node* props = Runtime().CreateNode("Props", &Node());
    const auto& templates = KindTemplates();
    for (const PlacedProp& prop : props_) {
        // The lookup with at() happens outside FromTemplate's try, so a kind with no template
        // entry throws, while a template that fails to build only skips this prop.
        host::Node* node = FromTemplate(templates.at(prop.kind), props);
        if (!node)
            continue;
        // The plan's y becomes world z, and props stand at height 0.
        node->SetPosition({prop.position.x, 0, prop.position.y});
        node->SetLocalEulerAngles({0, prop.turnDegrees, 0});
        node->SetLocalScale(host::Vec3(prop.scale));
    }
}

}  // namespace GamePlay::Components
