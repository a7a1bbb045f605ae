#include "puzzle/model/Solver.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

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

struct Node {
    BoardState state;
    int64_t parent = -1;
    Move move;
};

std::vector<Move> PathTo(const std::vector<Node>& nodes, int64_t index) {
    std::vector<Move> moves;
    for (int64_t i = index; nodes[static_cast<size_t>(i)].parent >= 0;
         i = nodes[static_cast<size_t>(i)].parent)
        moves.push_back(nodes[static_cast<size_t>(i)].move);
    std::reverse(moves.begin(), moves.end());
    return moves;
}

// Lower is more promising: passengers still on the board or in garages,
// and vehicles holding more than one colour.
int Score(const BoardLayout& layout, const BoardState& state) {
    int score = state.Passengers() + kSeats * state.GarageVehiclesLeft(layout);
    for (const LotState& lot : state.lots) {
        if (!lot.hasVehicle)
            continue;
        uint8_t first = 0;
        for (uint8_t c : lot.seats) {
            if (c == 0)
                continue;
            if (first == 0)
                first = c;
            else if (c != first) {
                score += 2;
                break;
            }
        }
    }
    return score;
}

}  // namespace

SolveResult Solve(const BoardModel& model, const BoardState& start, const SolveLimits& limits) {
    using Clock = std::chrono::steady_clock;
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

    std::vector<Node> nodes;
    std::unordered_multimap<uint64_t, int64_t> seen;
    auto visit = [&](const BoardState& state) {
        const uint64_t h = state.Hash();
        auto range = seen.equal_range(h);
        for (auto it = range.first; it != range.second; ++it) {
            if (nodes[static_cast<size_t>(it->second)].state.SameBoard(state))
                return false;
        }
        return true;
    };
    nodes.push_back({start, -1, {}});
    seen.emplace(start.Hash(), 0);
    size_t layerBegin = 0, layerEnd = 1;
    bool stopped = false;
    for (int depth = 0; depth < limits.maxDepth && layerBegin < layerEnd && !stopped; ++depth) {
        for (size_t i = layerBegin; i < layerEnd && !stopped; ++i) {
            const BoardState state = nodes[i].state;
            for (const Move& move : model.Moves(state)) {
                BoardState next = state;
                if (!model.Apply(next, move) || !visit(next))
                    continue;
                nodes.push_back({std::move(next), static_cast<int64_t>(i), move});
                const int64_t index = static_cast<int64_t>(nodes.size()) - 1;
                seen.emplace(nodes.back().state.Hash(), index);
                if (nodes.back().state.outcome == Outcome::Complete) {
                    result.status = SolveStatus::Fewest;
                    result.moves = PathTo(nodes, index);
                    result.statesSeen = static_cast<int64_t>(nodes.size());
                    return result;
                }
                if (static_cast<int64_t>(nodes.size()) >= limits.maxStates ||
                    Clock::now() > deadline) {
                    stopped = true;
                    break;
                }
            }
        }
        layerBegin = layerEnd;
        layerEnd = nodes.size();
    }
    result.statesSeen = static_cast<int64_t>(nodes.size());
    if (!stopped && layerBegin >= layerEnd) {
        result.status = SolveStatus::NoSolution;
        return result;
    }

    // Beam search: a way through, not the fewest.
    const BoardLayout& layout = model.Layout();
    std::vector<Node> beamNodes;
    beamNodes.push_back({start, -1, {}});
    std::vector<int64_t> beam{0};
    std::unordered_multimap<uint64_t, int64_t> beamSeen;
    for (int depth = 0; depth < limits.maxDepth && !beam.empty(); ++depth) {
        std::vector<std::pair<int, int64_t>> next;
        for (int64_t index : beam) {
            const BoardState state = beamNodes[static_cast<size_t>(index)].state;
            for (const Move& move : model.Moves(state)) {
                BoardState after = state;
                if (!model.Apply(after, move) || after.outcome == Outcome::Stuck)
                    continue;
                const uint64_t h = after.Hash();
                bool known = false;
                auto range = beamSeen.equal_range(h);
                for (auto it = range.first; it != range.second && !known; ++it)
                    known = beamNodes[static_cast<size_t>(it->second)].state.SameBoard(after);
                if (known)
                    continue;
                beamNodes.push_back({std::move(after), index, move});
                const int64_t added = static_cast<int64_t>(beamNodes.size()) - 1;
                beamSeen.emplace(h, added);
                const BoardState& s = beamNodes.back().state;
                if (s.outcome == Outcome::Complete) {
                    result.status = SolveStatus::Found;
                    result.moves = PathTo(beamNodes, added);
                    result.statesSeen += static_cast<int64_t>(beamNodes.size());
                    return result;
                }
                next.emplace_back(Score(layout, s), added);
            }
            if (Clock::now() > deadline)
                break;
        }
        std::stable_sort(next.begin(), next.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        beam.clear();
        for (size_t k = 0; k < next.size() && static_cast<int>(k) < limits.beamWidth; ++k)
            beam.push_back(next[k].second);
        if (Clock::now() > deadline)
            break;
    }
    result.statesSeen += static_cast<int64_t>(beamNodes.size());
    result.status = SolveStatus::Unknown;
    return result;
}

}  // namespace GamePlay::Model
