/*
 * Builds a board's layout and starting state from a text drawing, and turns states into other
 * forms: a hash, a compact byte key and readable text. A lot's id is its position in both the
 * layout's and the state's lot list, so the two lists must stay parallel. A codec takes its sizes
 * and seat width from one layout and one state. Encode and Decode then walk lots, garages and
 * outcome in the same order, so a change to one needs the same change in the other.
 */
#include "puzzle/model/BoardState.h"

#include "puzzle/model/Fnv.h"

namespace GamePlay::Model {

namespace {

constexpr float kLotDx = 1.5f;
constexpr float kLineDz = 2.6f;
constexpr float kGroupGap = 3.3f;  // one road between two blocks

}  // namespace

uint64_t BoardState::Hash() const {
    uint64_t h = kFnvOffset;
    for (const LotState& lot : lots) {
        // Both flags share one byte: vehicle is bit 0, complete is bit 1.
        FnvMix(h, static_cast<uint8_t>((lot.hasVehicle ? 1 : 0) | (lot.complete ? 2 : 0)));
        for (uint8_t seat : lot.seats)
            FnvMix(h, seat);
    }
    for (uint8_t next : garageNext)
        FnvMix(h, next);
    // With the outcome mixed in, the hash covers the same fields as SameBoard, so equal boards
    // hash alike.
    FnvMix(h, static_cast<uint8_t>(outcome));
    return h;
}

int BoardState::GarageVehiclesLeft(const BoardLayout& layout) const {
    int left = 0;
    // garageNext counts the vehicles already gone: a queue of 3 with next at 1 adds 2.
    for (size_t g = 0; g < layout.garages.size() && g < garageNext.size(); ++g)
        left += static_cast<int>(layout.garages[g].vehicles.size()) - garageNext[g];
    return left;
}

int BoardState::Passengers() const {
    int n = 0;
    for (const LotState& lot : lots) {
        // Seat values on a lot without a vehicle don't count.
        if (!lot.hasVehicle)
            continue;
        for (uint8_t seat : lot.seats)
            n += seat != 0 ? 1 : 0;
    }
    return n;
}

BoardCodec::BoardCodec(const BoardLayout& layout, const BoardState& shape)
    : lots_(shape.lots.size()), garages_(shape.garageNext.size()) {
    // Passengers only change seats: the board's and the garages' vehicles
    // hold every colour a later board can.
    for (const LotState& lot : shape.lots) {
        for (uint8_t seat : lot.seats)
            wide_ = wide_ || seat >= 32;
    }
    for (const auto& garage : layout.garages) {
        for (const Seats& seats : garage.vehicles) {
            for (uint8_t seat : seats)
                wide_ = wide_ || seat >= 32;
        }
    }
    // 10 lots and 2 garages take 10 * 3 + 2 + 1 = 33 bytes, or 53 when wide.
    keySize_ = lots_ * (wide_ ? 5 : 3) + garages_ + 1;
}

// The caller provides KeySize() bytes at `key`. After a false return the key may be partly
// written, because a colour too large for the narrow form is found only on reaching its lot.
bool BoardCodec::Encode(const BoardState& state, uint8_t* key) const {
    if (state.lots.size() != lots_ || state.garageNext.size() != garages_)
        return false;
    uint8_t* out = key;
    for (const LotState& lot : state.lots) {
        const uint32_t flags = (lot.hasVehicle ? 1u : 0u) | (lot.complete ? 2u : 0u);
        if (wide_) {
            *out++ = static_cast<uint8_t>(flags);
            for (uint8_t seat : lot.seats)
                *out++ = seat;
            continue;
        }
        uint32_t packed = flags;
        for (size_t s = 0; s < lot.seats.size(); ++s) {
            if (lot.seats[s] >= 32)
                return false;
            // Seats start at bits 2, 7, 12 and 17, so 22 bits fit in three bytes. A vehicle with
            // seats 1 1 2 0, not complete, gives 1 + 4 + 128 + 8192 = 0x2085, stored as 85 20 00.
            packed |= static_cast<uint32_t>(lot.seats[s]) << (2 + 5 * s);
        }
        *out++ = static_cast<uint8_t>(packed);
        *out++ = static_cast<uint8_t>(packed >> 8);
        *out++ = static_cast<uint8_t>(packed >> 16);
    }
    for (uint8_t next : state.garageNext)
        *out++ = next;
    *out = static_cast<uint8_t>(state.outcome);
    return true;
}

// Nothing in the key tells its length or width, so it must come from a codec with the same lot
// count, garage count and seat width.
BoardState BoardCodec::Decode(const uint8_t* key, uint64_t draws) const {
    BoardState state;
    state.lots.resize(lots_);
    const uint8_t* in = key;
    for (LotState& lot : state.lots) {
        uint32_t flags = 0;
        if (wide_) {
            flags = *in++;
            for (uint8_t& seat : lot.seats)
                seat = *in++;
        } else {
            // Low byte first, as Encode writes it, whatever the machine's byte order.
            const uint32_t packed = static_cast<uint32_t>(in[0]) |
                                    static_cast<uint32_t>(in[1]) << 8 |
                                    static_cast<uint32_t>(in[2]) << 16;
            in += 3;
            flags = packed & 3u;
            for (size_t s = 0; s < lot.seats.size(); ++s)
                lot.seats[s] = static_cast<uint8_t>((packed >> (2 + 5 * s)) & 31u);
        }
        lot.hasVehicle = (flags & 1u) != 0;
        lot.complete = (flags & 2u) != 0;
    }
    state.garageNext.assign(in, in + garages_);
    in += garages_;
    state.outcome = static_cast<Outcome>(*in);
    state.draws = draws;
    return state;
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

// Stops at the first bad character, leaving the layout and state half built, so check `error`
// before using either.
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
                    // Digits count from 1: '3' needs at least three listed vehicles. Lots may
                    // repeat a digit, each getting its own copy of the seats.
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
                // The id is taken before the lot is added, and layout and state grow together,
                // which keeps them parallel.
                ids.push_back(static_cast<int>(made.layout.lots.size()));
                made.layout.lots.push_back(lot);
                made.state.lots.push_back(state);
            }
            group.lines.push_back(std::move(ids));
            z += kLineDz;
        }
        (void)g;
        made.layout.groups.push_back(std::move(group));
        // The last line already moved z by 2.6; adding 0.7 more makes the step to the next block
        // 3.3.
        z += kGroupGap - kLineDz;
    }
    for (const auto& garage : drawn.garages) {
        BoardLayout::Garage g;
        // The lookup needs the groups built above, and its group and line count from the bottom of
        // the drawing.
        g.lot = made.layout.LotAt(garage.group, garage.line, garage.index);
        g.vehicles = garage.vehicles;
        made.layout.garages.push_back(std::move(g));
        made.state.garageNext.push_back(0);
    }
    // Runs last, once lots, groups and garages are all in place; its result becomes the board's
    // error.
    made.error = made.layout.Finish();
    return made;
}

}  // namespace GamePlay::Model
