#include "puzzle/model/BoardState.h"

namespace GamePlay::Model {

namespace {

constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;

void Mix(uint64_t& h, uint8_t byte) {
    h ^= byte;
    h *= kFnvPrime;
}

constexpr float kLotDx = 1.5f;
constexpr float kLineDz = 2.6f;
constexpr float kGroupGap = 3.3f;  // one road between two blocks

}  // namespace

uint64_t BoardState::Hash() const {
    uint64_t h = kFnvOffset;
    for (const LotState& lot : lots) {
        Mix(h, static_cast<uint8_t>((lot.hasVehicle ? 1 : 0) | (lot.complete ? 2 : 0)));
        for (uint8_t seat : lot.seats)
            Mix(h, seat);
    }
    for (uint8_t next : garageNext)
        Mix(h, next);
    Mix(h, static_cast<uint8_t>(outcome));
    return h;
}

int BoardState::GarageVehiclesLeft(const BoardLayout& layout) const {
    int left = 0;
    for (size_t g = 0; g < layout.garages.size() && g < garageNext.size(); ++g)
        left += static_cast<int>(layout.garages[g].vehicles.size()) - garageNext[g];
    return left;
}

int BoardState::Passengers() const {
    int n = 0;
    for (const LotState& lot : lots) {
        if (!lot.hasVehicle)
            continue;
        for (uint8_t seat : lot.seats)
            n += seat != 0 ? 1 : 0;
    }
    return n;
}

std::string Describe(const BoardLayout& layout, const BoardState& state) {
    std::string out;
    for (size_t id = 0; id < state.lots.size(); ++id) {
        const LotState& lot = state.lots[id];
        if (!lot.hasVehicle)
            continue;
        const auto& c = layout.lots[id];
        out += "g" + std::to_string(c.group) + " l" + std::to_string(c.line) + " p" +
               std::to_string(c.index) + ":";
        for (uint8_t seat : lot.seats)
            out += " " + std::to_string(seat);
        out += lot.complete ? " (complete)\n" : "\n";
    }
    for (size_t g = 0; g < state.garageNext.size(); ++g) {
        out += "garage " + std::to_string(g) + ": " +
               std::to_string(layout.garages[g].vehicles.size() - state.garageNext[g]) +
               " waiting\n";
    }
    return out;
}

MadeBoard MakeBoard(const DrawnBoard& drawn) {
    MadeBoard made;
    std::vector<std::vector<std::string>> blocks(1);
    for (const std::string& row : drawn.rows) {
        if (row == "|")
            blocks.emplace_back();
        else
            blocks.back().push_back(row);
    }
    // Drawn top first: the last block is group 0, a block's last row line 0.
    float z = 0;
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) {
        BoardLayout::Group group;
        group.lowerRoad = drawn.lowerRoad;
        group.upperRoad = drawn.upperRoad;
        const int g = static_cast<int>(made.layout.groups.size());
        for (auto row = block->rbegin(); row != block->rend(); ++row) {
            std::vector<int> ids;
            for (size_t p = 0; p < row->size(); ++p) {
                const char ch = (*row)[p];
                BoardLayout::Lot lot;
                lot.x = kLotDx * static_cast<float>(p);
                lot.z = z;
                lot.invisible = ch == 'x';
                lot.obstacle = ch == '#';
                LotState state;
                if (ch >= '1' && ch <= '9') {
                    const size_t v = static_cast<size_t>(ch - '1');
                    if (v >= drawn.vehicles.size()) {
                        made.error = std::string("vehicle ") + ch + " is not listed";
                        return made;
                    }
                    state.hasVehicle = true;
                    state.seats = drawn.vehicles[v];
                } else if (ch != '.' && ch != '#' && ch != 'x') {
                    made.error = std::string("unknown lot character '") + ch + "'";
                    return made;
                }
                ids.push_back(static_cast<int>(made.layout.lots.size()));
                made.layout.lots.push_back(lot);
                made.state.lots.push_back(state);
            }
            group.lines.push_back(std::move(ids));
            z += kLineDz;
        }
        (void)g;
        made.layout.groups.push_back(std::move(group));
        z += kGroupGap - kLineDz;
    }
    for (const auto& garage : drawn.garages) {
        BoardLayout::Garage g;
        g.lot = made.layout.LotAt(garage.group, garage.line, garage.index);
        g.vehicles = garage.vehicles;
        made.layout.garages.push_back(std::move(g));
        made.state.garageNext.push_back(0);
    }
    made.error = made.layout.Finish();
    return made;
}

}  // namespace GamePlay::Model
