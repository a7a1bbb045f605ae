/*
 * Scatters decoration over a ground rectangle, with the same result each time for the same
 * request. The area is cut into square cells that get at most one prop each, with kind, place,
 * turn and scale drawn from a generator seeded by the hashed name. A prop is kept only if its
 * footprint lies inside the area, clear of the keep-out rectangles and of the props accepted
 * before it, so earlier cells win over later ones.
 */
#include "puzzle/control/SceneryPlanner.h"

#include <algorithm>
#include <cmath>

namespace GamePlay::Components {

namespace {

// SplitMix64: the same numbers on every platform, unlike the standard
// library's distributions.
class Numbers {
  public:
    explicit Numbers(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 <= x < 1
    float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }
    // Unit() keeps 24 random bits, as many as a float holds exactly, so its result stays below 1.
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

  private:
    uint64_t state_;
};

uint64_t HashName(std::string_view name) {
    uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a
    // Reading the bytes as unsigned gives a non-ASCII name the same hash whether plain char is
    // signed or not.
    for (unsigned char c : name) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return h;
}

}  // namespace

GroundRect PropFootprint(const PlacedProp& prop, const PropKind& kind) {
    const float r = kind.radius * prop.scale;
    return {prop.position - host::Vec2(r), prop.position + host::Vec2(r)};
}

std::vector<PlacedProp> PlanScenery(const SceneryRequest& request) {
    std::vector<PlacedProp> placed;
    if (request.kinds.empty() || request.spacing <= 0)
        return placed;
    float totalWeight = 0;
    for (const PropKind& k : request.kinds)
        totalWeight += std::max(k.weight, 0.0f);
    if (totalWeight <= 0)
        return placed;
    Numbers numbers(HashName(request.seedName));
    const GroundRect& area = request.area;
    // Only whole cells count: an area 10 wide with spacing 1.9 gives floor(5.26) = 5 columns and
    // leaves a strip of 0.5 at the max side.
    const int columns = static_cast<int>(std::floor((area.max.x - area.min.x) / request.spacing));
    const int rows = static_cast<int>(std::floor((area.max.y - area.min.y) / request.spacing));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Every cell draws the same count of numbers, so one rejected
            // prop does not shift the rest of the scenery.
            const float tryIt = numbers.Unit();
            const float jx = numbers.Unit(), jz = numbers.Unit();
            const float pick = numbers.Unit() * totalWeight;
            const float turn = numbers.Range(0, 360);
            const float scale = numbers.Range(0.8f, 1.15f);
            if (tryIt >= request.fill)
                continue;
            // Walks the running sum of the weights: with weights 1, 0 and 3, a pick of 2 passes
            // the sums 1 and 1 and stops at 4, which is kind 2.
            size_t kind = 0;
            for (float acc = 0; kind < request.kinds.size(); ++kind) {
                acc += std::max(request.kinds[kind].weight, 0.0f);
                if (pick < acc)
                    break;
            }
            kind = std::min(kind, request.kinds.size() - 1);
            const PropKind& k = request.kinds[kind];
            PlacedProp prop;
            prop.kind = kind;
            prop.position = {area.min.x + (static_cast<float>(column) + jx) * request.spacing,
                             area.min.y + (static_cast<float>(row) + jz) * request.spacing};
            prop.turnDegrees = turn;
            prop.scale = scale;
            const GroundRect foot = PropFootprint(prop, k);
            if (foot.min.x < area.min.x || foot.max.x > area.max.x || foot.min.y < area.min.y ||
                foot.max.y > area.max.y)
                continue;
            // The clearance applies to keep-out rectangles only; props may stand edge to edge. For
            // a tall prop and a keep-out starting at z = 5, a reach of 1.4 moves that edge to 3.6,
            // so with a clearance of 0.25 a prop in front must end by 3.35.
            const GroundRect kept = foot.Grown(request.clearance);
            bool clear = true;
            for (const GroundRect& out : request.keepOut) {
                GroundRect blocked = out;
                if (k.tall)
                    blocked.min.y -= request.tallReach;  // it would stand in front of it
                if (kept.Overlaps(blocked)) {
                    clear = false;
                    break;
                }
            }
            for (const PlacedProp& other : placed) {
                if (!clear)
                    break;
                if (foot.Overlaps(PropFootprint(other, request.kinds[other.kind])))
                    clear = false;
            }
            if (clear)
                placed.push_back(prop);
        }
    }
    return placed;
}

}  // namespace GamePlay::Components
