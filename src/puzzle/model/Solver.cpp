#include "puzzle/model/Solver.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>
#include <utility>

#include "puzzle/model/Fnv.h"

namespace GamePlay::Model {

const char* ToString(SolveStatus status) {
    switch (status) {
        case SolveStatus::Fewest:
            return "fewest";
        case SolveStatus::Found:
            return "found";
        case SolveStatus::NoSolution:
            return "unsolvable";
        case SolveStatus::Unknown:
            return "unknown";
    }
    return "unknown";
}

namespace {

// Every board a search reached, each once: its key in one flat array, how
// it was reached and the random draws it was reached with. A board takes
// its key's bytes and 16 more, where a BoardState takes a few hundred.
class Store {
  public:
    explicit Store(const BoardCodec& codec)
        : codec_(codec), known_(1024, Hash{this}, Equal{this}) {}

    // The new board's index, or -1 when the same board is known already.
    int32_t Add(const BoardState& state, int32_t parent, Move move) {
        const size_t at = keys_.size();
        keys_.resize(at + codec_.KeySize());
        if (!codec_.Encode(state, keys_.data() + at)) {
            keys_.resize(at);
            return -1;
        }
        const auto index = static_cast<int32_t>(info_.size());
        info_.push_back(
            {parent, static_cast<int16_t>(move.from), static_cast<int16_t>(move.to), state.draws});
        if (!known_.insert(index).second) {
            info_.pop_back();
            keys_.resize(at);
            return -1;
        }
        return index;
    }
    BoardState Get(int32_t index) const {
        return codec_.Decode(Key(index), info_[static_cast<size_t>(index)].draws);
    }
    // The moves from the board's root (a board added without a parent).
    std::vector<Move> PathTo(int32_t index, int32_t* root = nullptr) const {
        std::vector<Move> moves;
        int32_t i = index;
        for (; info_[static_cast<size_t>(i)].parent >= 0;
             i = info_[static_cast<size_t>(i)].parent) {
            const Info& info = info_[static_cast<size_t>(i)];
            moves.push_back({info.from, info.to});
        }
        if (root)
            *root = i;
        std::reverse(moves.begin(), moves.end());
        return moves;
    }
    int64_t Size() const { return static_cast<int64_t>(info_.size()); }

  private:
    struct Info {
        int32_t parent = -1;
        int16_t from = -1, to = -1;
        uint64_t draws = 0;
    };
    const uint8_t* Key(int32_t index) const {
        return keys_.data() + static_cast<size_t>(index) * codec_.KeySize();
    }
    struct Hash {
        const Store* store;
        size_t operator()(int32_t index) const {
            const uint8_t* key = store->Key(index);
            uint64_t h = kFnvOffset;
            for (size_t i = 0; i < store->codec_.KeySize(); ++i) {
                FnvMix(h, key[i]);
            }
            return static_cast<size_t>(h ^ (h >> 29));
        }
    };
    struct Equal {
        const Store* store;
        bool operator()(int32_t a, int32_t b) const {
            return std::equal(store->Key(a), store->Key(a) + store->codec_.KeySize(),
                              store->Key(b));
        }
    };

    const BoardCodec& codec_;
    std::vector<uint8_t> keys_;
    std::vector<Info> info_;
    std::unordered_set<int32_t, Hash, Equal> known_;
};

// Lower is more promising: passengers still on the board or in garages,
// and every colour more than one in a vehicle (a vehicle of three colours
// has further to go than one of two).
int Score(const BoardLayout& layout, const BoardState& state) {
    int score = state.Passengers() + kSeats * state.GarageVehiclesLeft(layout);
    for (const LotState& lot : state.lots) {
        if (!lot.hasVehicle)
            continue;
        Seats distinct{};
        int colours = 0;
        for (uint8_t c : lot.seats) {
            if (c != 0 && std::find(distinct.begin(), distinct.begin() + colours, c) ==
                              distinct.begin() + colours)
                distinct[static_cast<size_t>(colours++)] = c;
        }
        score += std::max(0, colours - 1);
    }
    return score;
}

using Clock = std::chrono::steady_clock;

// Boards of one depth in the order they are looked at: the most promising
// first, so the depth that holds a way through finds it early.
using Layer = std::vector<std::pair<int, int32_t>>;

void Order(Layer& layer) {
    std::stable_sort(layer.begin(), layer.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

}  // namespace

SolveResult Solve(const BoardModel& model, const BoardState& start, const SolveLimits& limits) {
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(limits.maxSeconds));
    SolveResult result;
    if (start.outcome == Outcome::Complete) {
        result.status = SolveStatus::Fewest;
        return result;
    }
    if (start.outcome == Outcome::Stuck) {
        result.status = SolveStatus::NoSolution;
        return result;
    }
    result.lowerBound = 1;
    const BoardLayout& layout = model.Layout();
    const BoardCodec codec(layout, start);

    // Breadth first: the first way through is the fewest moves. A stuck
    // board is kept (so it is not played again) but never looked at.
    Store store(codec);
    if (store.Add(start, -1, {}) < 0) {
        result.status = SolveStatus::Unknown;
        return result;
    }
    Layer layer{{0, 0}};
    bool stopped = false;
    int depth = 0;
    for (; depth < limits.maxDepth && !layer.empty() && !stopped; ++depth) {
        Layer next;
        for (const auto& [score, index] : layer) {
            (void)score;
            const BoardState state = store.Get(index);
            for (const Move& move : model.Moves(state)) {
                BoardState after = state;
                if (!model.Apply(after, move))
                    continue;
                const int32_t added = store.Add(after, index, move);
                if (added < 0)
                    continue;
                if (after.outcome == Outcome::Complete) {
                    result.status = SolveStatus::Fewest;
                    result.moves = store.PathTo(added);
                    result.lowerBound = static_cast<int>(result.moves.size());
                    result.statesSeen = store.Size();
                    return result;
                }
                if (after.outcome == Outcome::Playing)
                    next.emplace_back(Score(layout, after), added);
                if (store.Size() >= limits.maxStates || Clock::now() > deadline) {
                    stopped = true;
                    break;
                }
            }
            if (stopped)
                break;
        }
        if (stopped)
            break;
        // Every board `depth` moves away was played on: no way through in
        // depth + 1 moves either.
        result.lowerBound = depth + 2;
        Order(next);
        layer = std::move(next);
    }
    result.statesSeen = store.Size();
    if (!stopped && layer.empty()) {
        result.status = SolveStatus::NoSolution;
        result.lowerBound = 0;
        return result;
    }

    // Beam search from the most promising boards of the deepest depth the
    // search had reached in full (every board `depth` moves away): a way
    // through, the fewest only when it is as short as the breadth-first
    // search has shown any way must be. A beam that runs into dead ends
    // tries again four times as wide while there is time, up to as wide as
    // the breadth-first search was allowed to grow; a beam keeps at most
    // kBeamBoards boards for each board that search could keep.
    constexpr int64_t kBeamBoards = 32;
    const int64_t widest = std::max<int64_t>(limits.beamWidth, limits.maxStates);
    for (int64_t width = limits.beamWidth; width > 0 && width <= widest && Clock::now() <= deadline;
         width *= 4) {
        Store beamStore(codec);
        std::vector<int32_t> origin;  // per beam root: its board in `store`
        Layer beam;
        for (const auto& [score, index] : layer) {
            if (static_cast<int64_t>(beam.size()) >= width)
                break;
            const int32_t root = beamStore.Add(store.Get(index), -1, {});
            if (root < 0)
                continue;
            origin.resize(static_cast<size_t>(root) + 1, -1);
            origin[static_cast<size_t>(root)] = index;
            beam.emplace_back(score, root);
        }
        for (int d = depth; d < limits.maxDepth && !beam.empty(); ++d) {
            Layer next;
            for (const auto& [score, index] : beam) {
                (void)score;
                const BoardState state = beamStore.Get(index);
                for (const Move& move : model.Moves(state)) {
                    BoardState after = state;
                    if (!model.Apply(after, move) || after.outcome == Outcome::Stuck)
                        continue;
                    const int32_t added = beamStore.Add(after, index, move);
                    if (added < 0)
                        continue;
                    if (after.outcome == Outcome::Complete) {
                        int32_t root = -1;
                        const std::vector<Move> tail = beamStore.PathTo(added, &root);
                        result.moves = store.PathTo(origin[static_cast<size_t>(root)]);
                        result.moves.insert(result.moves.end(), tail.begin(), tail.end());
                        result.status = static_cast<int>(result.moves.size()) <= result.lowerBound
                                            ? SolveStatus::Fewest
                                            : SolveStatus::Found;
                        result.statesSeen += beamStore.Size();
                        return result;
                    }
                    next.emplace_back(Score(layout, after), added);
                }
                if (Clock::now() > deadline || beamStore.Size() > kBeamBoards * widest)
                    break;
            }
            Order(next);
            if (static_cast<int64_t>(next.size()) > width)
                next.resize(static_cast<size_t>(width));
            beam = std::move(next);
            if (Clock::now() > deadline || beamStore.Size() > kBeamBoards * widest)
                break;
        }
        result.statesSeen += beamStore.Size();
        if (!beam.empty())
            break;  // out of depth, time or room, not of width: wider finds no more
    }
    result.status = SolveStatus::Unknown;
    return result;
}

}  // namespace GamePlay::Model
