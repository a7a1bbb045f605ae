#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/core/Math.h"

namespace GamePlay::Components {

// A rectangle on the ground (x, z).
struct GroundRect {
    host::Vec2 min{0}, max{0};

    bool Overlaps(const GroundRect& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    GroundRect Grown(float by) const { return {min - host::Vec2(by), max + host::Vec2(by)}; }
};

// One kind of decoration: its footprint radius, how often it is picked
// against the others, and whether it stands tall enough to hide what lies
// just behind it from the camera (which looks along +z).
struct PropKind {
    float radius = 0.5f;
    float weight = 1;
    bool tall = false;
};

struct PlacedProp {
    size_t kind = 0;
    host::Vec2 position{0};  // x, z
    float turnDegrees = 0;   // about the vertical
    float scale = 1;
};

struct SceneryRequest {
    std::string_view seedName;        // the scene's name: the same name, the same scenery
    GroundRect area;                  // where decoration may go
    std::vector<GroundRect> keepOut;  // roads, lots, garages
    std::vector<PropKind> kinds;
    float spacing = 1.9f;     // one try per cell of this size
    float fill = 0.5f;        // share of cells that get a try
    float clearance = 0.25f;  // kept between a prop and anything kept clear
    float tallReach = 1.4f;   // a tall prop keeps this much more clear in front of the camera
};

// Decoration scattered over a jittered grid, none touching a kept-clear
// rectangle or another prop. Deterministic for a request: no state, its own
// random numbers from the seed name.
std::vector<PlacedProp> PlanScenery(const SceneryRequest& request);

// The footprint a placed prop keeps (for checks).
GroundRect PropFootprint(const PlacedProp& prop, const PropKind& kind);

}  // namespace GamePlay::Components
