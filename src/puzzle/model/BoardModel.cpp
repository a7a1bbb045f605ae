/*
 * Works out which moves a board allows and plays one of them until the board is at rest. Apply
 * checks the move, finds the waypoints and lets a Run step through timed events in frame order. A
 * vehicle that reaches its lot puts that lot in a queue; drains take lots from it one at a time
 * behind a gate, plan a swap of passengers and continue when the hops end. Frame order, queue
 * order and random draws together decide the result, so moving a call can change how a board plays
 * out.
 */
#include "puzzle/model/BoardModel.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <optional>
#include <set>
#include <utility>

#include "puzzle/model/ModelRandom.h"

namespace GamePlay::Model {

namespace {

// The game's times, in seconds (vehicle, lot and seat constants).
constexpr float kSegmentTimeFactor = 0.085f;
constexpr float kMinSegmentTime = 0.25f;
constexpr float kSameColumnTolerance = 0.05f;
constexpr float kGarageDriveIn = 0.15f + 0.45f + 0.2f;
constexpr float kHopTime = 0.3f;
constexpr float kPartStagger = 0.1f;
constexpr int kPassengerParts = 2;
constexpr float kFrame = 1.0f / 60.0f;

// Frames a tween of `seconds` advances before it completes.
int64_t FramesFor(float seconds) {
    // The small subtraction keeps float error from adding a frame: 0.4 s is 24 frames even if the
    // division gives slightly more than 24. The shortest segment, 0.25 s, takes 15 frames, and
    // nothing takes less than one.
    const auto frames = static_cast<int64_t>(std::ceil(seconds / kFrame - 1e-3f));
    return std::max<int64_t>(frames, 1);
}

struct Point {
    float x = 0, y = 0, z = 0;
};

float Distance(const Point& a, const Point& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The floor applies up to about 2.94 units: a step of 1.5 would take 0.1275 s and is raised to
// 0.25 s.
float SegmentTime(float distance) {
    return std::max(distance * kSegmentTimeFactor, kMinSegmentTime);
}

// Colour counts in the order the colours are first seen.
using Counts = std::vector<std::pair<uint8_t, int>>;

// Empty seats are left out: {2, 0, 1, 2} gives (2, 2), (1, 1). The first-seen order settles ties
// in the functions below.
Counts CountColors(const Seats& seats) {
    Counts counts;
    for (uint8_t c : seats) {
        if (c == 0)
            continue;
        auto it = std::find_if(counts.begin(), counts.end(), [c](auto& e) { return e.first == c; });
        if (it == counts.end())
            counts.emplace_back(c, 1);
        else
            ++it->second;
    }
    return counts;
}

int CountOf(const Counts& counts, uint8_t c) {
    for (const auto& [colour, n] : counts) {
        if (colour == c)
            return n;
    }
    return 0;
}

// On a tie the colour nearer the front stays, as only a larger count replaces it. No passengers
// gives 0, which is no colour.
uint8_t MostFrequent(const Counts& counts) {
    if (counts.empty())
        return 0;
    auto best = counts.front();
    for (const auto& e : counts) {
        if (e.second > best.second)
            best = e;
    }
    return best.first;
}

uint8_t LeastFrequent(const Counts& counts) {
    if (counts.empty())
        return 0;
    auto best = counts.front();
    for (const auto& e : counts) {
        if (e.second < best.second)
            best = e;
    }
    return best.first;
}

bool AllEqual(const Counts& counts) {
    return std::all_of(counts.begin(), counts.end(),
                       [&](auto& e) { return e.second == counts.front().second; });
}

int SeatCount(const Seats& seats, uint8_t c) {
    return static_cast<int>(std::count(seats.begin(), seats.end(), c));
}

int PassengerCount(const Seats& seats) {
    return kSeats - SeatCount(seats, 0);
}

// A proposal to bring passengers of `color` into `target`. `needed` is how many the target lacks
// for a full set. If betterLot is 0 or more, nobody moves: that lot should be sorted first.
struct Plan {
    int target = -1;
    uint8_t color = 0;
    int needed = kSeats;
    std::vector<std::pair<int, int>> sources;  // (lot, seat)
    int betterLot = -1;

    // A target with one passenger of the colour needs 3; with two sources it ends at 4 - 3 + 2 =
    // 3.
    int FinalCount() const { return kSeats - needed + static_cast<int>(sources.size()); }
    bool Fills() const { return static_cast<int>(sources.size()) == needed; }
};

// One move played to rest: the game's coroutines unrolled into calls, its
// tweens into events on a frame clock.
class Run {
  public:
    Run(const BoardLayout& layout, BoardState& state, ModelRandom& random)
        : layout_(layout),
          state_(state),
          random_(random),
          driveIn_(layout.lots.size(), false),
          reserved_(layout.lots.size(), false),
          pending_(layout.lots.size(), false),
          inFlight_(layout.lots.size(), false) {}

    bool Blocked(int lot) const {
        return layout_.lots[static_cast<size_t>(lot)].invisible ||
               driveIn_[static_cast<size_t>(lot)];
    }
    // A path may cross such a lot. Invisible lots and lots a garage vehicle is still driving into
    // count as free, even though the latter already hold a vehicle in the state. Obstacles and the
    // moving vehicle's goal do not.
    bool Free(int lot) const {
        if (layout_.lots[static_cast<size_t>(lot)].obstacle)
            return false;
        return !reserved_[static_cast<size_t>(lot)] && (Blocked(lot) || !Lot(lot).hasVehicle);
    }

    std::vector<int> CellPath(int from, int to) const;
    std::vector<int> FindPath(int from, int to) const;

    void Play(Move move, const std::vector<int>& path);

  private:
    enum class Kind { Leg, GarageArrival, SwapDone };
    struct Event {
        int64_t frame = 0;
        int64_t order = 0;
        Kind kind = Kind::Leg;
        int lot = -1;
        // The running number breaks ties, so events of one frame run in the order they were
        // scheduled. It also keeps the set from dropping a second event on the same frame.
        bool operator<(const Event& o) const {
            return frame != o.frame ? frame < o.frame : order < o.order;
        }
    };

    LotState& Lot(int lot) { return state_.lots[static_cast<size_t>(lot)]; }
    const LotState& Lot(int lot) const { return state_.lots[static_cast<size_t>(lot)]; }

    // A tween started now completes after `frames` advances: the same frame
    // when it starts before the frame's tweens run (a tap), else the next.
    void Schedule(Kind kind, int lot, int64_t frames) {
        // A 15-frame leg started by the tap at frame 0 ends at frame 14; the next 15-frame leg,
        // scheduled there, ends at frame 29.
        const int64_t first = inWalk_ ? frame_ + 1 : frame_;
        events_.insert({first + frames - 1, nextOrder_++, kind, lot});
    }
    float LegTime(int from, int to, const Point& start) const;

    // Works on a copy, so the layout's order stays fixed. The shuffle uses the move's random
    // source; an extra or missing call shifts later choices.
    std::vector<int> Neighbours(int lot) {
        std::vector<int> list = layout_.adjacent[static_cast<size_t>(lot)];
        random_.Shuffle(list);
        return list;
    }
    // Vehicles this one may trade with. Empty ones are included, while a complete vehicle that is
    // boxed in is left out so that its set is not broken up.
    std::vector<int> Partners(const std::vector<int>& neighbours) const {
        std::vector<int> partners;
        for (int n : neighbours) {
            if (!Blocked(n) && Lot(n).hasVehicle && !Lot(n).complete)
                partners.push_back(n);
        }
        return partners;
    }
    int ColourCountAt(int lot, uint8_t c) const {
        return Lot(lot).hasVehicle ? SeatCount(Lot(lot).seats, c) : 0;
    }
    bool HoldsThreeOfAnother(int lot, uint8_t except) const {
        if (!Lot(lot).hasVehicle)
            return false;
        for (const auto& [c, n] : CountColors(Lot(lot).seats)) {
            if (c != except && n >= 3)
                return true;
        }
        return false;
    }

    std::optional<Plan> ColourPlan(int target, uint8_t color, const std::vector<int>& neighbours);
    std::optional<Plan> EmptyVehiclePlan(int target, const std::vector<int>& partners);
    static std::optional<Plan> Choose(const std::vector<Plan>& plans);

    void ClearVehicle(int lot);
    void OnEmptied(int lot);
    bool TryComplete(int lot);
    bool CanLeave(int lot);
    void OnLotFilled(int lot);
    void SortByType(int lot);
    void Poll();

    void StartDrain();
    void DrainLoop();
    bool AfterLock();
    void ResumeDrain();
    void Release();
    void DrainExit();
    void SortLot(int lot);
    void SortLotTail();
    bool SortStep(int lot);
    bool SwapSeats(const Plan& plan);
    void SwapTail();
    void CheckResult();

    const BoardLayout& layout_;
    BoardState& state_;
    ModelRandom& random_;
    std::vector<bool> driveIn_;   // a garage vehicle is driving into the lot
    std::vector<bool> reserved_;  // the moving vehicle's goal
    std::vector<bool> pending_;   // a sort waits for the vehicle's hops to end
    std::vector<bool> inFlight_;  // passengers of the vehicle are hopping

    // Lots waiting to be sorted, the most urgent at the front. A lot may stand in it more than
    // once; a stale entry does no harm, since SortStep ignores a lot without a vehicle.
    std::deque<int> queue_;
    // The gate. It stays shut from the moment a drain takes a lot until SortLotTail, also over the
    // frames in which passengers hop, so only one swap is under way at a time.
    bool locked_ = false;
    int waiters_ = 0;  // drains waiting for the gate (all alike but for order)
    // Set while Release is waking drains; a release from inside that loop is then counted in
    // pendingHandoffs_ instead of nesting.
    bool handingOver_ = false;
    int pendingHandoffs_ = 0;

    std::set<Event> events_;
    int64_t frame_ = 0;
    int64_t nextOrder_ = 0;
    bool inWalk_ = false;
    int64_t polledFrame_ = -1;

    // The vehicle on its way and its waypoints.
    Seats moverSeats_{};
    bool moverComplete_ = false;
    std::vector<int> path_;
    // Index in path_ of the waypoint being driven to; path_[0] is the start.
    size_t leg_ = 0;
    // Keeps CheckResult from calling the board complete while the moving vehicle's passengers are
    // in no lot.
    int inTransit_ = 0;

    // The swap whose hops are under way.
    Plan swapPlan_;
    std::vector<int> swapTouched_;
};

// A* over the matrix with steps of cost 1 and the row-plus-column distance to the goal as
// estimate. The result runs from start to goal, with -1 for road cells, and is empty if there is
// no way. The start is not tested with Free, since its own vehicle stands there; the goal is,
// because it is entered like any other cell.
std::vector<int> Run::CellPath(int from, int to) const {
    const int rows = static_cast<int>(layout_.matrix.size());
    const int cols = layout_.columns;
    const int startRow = layout_.rowOfLot[static_cast<size_t>(from)];
    const int startCol = layout_.lots[static_cast<size_t>(from)].index;
    const int goalRow = layout_.rowOfLot[static_cast<size_t>(to)];
    const int goalCol = layout_.lots[static_cast<size_t>(to)].index;
    auto inside = [&](int r, int c) { return r >= 0 && r < rows && c >= 0 && c < cols; };
    if (!inside(startRow, startCol) || !inside(goalRow, goalCol))
        return {};
    auto lotAt = [&](int r, int c) {
        const auto& row = layout_.matrix[static_cast<size_t>(r)];
        return c < static_cast<int>(row.size()) ? row[static_cast<size_t>(c)] : -1;
    };
    struct Cell {
        int g = 0;
        int parent = -1;
        bool open = false;
        bool closed = false;
    };
    std::vector<Cell> cells(static_cast<size_t>(rows * cols));
    auto id = [&](int r, int c) { return r * cols + c; };
    auto h = [&](int r, int c) { return std::abs(r - goalRow) + std::abs(c - goalCol); };
    std::vector<int> open{id(startRow, startCol)};
    cells[static_cast<size_t>(open.front())].open = true;
    int reached = -1;
    while (!open.empty()) {
        size_t best = 0;
        int bestF = std::numeric_limits<int>::max();
        // Among equal estimates the earliest entry wins, and erase keeps the entries in order.
        // Together with the order of `steps` this picks one of several equally short routes, and
        // the route sets the driving time.
        for (size_t i = 0; i < open.size(); ++i) {
            const int cid = open[i];
            const int f = cells[static_cast<size_t>(cid)].g + h(cid / cols, cid % cols);
            if (f < bestF) {
                bestF = f;
                best = i;
            }
        }
        const int current = open[best];
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(best));
        Cell& cur = cells[static_cast<size_t>(current)];
        cur.open = false;
        cur.closed = true;
        const int r = current / cols, c = current % cols;
        if (r == goalRow && c == goalCol) {
            reached = current;
            break;
        }
        const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& step : steps) {
            const int nr = r + step[0], nc = c + step[1];
            if (!inside(nr, nc))
                continue;
            Cell& next = cells[static_cast<size_t>(id(nr, nc))];
            const int lot = lotAt(nr, nc);
            if (next.closed || (lot >= 0 && !Free(lot)))
                continue;
            const int g = cur.g + 1;
            if (next.open && next.g <= g)
                continue;
            next.g = g;
            next.parent = current;
            if (!next.open) {
                next.open = true;
                open.push_back(id(nr, nc));
            }
        }
    }
    if (reached < 0)
        return {};
    std::vector<int> path;
    for (int cid = reached; cid >= 0; cid = cells[static_cast<size_t>(cid)].parent)
        path.push_back(lotAt(cid / cols, cid % cols));
    return {path.rbegin(), path.rend()};
}

// Reduces a cell path to the lots where the vehicle turns. Road cells are dropped, and lots that
// then follow each other in one line become the first and the last of them: A, B, C in a line, a
// road cell, then D gives A, C, D. Two ends of one line joined by way of a road merge the same
// way, and LegTime adds the detour back.
std::vector<int> Run::FindPath(int from, int to) const {
    const std::vector<int> path = CellPath(from, to);
    if (path.size() <= 2 || path.back() < 0)
        return path;
    std::vector<int> lots;
    for (int lot : path) {
        if (lot >= 0)
            lots.push_back(lot);
    }
    auto at = [&](int lot) -> const BoardLayout::Lot& {
        return layout_.lots[static_cast<size_t>(lot)];
    };
    const int goalGroup = at(path.back()).group;
    std::vector<int> waypoints;
    bool hasPrevious = false;
    int previousGroup = 0;
    for (size_t i = 0; i < lots.size();) {
        size_t end = i + 1;
        const auto& c = at(lots[i]);
        while (end < lots.size() && at(lots[end]).group == c.group && at(lots[end]).line == c.line)
            ++end;
        if (end - i > 1) {
            // In a group that is only crossed, the run's entry lot is left out and its last lot
            // alone is a waypoint.
            const bool passThrough =
                hasPrevious && previousGroup != c.group && c.group != goalGroup;
            if (!passThrough)
                waypoints.push_back(lots[i]);
            waypoints.push_back(lots[end - 1]);
        } else {
            waypoints.push_back(lots[i]);
        }
        hasPrevious = true;
        previousGroup = c.group;
        i = end;
    }
    return waypoints;
}

// Seconds for one leg, where each straight piece has its own minimum time. Another line of the
// group or the next lot is one piece. Further along an outer line, the vehicle goes out to the
// road, along it and back: for 4.5 units that is 0.25 + 0.3825 + 0.25 = 0.8825 s, or 53 frames.
// Between groups it turns halfway between the two lines, unless both lots share a column.
float Run::LegTime(int from, int to, const Point& start) const {
    const auto& f = layout_.lots[static_cast<size_t>(from)];
    const auto& t = layout_.lots[static_cast<size_t>(to)];
    const Point fromPos{f.x, f.y, f.z}, target{t.x, t.y, t.z};
    if (from == to)
        return 0;
    if (f.group == t.group && f.line != t.line)
        return SegmentTime(Distance(fromPos, target));
    if (f.group == t.group && std::abs(f.index - t.index) == 1)
        return SegmentTime(Distance(start, target));
    std::vector<Point> points;
    if (f.group == t.group) {
        const float offset = layout_.RoadOffset(from);
        if (offset != 0) {
            points.push_back({start.x, start.y, start.z + offset});
            points.push_back({target.x, start.y, start.z + offset});
        }
    } else if (std::abs(start.x - target.x) > kSameColumnTolerance) {
        const float middle = (fromPos.z + target.z) / 2;
        points.push_back({start.x, start.y, middle});
        points.push_back({target.x, start.y, middle});
    }
    points.push_back({target.x, start.y, target.z});
    float total = 0;
    Point previous = start;
    for (const Point& p : points) {
        total += SegmentTime(Distance(previous, p));
        previous = p;
    }
    return total;
}

// ------------------------------------------------------------------ a move

void Run::Play(Move move, const std::vector<int>& path) {
    // The tap on the goal: the vehicle leaves its lot at once.
    reserved_[static_cast<size_t>(move.to)] = true;
    // The passengers are copied before ClearVehicle, which wipes the lot and may put a garage
    // vehicle in it at once. The goal is already reserved by then, so vehicles that look for a way
    // out during that call see it as taken.
    moverSeats_ = Lot(move.from).seats;
    moverComplete_ = Lot(move.from).complete;
    path_ = path;
    leg_ = 1;
    ++inTransit_;
    ClearVehicle(move.from);
    {
        const auto& p = layout_.lots[static_cast<size_t>(path_[0])];
        Schedule(Kind::Leg, -1, FramesFor(LegTime(path_[0], path_[1], {p.x, p.y, p.z})));
    }
    // Set only after the first events are scheduled: they belong to the tap and count the current
    // frame, while later ones start on the next.
    inWalk_ = true;
    while (!events_.empty()) {
        const Event event = *events_.begin();
        events_.erase(events_.begin());
        frame_ = event.frame;
        if (frame_ > polledFrame_) {
            // Waiting sorts look before the frame's tweens run.
            Poll();
            polledFrame_ = frame_;
        }
        switch (event.kind) {
            case Kind::Leg: {
                if (leg_ + 1 < path_.size()) {
                    ++leg_;
                    const auto& p = layout_.lots[static_cast<size_t>(path_[leg_ - 1])];
                    Schedule(Kind::Leg, -1,
                             FramesFor(LegTime(path_[leg_ - 1], path_[leg_], {p.x, p.y, p.z})));
                    break;
                }
                // All of this must be in place before OnLotFilled, which ignores a lot without a
                // vehicle and can run a sort and the result check straight away.
                --inTransit_;
                const int goal = path_.back();
                reserved_[static_cast<size_t>(goal)] = false;
                LotState& lot = Lot(goal);
                lot.hasVehicle = true;
                lot.seats = moverSeats_;
                lot.complete = moverComplete_;
                OnLotFilled(goal);
                break;
            }
            case Kind::GarageArrival:
                // The flag falls after the call. If the gate is open, the sort runs inside it with
                // the lot still Blocked: the new vehicle can take passengers, but no other lot
                // sees it as a partner yet.
                OnLotFilled(event.lot);
                driveIn_[static_cast<size_t>(event.lot)] = false;
                break;
            case Kind::SwapDone:
                // Clearing every flag is right because the gate allows one swap at a time.
                // SwapTail comes before the gate opens, so the drain it starts can only wait until
                // SortLotTail lets it in.
                std::fill(inFlight_.begin(), inFlight_.end(), false);
                SwapTail();
                SortLotTail();
                break;
        }
    }
    // Seat sorts put off during the last frame have no later event to trigger them.
    Poll();
}

void Run::Poll() {
    for (size_t lot = 0; lot < pending_.size(); ++lot) {
        if (pending_[lot] && !inFlight_[lot]) {
            pending_[lot] = false;
            SortByType(static_cast<int>(lot));
        }
    }
}

// The lot need not be empty afterwards: OnEmptied may refill it from its garage. It may also let
// other full vehicles leave, which comes back here for each of them.
void Run::ClearVehicle(int lot) {
    Lot(lot) = LotState{};
    pending_[static_cast<size_t>(lot)] = false;
    OnEmptied(lot);
}

void Run::OnEmptied(int emptied) {
    // The board first: a complete vehicle that was boxed in may get out now.
    for (size_t lot = 0; lot < state_.lots.size(); ++lot) {
        const int id = static_cast<int>(lot);
        // Free is true for an invisible lot or one being driven into, so this skips vehicles that
        // are not really standing on the board yet. TryComplete then checks that the four
        // passengers share a colour.
        if (!Free(id) && Lot(id).hasVehicle && SeatCount(Lot(id).seats, 0) == 0)
            TryComplete(id);
    }
    // Then the garage that serves the lot sends its front vehicle.
    const int g = layout_.garageOfLot[static_cast<size_t>(emptied)];
    if (g < 0)
        return;
    const auto& garage = layout_.garages[static_cast<size_t>(g)];
    uint8_t& next = state_.garageNext[static_cast<size_t>(g)];
    // The index only grows, so a garage whose vehicles have all been sent does nothing more.
    if (next >= garage.vehicles.size())
        return;
    LotState& lot = Lot(emptied);
    lot = LotState{};
    lot.hasVehicle = true;
    lot.seats = garage.vehicles[next];
    ++next;
    reserved_[static_cast<size_t>(emptied)] = false;
    // The vehicle is in the state from now on, but the lot counts as Blocked until it arrives 0.8
    // s, or 48 frames, later.
    driveIn_[static_cast<size_t>(emptied)] = true;
    Schedule(Kind::GarageArrival, emptied, FramesFor(kGarageDriveIn));
}

bool Run::CanLeave(int id) {
    const auto& c = layout_.lots[static_cast<size_t>(id)];
    const auto& group = layout_.groups[static_cast<size_t>(c.group)];
    const int lines = static_cast<int>(group.lines.size());
    if (layout_.RoadOffset(id) != 0)
        return true;
    auto clear = [&](int fromLine, int toLine) {
        for (int l = fromLine; l < toLine; ++l) {
            const int other = layout_.LotAt(c.group, l, c.index);
            if (other >= 0 && !Free(other))
                return false;
        }
        return true;
    };
    if ((group.upperRoad && clear(c.line + 1, lines)) || (group.lowerRoad && clear(0, c.line)))
        return true;
    auto detour = [&](int line) {
        for (int other : group.lines[static_cast<size_t>(line)]) {
            if (Free(other) && !CellPath(id, other).empty())
                return true;
        }
        return false;
    };
    if (lines > 0 && group.upperRoad && detour(lines - 1))
        return true;
    return lines > 0 && group.lowerRoad && detour(0);
}

// True means four of one colour, whether the vehicle left or has to stay marked complete; callers
// then do not queue the lot again. If it left, the lot may already hold the next garage vehicle.
bool Run::TryComplete(int id) {
    LotState& lot = Lot(id);
    if (!lot.hasVehicle)
        return false;
    const uint8_t first = lot.seats[0];
    for (uint8_t c : lot.seats) {
        if (c == 0 || c != first)
            return false;
    }
    if (CanLeave(id)) {
        ClearVehicle(id);
    } else {
        lot.complete = true;
    }
    return true;
}

void Run::OnLotFilled(int lot) {
    if (!Lot(lot).hasVehicle)
        return;
    // A new arrival goes ahead of the lots already waiting.
    queue_.push_front(lot);
    StartDrain();
}

void Run::SortByType(int id) {
    LotState& lot = Lot(id);
    if (!lot.hasVehicle)
        return;
    Seats& s = lot.seats;
    if (PassengerCount(s) == 0)
        return;
    const int empty = SeatCount(s, 0);
    // With e empty seats, the last e must end up empty, so a passenger found there moves to the
    // first gap: {1, 0, 2, 1} becomes {1, 1, 2, 0}.
    for (int i = kSeats - 1; i >= kSeats - empty; --i) {
        if (s[static_cast<size_t>(i)] == 0)
            continue;
        for (int j = 0; j < kSeats; ++j) {
            if (s[static_cast<size_t>(j)] == 0) {
                std::swap(s[static_cast<size_t>(i)], s[static_cast<size_t>(j)]);
                break;
            }
        }
    }
    Counts counts = CountColors(s);
    if (counts.size() <= 1)
        return;
    do {
        // Each round fills seats from 0 up, so a second round would pull apart the group just
        // placed. This test prevents that: after a pair or more is in front, at most two
        // passengers remain, their counts are equal and s[0] == s[1]. {1, 2, 1, 2} becomes {1, 1,
        // 2, 2} in one round and stops here. Four different colours stop before any swap.
        if (AllEqual(counts) && (counts[0].second == 1 || s[0] == s[1]))
            break;
        const uint8_t color = MostFrequent(counts);
        const int amount = CountOf(counts, color);
        counts.erase(std::find_if(counts.begin(), counts.end(),
                                  [color](auto& e) { return e.first == color; }));
        for (int i = 0; i < amount && i < kSeats; ++i) {
            if (s[static_cast<size_t>(i)] == color)
                continue;
            for (int j = kSeats - 1; j >= 0; --j) {
                if (s[static_cast<size_t>(j)] != color)
                    continue;
                if (j != i)
                    std::swap(s[static_cast<size_t>(i)], s[static_cast<size_t>(j)]);
                break;
            }
        }
    } while (!counts.empty());
}

// ------------------------------------------------------------------ the sort drain

void Run::StartDrain() {
    DrainLoop();
}

// A drain that finds the gate shut keeps nothing but a count, since any waiter would continue at
// the same point, AfterLock. If a sort starts a swap, the loop meets the shut gate on its next
// turn and waits there.
void Run::DrainLoop() {
    while (!queue_.empty()) {
        if (locked_) {
            ++waiters_;
            return;  // resumed by a release
        }
        locked_ = true;
        if (!AfterLock())
            return;
    }
    DrainExit();
}

// Right after a drain took the gate; false when the drain has ended.
bool Run::AfterLock() {
    // Another drain may have emptied the queue while this one waited, so the gate has to be passed
    // on.
    if (queue_.empty()) {
        Release();
        DrainExit();
        return false;
    }
    const int lot = queue_.front();
    queue_.pop_front();
    SortLot(lot);
    return true;
}

void Run::ResumeDrain() {
    if (AfterLock())
        DrainLoop();
}

// Passes the gate to a waiting drain without opening it in between. With two waiters, the first is
// resumed; when its sort ends it calls Release again, which only adds a handoff, and the loop
// resumes the second. A resumed drain that starts a swap adds none, so the loop ends with the gate
// still shut until the hops are over.
void Run::Release() {
    if (waiters_ == 0) {
        locked_ = false;
        return;
    }
    if (handingOver_) {
        ++pendingHandoffs_;
        return;
    }
    handingOver_ = true;
    pendingHandoffs_ = 1;
    while (pendingHandoffs_ > 0 && waiters_ > 0) {
        --pendingHandoffs_;
        --waiters_;
        ResumeDrain();
    }
    handingOver_ = false;
    // A handoff is left but nobody waits for it, so the gate opens.
    if (pendingHandoffs_ > 0) {
        pendingHandoffs_ = 0;
        locked_ = false;
    }
}

void Run::DrainExit() {
    // Every vehicle on the board sorts its seats; one whose passengers are
    // hopping waits for them.
    for (size_t lot = 0; lot < state_.lots.size(); ++lot) {
        const int id = static_cast<int>(lot);
        if (Blocked(id) || !Lot(id).hasVehicle)
            continue;
        if (inFlight_[lot])
            pending_[lot] = true;
        else
            SortByType(id);
    }
}

void Run::SortLot(int lot) {
    if (SortStep(lot))
        return;  // the swap's end carries on
    SortLotTail();
}

void Run::SortLotTail() {
    // The result is judged before the gate is passed on, while no other drain can have changed the
    // board.
    CheckResult();
    Release();
}

// True only if a swap is under way; its SwapDone event then finishes the sort and frees the gate.
// On false the caller has to do that at once.
bool Run::SortStep(int id) {
    if (!Lot(id).hasVehicle || Lot(id).complete)
        return false;
    const std::vector<int> neighbours = Neighbours(id);
    if (PassengerCount(Lot(id).seats) > 0) {
        // Empty vehicles nearby get their own turn at the end of the queue, where EmptyVehiclePlan
        // may give them passengers.
        for (int n : neighbours) {
            if (Lot(n).hasVehicle && PassengerCount(Lot(n).seats) == 0)
                queue_.push_back(n);
        }
    }
    const std::vector<int> partners = Partners(neighbours);
    if (partners.empty())
        return false;

    std::optional<Plan> choice;
    const Seats& seats = Lot(id).seats;
    Counts counts = CountColors(seats);
    // The most frequent colour is planned first; the stable sort keeps seat order on ties. Choose
    // prefers earlier plans, so this order counts.
    std::stable_sort(counts.begin(), counts.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    if (counts.empty()) {
        choice = EmptyVehiclePlan(id, partners);
    } else {
        std::vector<Plan> plans;
        for (const auto& [color, n] : counts) {
            (void)n;
            if (auto plan = ColourPlan(id, color, partners))
                plans.push_back(std::move(*plan));
        }
        choice = Choose(plans);
    }
    if (!choice)
        return false;
    // The better lot goes to the front and this sort ends without a swap. The drain started here
    // finds the gate shut and joins the waiters, to be resumed by the release in SortLotTail.
    if (choice->betterLot >= 0) {
        queue_.push_front(choice->betterLot);
        StartDrain();
        return false;
    }
    return SwapSeats(*choice);
}

// Collects seats of the colour from the neighbours in the order given, up to what the target
// lacks. For {1, 1, 2, 0} and colour 1 it needs two: neighbours {1, 2, 2, 0} and {1, 1, 3, 3} give
// one seat each and the plan fills. A neighbour with four of the colour is already done and gives
// none. Only a plan that falls short asks whether a donor would be the better place to gather.
std::optional<Plan> Run::ColourPlan(int target, uint8_t color, const std::vector<int>& neighbours) {
    if (!Lot(target).hasVehicle || color == 0)
        return std::nullopt;
    Plan plan;
    plan.target = target;
    plan.color = color;
    plan.needed = kSeats - ColourCountAt(target, color);
    for (int n : neighbours) {
        if (!Lot(n).hasVehicle)
            continue;
        const Seats& seats = Lot(n).seats;
        const int have = SeatCount(seats, color);
        if (have == 0 || have >= kSeats)
            continue;
        for (int s = 0; s < kSeats; ++s) {
            if (seats[static_cast<size_t>(s)] != color)
                continue;
            if (static_cast<int>(plan.sources.size()) >= plan.needed)
                break;
            plan.sources.emplace_back(n, s);
        }
    }
    if (plan.sources.empty())
        return std::nullopt;
    if (plan.Fills())
        return plan;

    int remembered = -1;
    int rememberedB = 0;
    const auto sources = plan.sources;
    // A donor that gives two seats is looked at twice, each time with a new shuffle. Skipping the
    // repeat would change the random draws that follow.
    for (const auto& [donor, seat] : sources) {
        (void)seat;
        const std::vector<int> donorPartners = Partners(Neighbours(donor));
        if (donorPartners.empty())
            continue;
        int holding = 0;
        for (int p : donorPartners)
            holding += ColourCountAt(p, color) > 0 ? 1 : 0;
        // What the donor would still lack if each partner holding the colour gave one passenger.
        // With two of its own and two such partners, b is 4 - 2 - 2 = 0, so it could fill up
        // itself and is taken at once. Otherwise the donor with the smallest b below the target's
        // own need is remembered.
        const int b = kSeats - ColourCountAt(donor, color) - holding;
        if (b <= 0) {
            plan.betterLot = donor;
            return plan;
        }
        if (b < plan.needed && (remembered < 0 || b < rememberedB)) {
            remembered = donor;
            rememberedB = b;
        }
    }
    // A target with three of another colour should not be broken up for this one. The plan then
    // survives only by pointing to the remembered donor, and not if that donor also holds three of
    // another colour.
    if (!HoldsThreeOfAnother(target, color))
        return plan;
    if (remembered < 0 || HoldsThreeOfAnother(remembered, color))
        return std::nullopt;
    plan.betterLot = remembered;
    return plan;
}

// Gives an empty vehicle the rarest colour of a neighbour that carries at least two colours; a
// vehicle of one colour is not split. The first of the shuffled list is the fallback, and the
// first later one whose rarest colour is a single passenger replaces it: from {1, 1, 1, 2} the 2
// moves over.
std::optional<Plan> Run::EmptyVehiclePlan(int target, const std::vector<int>& partners) {
    std::vector<int> mixed;
    for (int lot : partners) {
        if (Lot(lot).hasVehicle && CountColors(Lot(lot).seats).size() > 1)
            mixed.push_back(lot);
    }
    random_.Shuffle(mixed);
    if (mixed.empty())
        return std::nullopt;
    int donor = mixed.front();
    uint8_t color = LeastFrequent(CountColors(Lot(donor).seats));
    for (size_t i = 1; i < mixed.size(); ++i) {
        const Counts counts = CountColors(Lot(mixed[i]).seats);
        const uint8_t least = LeastFrequent(counts);
        if (CountOf(counts, least) == 1) {
            donor = mixed[i];
            color = least;
            break;
        }
    }
    Plan plan;
    plan.target = target;
    plan.color = color;
    for (int s = 0; s < kSeats; ++s) {
        if (Lot(donor).seats[static_cast<size_t>(s)] == color)
            plan.sources.emplace_back(donor, s);
    }
    plan.needed = kSeats - static_cast<int>(plan.sources.size());
    return plan;
}

// A plan that fills the target itself wins at once. Failing that, a plan with a better lot
// replaces one without, and a higher final count replaces a lower one. Ties keep the earlier plan,
// which is the more frequent colour; an empty list gives nothing.
std::optional<Plan> Run::Choose(const std::vector<Plan>& plans) {
    const Plan* choice = nullptr;
    for (const Plan& plan : plans) {
        if (plan.Fills() && plan.betterLot < 0)
            return plan;
        if (!choice) {
            choice = &plan;
        } else if (plan.betterLot >= 0 && choice->betterLot < 0) {
            choice = &plan;
        } else if (plan.FinalCount() > choice->FinalCount()) {
            choice = &plan;
        }
    }
    if (!choice)
        return std::nullopt;
    return *choice;
}

bool Run::SwapSeats(const Plan& plan) {
    if (!Lot(plan.target).hasVehicle)
        return false;
    Seats& target = Lot(plan.target).seats;
    bool moved = false;
    std::vector<int> touched;
    // The seat numbers date from the planning, so no seat sort may run between the plan and this
    // loop.
    for (const auto& [lot, seat] : plan.sources) {
        int receiving = -1;
        for (int s = 0; s < kSeats && receiving < 0; ++s) {
            if (target[static_cast<size_t>(s)] == 0)
                receiving = s;
        }
        // With no empty seat left, a passenger who is alone in his colour gives way first: in {1,
        // 2, 2, 3} gathering 1, seat 3 goes before seat 1. The counts are taken anew for each
        // source, as the previous swap may have changed them. Whoever gives way takes the donor's
        // seat, so no passenger is lost.
        if (receiving < 0) {
            const Counts counts = CountColors(target);
            for (int s = 0; s < kSeats && receiving < 0; ++s) {
                const uint8_t c = target[static_cast<size_t>(s)];
                if (c != plan.color && CountOf(counts, c) == 1)
                    receiving = s;
            }
        }
        for (int s = 0; s < kSeats && receiving < 0; ++s) {
            if (target[static_cast<size_t>(s)] != plan.color)
                receiving = s;
        }
        if (receiving < 0) {
            queue_.push_back(lot);
            touched.clear();
            break;
        }
        std::swap(target[static_cast<size_t>(receiving)],
                  Lot(lot).seats[static_cast<size_t>(seat)]);
        moved = true;
        // A seat hops only when a passenger lands in it: a donor handed an
        // empty seat in return is not busy, and sorts at once.
        inFlight_[static_cast<size_t>(plan.target)] = true;
        if (Lot(lot).seats[static_cast<size_t>(seat)] != 0)
            inFlight_[static_cast<size_t>(lot)] = true;
        if (std::find(touched.begin(), touched.end(), lot) == touched.end())
            touched.push_back(lot);
    }
    swapPlan_ = plan;
    swapTouched_ = std::move(touched);
    if (!moved) {
        SwapTail();
        return false;
    }
    // The seats have changed already; only the follow-up waits for the hops, 0.1 + 0.3 = 0.4 s or
    // 24 frames.
    Schedule(Kind::SwapDone, -1,
             FramesFor(kPartStagger * static_cast<float>(kPassengerParts - 1) + kHopTime));
    return true;
}

// Whatever did not complete is queued again: the target in front, so that it goes on gathering,
// and the donors at the back. This repeats until SortStep finds no more swaps.
void Run::SwapTail() {
    const Plan plan = swapPlan_;
    const std::vector<int> touched = swapTouched_;
    if (!TryComplete(plan.target))
        queue_.push_front(plan.target);
    for (int source : touched) {
        if (!TryComplete(source))
            queue_.push_back(source);
    }
    StartDrain();
}

// Judges the board only when no lot waits for sorting. Complete needs no passengers on the board,
// none in a garage vehicle still to come and none on the move. Stuck needs every usable lot taken
// and no colour plan anywhere.
void Run::CheckResult() {
    if (state_.outcome != Outcome::Playing || !queue_.empty())
        return;
    bool passengersLeft = false, freeLot = false;
    for (size_t lot = 0; lot < state_.lots.size(); ++lot) {
        const int id = static_cast<int>(lot);
        if (layout_.lots[lot].obstacle)
            continue;
        if (Lot(id).hasVehicle && PassengerCount(Lot(id).seats) > 0)
            passengersLeft = true;
        // The goal of a vehicle on its way holds no vehicle yet and counts as free here, so the
        // board is not called stuck during the drive.
        if (!Blocked(id) && !Lot(id).hasVehicle)
            freeLot = true;
    }
    if (!passengersLeft && state_.GarageVehiclesLeft(layout_) == 0 && inTransit_ == 0) {
        state_.outcome = Outcome::Complete;
        return;
    }
    if (freeLot)
        return;
    for (size_t lot = 0; lot < state_.lots.size(); ++lot) {
        const int id = static_cast<int>(lot);
        if (layout_.lots[lot].obstacle || Blocked(id) || !Lot(id).hasVehicle)
            continue;
        // The shuffle here and those in ColourPlan use the same random source as the sorts, so
        // even this check affects later choices.
        const std::vector<int> neighbours = Neighbours(id);
        for (uint8_t c : Lot(id).seats) {
            if (c != 0 && ColourPlan(id, c, neighbours))
                return;
        }
    }
    state_.outcome = Outcome::Stuck;
}

}  // namespace

BoardModel::BoardModel(const BoardLayout& layout, const std::mt19937_64& stream)
    : layout_(layout), stream_(stream) {}

// Run wants a state and a random source it could change, so it gets throwaway ones; finding a path
// alters neither.
bool BoardModel::Reaches(const BoardState& state, int from, int to) const {
    BoardState scratch = state;
    ModelRandom random;
    Run run(layout_, scratch, random);
    const std::vector<int> path = run.FindPath(from, to);
    return !path.empty() && path.back() == to;
}

// Pairs come out by source lot, then by target lot, both in ascending order. A board that is no
// longer being played has no moves.
std::vector<Move> BoardModel::Moves(const BoardState& state) const {
    std::vector<Move> moves;
    if (state.outcome != Outcome::Playing)
        return moves;
    BoardState scratch = state;
    ModelRandom random;
    Run run(layout_, scratch, random);
    std::vector<int> sources, targets;
    for (size_t lot = 0; lot < state.lots.size(); ++lot) {
        const int id = static_cast<int>(lot);
        if (run.Blocked(id) || layout_.lots[lot].obstacle)
            continue;
        (state.lots[lot].hasVehicle ? sources : targets).push_back(id);
    }
    // One flood over the walkable cells from each vehicle: the path finder
    // reaches exactly the lots the flood does.
    const int rows = static_cast<int>(layout_.matrix.size());
    const int cols = layout_.columns;
    std::vector<int> cellLot(static_cast<size_t>(rows * cols), -1);
    // Cells without a lot keep the 1 and count as road.
    std::vector<char> walkable(static_cast<size_t>(rows * cols), 1);
    for (int r = 0; r < rows; ++r) {
        const auto& row = layout_.matrix[static_cast<size_t>(r)];
        for (int c = 0; c < cols && c < static_cast<int>(row.size()); ++c) {
            const int lot = row[static_cast<size_t>(c)];
            cellLot[static_cast<size_t>(r * cols + c)] = lot;
            if (lot >= 0)
                walkable[static_cast<size_t>(r * cols + c)] = run.Free(lot) ? 1 : 0;
        }
    }
    std::vector<char> seen(cellLot.size());
    std::vector<int> stack;
    for (int from : sources) {
        std::fill(seen.begin(), seen.end(), 0);
        // The start is marked without a walkable test, as in CellPath: the vehicle itself stands
        // on it.
        const int start = layout_.rowOfLot[static_cast<size_t>(from)] * cols +
                          layout_.lots[static_cast<size_t>(from)].index;
        if (start < 0 || start >= rows * cols)
            continue;
        seen[static_cast<size_t>(start)] = 1;
        stack.assign(1, start);
        while (!stack.empty()) {
            const int cell = stack.back();
            stack.pop_back();
            const int r = cell / cols, c = cell % cols;
            // The column tests stop a step from running into the next row: with 5 columns, cell 4
            // plus 1 would be row 1, column 0.
            const int next[4] = {r > 0 ? cell - cols : -1, r + 1 < rows ? cell + cols : -1,
                                 c > 0 ? cell - 1 : -1, c + 1 < cols ? cell + 1 : -1};
            for (int n : next) {
                if (n < 0 || seen[static_cast<size_t>(n)] || !walkable[static_cast<size_t>(n)])
                    continue;
                seen[static_cast<size_t>(n)] = 1;
                stack.push_back(n);
            }
        }
        for (int to : targets) {
            const int cell = layout_.rowOfLot[static_cast<size_t>(to)] * cols +
                             layout_.lots[static_cast<size_t>(to)].index;
            if (cell >= 0 && cell < rows * cols && seen[static_cast<size_t>(cell)])
                moves.push_back({from, to});
        }
    }
    return moves;
}

// A refused move returns false and leaves the state as it was, because nothing is written before
// Play.
bool BoardModel::Apply(BoardState& state, Move move) const {
    const size_t n = state.lots.size();
    if (state.outcome != Outcome::Playing || move.from < 0 || move.to < 0 ||
        static_cast<size_t>(move.from) >= n || static_cast<size_t>(move.to) >= n)
        return false;
    const auto& from = layout_.lots[static_cast<size_t>(move.from)];
    const auto& to = layout_.lots[static_cast<size_t>(move.to)];
    if (!state.lots[static_cast<size_t>(move.from)].hasVehicle || from.invisible || from.obstacle ||
        to.invisible || to.obstacle || state.lots[static_cast<size_t>(move.to)].hasVehicle)
        return false;
    ModelRandom random;
    // The source is set up from the stream and the state's draw count, and the new count is stored
    // after the move. The next Apply on this state carries on from there, and repeating a move on
    // an equal state gives the same result.
    random.Restore(stream_, state.draws);
    Run run(layout_, state, random);
    const std::vector<int> path = run.FindPath(move.from, move.to);
    if (path.empty() || path.back() != move.to)
        return false;
    run.Play(move, path);
    state.draws = random.Draws();
    return true;
}

}  // namespace GamePlay::Model
