/*
 * Plays the board by taps, one step per frame. BeforeFrame drives a small state machine: once the
 * board has been at rest long enough it ranks the moves, taps the source lot, waits for the
 * selection to show, taps the target and waits for the move counter to rise. RankMoves turns the
 * board into MoveFacts, and ScoreMove judges those without touching the board. The steps share
 * from_, to_ and the frame counters, and a pair whose taps do not take goes into refused_, which
 * RankMoves skips.
 */
#include "app/Autoplayer.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>

#include "app/LevelFlow.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/physics/Camera.h"
#include "host/physics/Physics.h"
#include "puzzle/board/GarageController.h"
#include "puzzle/board/GridUtils.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/board/PathFinder.h"
#include "puzzle/board/Vehicle.h"
#include "puzzle/control/SortController.h"
#include "puzzle/services/IGamePlayService.h"

namespace app {

using GamePlay::Components::GarageController;
using GamePlay::Components::GridUtils;
using GamePlay::Components::ParkingLot;
using GamePlay::Components::PathFinder;
using GamePlay::Components::SortController;
using GamePlay::Components::Vehicle;
using GamePlay::Data::ColorType;
using GamePlay::Data::GridData;

namespace {

// A tap that did not select, or a move that did not start, within this many
// frames did not take.
constexpr int kTapTimeoutFrames = 20;
// The board must look at rest this many frames in a row before the next
// move, so a sort that is just about to start is not cut into.
constexpr int kQuietFrames = 3;
// Aim at the middle of the lot's collider rather than at its floor.
constexpr float kTapHeight = 0.3f;

// What the score weighs (see the strategy note in the header).
constexpr double kPerGathered = 10;
// Outweighs gathering alone: a mover already holds at least one of the colour, so it gains at most
// three, worth 30.
constexpr double kFillsVehicle = 50;
constexpr double kFillsNeighbour = 15;
constexpr double kEmptyVehiclePartner = 2;
constexpr double kFreesWayOut = 25;
constexpr double kBlocksWayOut = -15;
constexpr double kReleasesGarage = 6;
constexpr double kPerReachableLot = 4;
// Strong but not a ban: going back to gain one passenger and fill the vehicle still scores 10 + 50
// - 40 = 20.
constexpr double kUndo = -40;
// The other weights are whole numbers, so two different scores lie at least 1 apart and noise
// below 0.5 can only reorder equal ones.
constexpr double kNoise = 0.5;

// No vehicle gives all zeros, the same as an empty one, so callers that must tell them apart look
// at the lot.
ColourCounts CountsOf(const Vehicle* vehicle) {
    ColourCounts counts{};
    if (!vehicle)
        return counts;
    for (ColorType colour : vehicle->SeatColors()) {
        if (colour != ColorType::NONE)
            ++counts[static_cast<size_t>(colour)];
    }
    return counts;
}

int Passengers(const ColourCounts& counts) {
    int n = 0;
    for (size_t c = 1; c < counts.size(); ++c)
        n += counts[c];
    return n;
}

int ColoursIn(const ColourCounts& counts) {
    int n = 0;
    for (size_t c = 1; c < counts.size(); ++c)
        n += counts[c] > 0 ? 1 : 0;
    return n;
}

// A lot that can trade passengers with a vehicle arriving next to it.
bool IsPartner(const ParkingLot* lot) {
    const Vehicle* vehicle = lot ? lot->GetVehicle() : nullptr;
    return vehicle && !lot->isBlocked && !vehicle->isComplete;
}

// Empty lots a vehicle could still reach from a road, with one lot emptied
// and one filled as the move would leave them. The walk follows the path
// finder's grid: road rows in between the lines, free lots open.
int ReachableEmptyLots(const GridData& grid, const ParkingLot* emptied, const ParkingLot* filled) {
    // One row of the walk's grid. Rows are stacked as lower road, lines, upper road for each group
    // in turn, so the roads of two neighbouring groups end up side by side and connect.
    struct Row {
        const std::vector<ParkingLot*>* lots = nullptr;  // null: a road
    };
    std::vector<Row> rows;
    size_t columns = 0;
    for (const auto& group : grid.gridGroups) {
        if (group.hasLowerRoad)
            rows.push_back({});
        for (const auto& line : group.lines) {
            rows.push_back({&line.parkingLots});
            if (columns == 0)
                columns = line.parkingLots.size();
        }
        if (group.hasUpperRoad)
            rows.push_back({});
    }
    if (columns == 0)
        return 0;
    // Null stands for a road cell, or for a column that a shorter line does not have; the walk
    // passes through both.
    auto lotAt = [&](size_t r, size_t c) -> const ParkingLot* {
        const auto* lots = rows[r].lots;
        return lots && c < lots->size() ? (*lots)[c] : nullptr;
    };
    // The two changed lots are answered before the board is asked, because the vehicle has not
    // moved yet. With both null no real lot matches, and the board is read as it stands.
    auto open = [&](const ParkingLot* lot) {
        if (lot == emptied)
            return true;
        if (lot == filled)
            return false;
        return lot->IsFree();
    };
    // Cells are flattened by row: with 5 columns, row 2 column 3 is entry 13.
    std::vector<char> seen(rows.size() * columns, 0);
    std::deque<std::pair<size_t, size_t>> queue;
    // The walk starts from all road cells at once, so a lot is found whichever road leads to it,
    // and a grid without roads gives 0.
    for (size_t r = 0; r < rows.size(); ++r) {
        if (!rows[r].lots) {
            for (size_t c = 0; c < columns; ++c) {
                seen[r * columns + c] = 1;
                queue.emplace_back(r, c);
            }
        }
    }
    int reachable = 0;
    while (!queue.empty()) {
        const auto [r, c] = queue.front();
        queue.pop_front();
        const ParkingLot* here = lotAt(r, c);
        // Being walkable is not enough to be counted: the lot must also be empty, or emptied by
        // the move, and neither blocked nor an obstacle.
        if (here && (here == emptied || (here != filled && here->IsEmpty())) && !here->isBlocked &&
            !here->isObstacle)
            ++reachable;
        const std::pair<long, long> steps[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& [dr, dc] : steps) {
            // Signed arithmetic, so a step off row or column 0 shows as -1 and is rejected instead
            // of wrapping to a huge index.
            const long nr = static_cast<long>(r) + dr, nc = static_cast<long>(c) + dc;
            if (nr < 0 || nc < 0 || nr >= static_cast<long>(rows.size()) ||
                nc >= static_cast<long>(columns))
                continue;
            const size_t key = static_cast<size_t>(nr) * columns + static_cast<size_t>(nc);
            if (seen[key])
                continue;
            const ParkingLot* next = lotAt(static_cast<size_t>(nr), static_cast<size_t>(nc));
            if (next && !open(next))
                continue;
            // Marked when queued rather than when visited; otherwise two neighbours could queue
            // the same lot and it would be counted twice.
            seen[key] = 1;
            queue.emplace_back(static_cast<size_t>(nr), static_cast<size_t>(nc));
        }
    }
    return reachable;
}

// Lots standing between a complete vehicle that could not leave and a road
// it could leave by (same column, same group).
std::vector<const ParkingLot*> WaysOut(const GridData& grid) {
    std::vector<const ParkingLot*> ways;
    for (ParkingLot* lot : GridUtils::AllLots(grid)) {
        const Vehicle* vehicle = lot->GetVehicle();
        if (!vehicle || !vehicle->isComplete)
            continue;
        const auto& c = lot->Coord();
        const auto& group = grid.gridGroups[static_cast<size_t>(c.group)];
        const int lines = static_cast<int>(group.lines.size());
        if (group.hasLowerRoad) {
            for (int l = 0; l < c.line; ++l)
                ways.push_back(GridUtils::LotAt(grid, c.group, l, c.index));
        }
        if (group.hasUpperRoad) {
            for (int l = c.line + 1; l < lines; ++l)
                ways.push_back(GridUtils::LotAt(grid, c.group, l, c.index));
        }
    }
    std::erase(ways, nullptr);
    return ways;
}

bool Contains(const std::vector<const ParkingLot*>& lots, const ParkingLot* lot) {
    return std::find(lots.begin(), lots.end(), lot) != lots.end();
}

}  // namespace

// A given input is borrowed and must outlive the bot. ownInput_ is declared ahead of input_, so it
// is already built when input_ takes its pointer. The seed fixes the sequence of noise.
Autoplayer::Autoplayer(host::Runtime& runtime, uint64_t seed, host::PointerInput* input)
    : runtime_(runtime),
      ownInput_(input ? nullptr : std::make_unique<host::PointerInput>(runtime)),
      input_(input ? input : ownInput_.get()),
      random_(seed ^ 0xB07B07B07ull) {}

// The random generator, the tap count and loadsSeen_ are kept, so the noise runs on from one level
// to the next instead of repeating.
void Autoplayer::Reset() {
    step_ = Step::Waiting;
    from_ = nullptr;
    to_ = nullptr;
    stepFrames_ = 0;
    quietFrames_ = 0;
    awaitingSettle_ = false;
    refused_.clear();
    lastMove_ = {nullptr, nullptr};
}

std::optional<host::Vec2> Autoplayer::TapPoint(const ParkingLot& lot) const {
    const host::Camera* camera = host::Camera::Main(runtime_);
    if (!camera || !lot.Node().ActiveInHierarchy())
        return std::nullopt;
    const host::Vec3 aim = lot.Node().Position() + host::Vec3(0, kTapHeight, 0);
    const host::Vec3 screen = camera->WorldToScreenPoint(aim);
    const host::Vec2 point(screen.x, screen.y);
    if (screen.z <= 0 || point.x < 0 || point.y < 0 || point.x > camera->PixelWidth() ||
        point.y > camera->PixelHeight())
        return std::nullopt;
    // A lot whose collider is off (the tutorial turns one off) or hidden
    // behind another collider cannot be tapped.
    const auto hit = host::Physics::Raycast(runtime_, camera->ScreenPointToRay(point));
    // The first collider hit must sit on the lot's own node; one on a child node or on anything
    // nearer to the camera counts as a miss.
    if (!hit || !hit->collider || hit->collider->NodePtr() != &lot.Node())
        return std::nullopt;
    return point;
}

// A lot that cannot be tapped gets no input and adds nothing to the count. The caller is not told;
// in the Selecting and Moving steps the frame timeout notices.
void Autoplayer::Tap(const ParkingLot& lot) {
    if (const auto point = TapPoint(lot)) {
        input_->QueuePress(*point);
        input_->QueueRelease(*point);
        ++taps_;
    }
}

// Example with colours 1 and 2: the mover holds two of 1 and one of 2, one partner has two of 1,
// another three of 2. Both colours could reach four, but colour 2 gains three against two and
// becomes the lead: 30 + 50. The mover's two of colour 1 then complete the first partner, adding
// 15 for a total of 95 before the position terms.
double ScoreMove(const MoveFacts& facts) {
    const ColourCounts& mine = facts.mover;
    const int passengers = Passengers(mine);
    double score = 0;
    if (passengers == 0) {
        // An empty vehicle takes what its mixed neighbours hand over.
        for (const ColourCounts& p : facts.partners)
            score += ColoursIn(p) > 1 ? kEmptyVehiclePartner : 0;
    } else {
        // The colour the arrival would gather most of.
        int bestGain = 0, bestReach = 0;
        size_t lead = 0;
        for (size_t c = 1; c < mine.size(); ++c) {
            if (mine[c] == 0)
                continue;
            int available = 0;
            for (const ColourCounts& p : facts.partners) {
                const int k = p[c];
                // A partner that already has four of the colour is not counted as a source for it.
                available += (k > 0 && k < 4) ? k : 0;
            }
            const int gain = std::min(available, 4 - mine[c]);
            // The highest final count wins, not the largest gain; gain only decides between equal
            // counts.
            if (mine[c] + gain > bestReach || (mine[c] + gain == bestReach && gain > bestGain)) {
                bestReach = mine[c] + gain;
                bestGain = gain;
                lead = c;
            }
        }
        score += bestGain * kPerGathered;
        if (bestReach == 4)
            score += kFillsVehicle;
        // What it hands over may finish a neighbour.
        for (const ColourCounts& theirs : facts.partners) {
            for (size_t c = 1; c < mine.size(); ++c) {
                // The lead colour is left out because the mover keeps it. The break below pays the
                // bonus once per neighbour, even if two colours would qualify.
                if (c != lead && mine[c] > 0 && theirs[c] >= 2 && theirs[c] + mine[c] >= 4) {
                    score += kFillsNeighbour;
                    break;
                }
            }
        }
    }
    if (facts.leavesWayOut)
        score += kFreesWayOut;
    if (facts.entersWayOut)
        score += kBlocksWayOut;
    if (facts.leavesGarageLot)
        score += kReleasesGarage;
    // The change is negative when the move cuts lots off: losing three reachable lots costs 12.
    score += kPerReachableLot * facts.reachableChange;
    if (facts.undoesLastMove)
        score += kUndo;
    return score;
}

// Scores 1, 5, 5 give the order 1, 2, 0. The stable sort is what keeps index 1 ahead of 2.
std::vector<size_t> BestFirst(const std::vector<double>& scores) {
    std::vector<size_t> order(scores.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return scores[a] > scores[b]; });
    return order;
}

// Each scored move draws from random_, so an extra call changes the noise of later rankings even
// though the board is left alone.
std::vector<Autoplayer::Move> Autoplayer::RankMoves(const SortController& board) {
    const GridData& grid = board.Grid();
    const std::vector<ParkingLot*> lots = GridUtils::AllLots(grid);
    std::map<const ParkingLot*, ColourCounts> counts;
    for (const ParkingLot* lot : lots)
        counts[lot] = CountsOf(lot->GetVehicle());

    const std::vector<const ParkingLot*> waysOut = WaysOut(grid);
    std::vector<const ParkingLot*> garageLots;
    // An empty garage has nothing left to release, so leaving its lot earns no bonus.
    for (const GarageController* garage : board.Garages()) {
        if (garage && !garage->IsEmpty() && garage->NeighborParkingLot())
            garageLots.push_back(garage->NeighborParkingLot());
    }

    std::vector<ParkingLot*> sources, targets;
    for (ParkingLot* lot : lots) {
        const Vehicle* vehicle = lot->GetVehicle();
        const bool source = vehicle && !vehicle->isComplete && !lot->isBlocked &&
                            !lot->isObstacle && !lot->isReserved && !lot->HasBusyVehicle();
        const bool target = !vehicle && lot->IsFree() && !lot->isBlocked;
        if ((source || target) && TapPoint(*lot)) {
            (source ? sources : targets).push_back(lot);
        }
    }
    // The baseline is the same for every pair, so it is computed once; the walk inside the loop is
    // repeated per move.
    const int reachableNow = ReachableEmptyLots(grid, nullptr, nullptr);

    // What the board says about each legal move, then the scoring, which
    // looks at nothing else.
    std::uniform_real_distribution<double> noise(0, kNoise);
    std::vector<Move> moves;
    std::vector<double> scores;
    for (ParkingLot* from : sources) {
        for (ParkingLot* to : targets) {
            if (refused_.count({from, to}))
                continue;
            const auto path = PathFinder::FindPath(grid, from, to);
            // A path that ends anywhere but on the target is treated as no path.
            if (path.empty() || path.back() != to)
                continue;
            MoveFacts facts;
            facts.mover = counts[from];
            for (const ParkingLot* n : GridUtils::AdjacentLots(grid, *to)) {
                // The source lot still holds the mover at this point. Without this check a move to
                // the next lot would count the vehicle as its own partner.
                if (n != from && IsPartner(n))
                    facts.partners.push_back(counts[n]);
            }
            facts.leavesWayOut = Contains(waysOut, from);
            facts.entersWayOut = Contains(waysOut, to);
            facts.leavesGarageLot = Contains(garageLots, from);
            facts.reachableChange = ReachableEmptyLots(grid, from, to) - reachableNow;
            // The pair is compared reversed: after a move from A to B, the candidate from B to A
            // builds {A, B} and matches.
            facts.undoesLastMove = lastMove_ == std::pair<const void*, const void*>{to, from};
            const double score = ScoreMove(facts) + noise(random_);
            moves.push_back({from, to, score});
            scores.push_back(score);
        }
    }
    std::vector<Move> ranked;
    ranked.reserve(moves.size());
    for (size_t i : BestFirst(scores))
        ranked.push_back(moves[i]);
    return ranked;
}

bool Autoplayer::BoardAtRest(const SortController& board, const LevelFlow& flow) const {
    if (!board.IsStarted() || board.IsInert() || !board.IsIdle())
        return false;
    const auto& service = flow.Service();
    if (!service.IsInputEnabled() || service.IsPaused())
        return false;
    // The last move's sorting has played out.
    if (awaitingSettle_ && flow.SettledEvents() <= settledAtMove_)
        return false;
    for (const ParkingLot* lot : GridUtils::AllLots(board.Grid())) {
        if (lot->isReserved || lot->HasBusyVehicle())
            return false;
    }
    return true;
}

void Autoplayer::Abandon(SortController& board) {
    // The pair stays out of the ranking until some move goes through or Reset runs. A lot that has
    // been destroyed goes in as null, which matches no ranked pair.
    refused_.insert({from_.Get(), to_.Get()});
    // A selection left over would turn the next tap into a move.
    if (ParkingLot* selected = board.SelectedLot())
        Tap(*selected);
    step_ = Step::Waiting;
    quietFrames_ = 0;
}

Autoplayer::Status Autoplayer::BeforeFrame(const LevelFlow& flow) {
    // A level loaded behind the bot's back (the R, N or P keys) is a new
    // board: what it was waiting for will never come.
    if (flow.LoadedEvents() != loadsSeen_) {
        Reset();
        loadsSeen_ = flow.LoadedEvents();
    }
    SortController* board = SortController::Find(runtime_);
    // Nothing to play yet, or nothing more to play: neither counts as stuck, so the caller goes on
    // stepping frames.
    if (!board || flow.Decided())
        return Status::Playing;
    // A board that refused its level data never moves; waiting would only
    // run into the frame cap.
    if (board->IsStarted() && board->IsInert())
        return Status::Stuck;

    switch (step_) {
        case Step::Waiting: {
            if (!BoardAtRest(*board, flow)) {
                quietFrames_ = 0;
                return Status::Playing;
            }
            // The first two quiet frames return here and the third goes on. A single busy frame
            // starts the count again.
            if (++quietFrames_ < kQuietFrames)
                return Status::Playing;
            if (ParkingLot* selected = board->SelectedLot()) {
                Tap(*selected);  // clears it
                quietFrames_ = 0;
                return Status::Playing;
            }
            const std::vector<Move> moves = RankMoves(*board);
            // Also reached when legal moves remain but all of them have been refused.
            if (moves.empty())
                return Status::Stuck;
            // Held as weak references, because the lots may be destroyed before the next frame
            // reads them.
            from_ = moves.front().from;
            to_ = moves.front().to;
            Tap(*moves.front().from);
            step_ = Step::Selecting;
            stepFrames_ = 0;
            return Status::Playing;
        }
        case Step::Selecting: {
            ParkingLot* from = from_.Get();
            ParkingLot* to = to_.Get();
            if (!from || !to) {
                Abandon(*board);
                return Status::Playing;
            }
            if (board->SelectedLot() == from) {
                // Both counters are read before the second tap, so a later rise belongs to this
                // move and not to an earlier one.
                movesAtTap_ = flow.MovesMadeEvents();
                settledAtMove_ = flow.SettledEvents();
                Tap(*to);
                step_ = Step::Moving;
                stepFrames_ = 0;
            } else if (++stepFrames_ > kTapTimeoutFrames) {
                // Reached on the 21st look without the selection.
                Abandon(*board);
            }
            return Status::Playing;
        }
        case Step::Moving: {
            if (flow.MovesMadeEvents() > movesAtTap_) {
                lastMove_ = {from_.Get(), to_.Get()};
                // The board has changed, so pairs that failed before may work now.
                refused_.clear();
                awaitingSettle_ = true;
                step_ = Step::Waiting;
                quietFrames_ = 0;
            } else if (++stepFrames_ > kTapTimeoutFrames) {
                Abandon(*board);
            }
            return Status::Playing;
        }
    }
    return Status::Playing;
}

}  // namespace app
