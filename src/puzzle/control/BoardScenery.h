#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/core/Component.h"
#include "puzzle/control/SceneryPlanner.h"

namespace host {
class MeshRenderer;
class Node;
class Runtime;
}  // namespace host

namespace GamePlay::Components {

class SortController;

// Dresses a loaded board from what its scene holds, so any board scene gets
// the same look: kerbs and a dashed centre line on every road (kerbs open
// where lots meet the road, the ends open where vehicles drive off), a depot
// with its door towards the lot on every garage, a sign behind every garage
// count, and trees, bushes and flower beds on the grass around, never on a
// road, a lot or a garage, the same for a scene every time (seeded by its
// name). Built once, at start, under this component's node.
class BoardScenery : public host::Component {
  public:
    static constexpr std::string_view kTypeName = "BoardScenery";
    static constexpr const char* kDepotTemplate = "Templates/GarageDepot";
    static constexpr const char* kSignTemplate = "Templates/GarageSign";

    std::string sceneName;

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(host::FieldReader& reader) override;
    void Start() override;

    // Adds the scenery to a loaded board scene (a root of its own) unless it
    // has it already; none when the scene holds no board.
    static BoardScenery* Dress(host::Runtime& runtime, const std::string& sceneName);

    // The decoration kinds, in the order of their templates.
    static const std::vector<PropKind>& Kinds();
    static const std::vector<std::string>& KindTemplates();

    // What the planner is asked for this runtime's board: the grass around it
    // and the ground that must stay clear (roads, lots, garages).
    static SceneryRequest RequestFor(const host::Runtime& runtime, std::string_view sceneName);
    // Every road of the scene: renderers whose node's name starts "Road".
    static std::vector<const host::MeshRenderer*> Roads(const host::Runtime& runtime);
    static GroundRect RectOf(const host::MeshRenderer& renderer);

    const std::vector<PlacedProp>& Props() const { return props_; }
    bool Built() const { return built_; }

  private:
    void Build();
    void DressRoads(const SortController* board);
    void DressGarages(const SortController* board);
    void PlaceProps();
    host::Node* Piece(host::Node* parent, const std::string& name, const char* mesh,
                      host::Vec3 position, host::Vec3 size, const char* colour, float radius = 0);
    host::Node* FromTemplate(const std::string& name, host::Node* parent);

    std::vector<PlacedProp> props_;
    bool built_ = false;
};

}  // namespace GamePlay::Components
