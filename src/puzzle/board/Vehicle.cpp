/*
 * Runs a vehicle on the board: it shows the selection, sorts passengers among the seats, builds
 * the moves between lots and drives the finished vehicle away. Sorting is worked out on a plain
 * copy of the seat colours and then replayed on the real seats, so the same routine can also tell
 * whether a sort would move anyone. TryLeave picks a route and strings its moves and the exit into
 * one sequence, whose completion destroys the vehicle. Move, leave, roof and selection sequences
 * are kept as members so that KillSequences can stop them when the vehicle goes.
 */
#include "puzzle/board/Vehicle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>

#include "host/core/Await.h"
#include "host/core/CompletionSignal.h"
#include "host/core/Node.h"
#include "host/render/Outline.h"
#include "host/scene/Template.h"
#include "host/tween/Tweens.h"
#include "puzzle/board/GridUtils.h"
#include "puzzle/board/ParkingLot.h"
#include "puzzle/board/Passenger.h"
#include "puzzle/board/PathFinder.h"
#include "puzzle/board/Seat.h"
#include "puzzle/board/ServiceAccess.h"
#include "puzzle/board/VehicleExit.h"
#include "puzzle/data/Seats.h"

namespace GamePlay::Components {

using Core::Services::GamePlay::SoundType;
using Data::ColorType;
using Extension::ColorCounts;
using host::Ease;
using host::Vec3;

namespace {

constexpr float kSelectScale = 1.05f;
constexpr float kSelectScaleTime = 0.12f;
constexpr float kSelectLift = 0.05f;
constexpr float kSelectLiftTime = 0.35f;
constexpr float kShakeDistance = 0.1f;
constexpr float kShakeTime = 0.125f;
constexpr float kTurnAt = 0.75f;     // of the leg's time
constexpr float kTurnLength = 0.3f;  // of the leg's time
constexpr float kAxisTolerance = 1e-4f;
// Lots whose x differs by no more than this count as one column, so a tiny offset does not add a
// sideways leg to a move.
constexpr float kSameColumnTolerance = 0.05f;
constexpr float kExitToRoadTime = 0.35f;
constexpr float kExitAlongRoadTime = 0.75f;
constexpr float kExitTurnAt = 0.2f;
constexpr float kExitTurnTime = 0.3f;
constexpr float kRoofBounceScale = 1.015f;
constexpr float kRoofBounceTime = 0.43f;
constexpr float kRoofScaleZ = 1.1f;
constexpr float kRoofScaleTime = 0.2f;

// The turn at the end of a leg from `a` to `b` when the next one heads to `c`.
float TurnAngle(const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 leg = b - a;
    const Vec3 next = c - b;
    // A leg is taken to run along one axis, z when its x part is almost nothing. In (x, z), going
    // (0,0) to (0,1) and on to (3,1) turns by +90, and (0,1) to (3,1) and on to (3,0) by +90
    // again, so driving out onto a road, along it and back in adds up to 180.
    if (std::abs(leg.x) <= kAxisTolerance) {
        const float towardPlusX = next.x > 0 ? 90.0f : -90.0f;
        return leg.z > 0 ? towardPlusX : -towardPlusX;
    }
    const float towardPlusZ = next.z > 0 ? -90.0f : 90.0f;
    return leg.x > 0 ? towardPlusZ : -towardPlusZ;
}

bool ExitsRight(const Data::GridData& grid, const ParkingLot& lot) {
    // The lot's coordinates must name an existing group and line. The side then follows from its
    // index and the length of that line.
    const Data::LotCoord& c = lot.Coord();
    const auto& line =
        grid.gridGroups[static_cast<size_t>(c.group)].lines[static_cast<size_t>(c.line)];
    return VehicleExit::ExitsRight(c.index, static_cast<int>(line.parkingLots.size()));
}

host::Tween Turn(host::Node* node, float degrees, float duration) {
    return host::tweens::Rotate(node, {0, degrees, 0}, duration, host::RotateMode::WorldAxisAdd)
        .SetEase(Ease::InOutQuad);
}

// What the seat sorting needs to know of a seat.
struct SeatPlace {
    bool empty = true;
    ColorType color = ColorType::NONE;  // NONE when empty
};

// Colour -> count in the order colours first appear, as ColorCounts keeps
// them (every tie-break below depends on that order), on room the caller
// provides.
class SeatTally {
  public:
    using Entry = std::pair<ColorType, int>;
    // Nothing is owned here: the span has to outlive the tally and hold an entry for each
    // different colour counted.
    explicit SeatTally(std::span<Entry> room) : room_(room) {}
    void Count(std::span<const SeatPlace> places) {
        size_ = 0;
        for (const SeatPlace& place : places) {
            if (place.empty)
                continue;
            const size_t i = IndexOf(place.color);
            if (i < size_) {
                ++room_[i].second;
            } else {
                room_[size_++] = {place.color, 1};
            }
        }
    }
    size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    const Entry& operator[](size_t index) const { return room_[index]; }
    int Get(ColorType color) const {
        const size_t i = IndexOf(color);
        return i < size_ ? room_[i].second : 0;
    }
    void Remove(ColorType color) {
        const size_t i = IndexOf(color);
        if (i == size_)
            return;
        // Later entries move down one place instead of the last one filling the gap, because the
        // order of entry settles ties.
        std::move(room_.begin() + static_cast<std::ptrdiff_t>(i + 1),
                  room_.begin() + static_cast<std::ptrdiff_t>(size_),
                  room_.begin() + static_cast<std::ptrdiff_t>(i));
        --size_;
    }
    // Highest count, the earliest entered on a tie (ColorCounts::MostFrequent).
    ColorType MostFrequent() const {
        // Entry 0 is read up front, so the tally must not be empty. ArrangeSeats asks only while
        // colours remain.
        Entry best = room_[0];
        for (size_t i = 0; i < size_; ++i) {
            if (room_[i].second > best.second)
                best = room_[i];
        }
        return best.first;
    }
    // Every count equals the first (ColorCounts::AllEqual).
    bool AllEqual() const {
        for (size_t i = 0; i < size_; ++i) {
            if (room_[i].second != room_[0].second)
                return false;
        }
        return true;
    }

  private:
    // size_ when absent.
    size_t IndexOf(ColorType color) const {
        size_t i = 0;
        while (i < size_ && room_[i].first != color)
            ++i;
        return i;
    }

    std::span<Entry> room_;
    size_t size_ = 0;
};

// The swaps that sort a vehicle's seats, worked out on `places` (which end
// up sorted) and told to `onSwap(i, j)` in order: passengers at the back
// first move to the first empty seats, then colours are grouped at the
// front, most frequent first. `room` holds at least as many entries as
// there are places.
template <class OnSwap>
void ArrangeSeats(std::span<SeatPlace> places, std::span<SeatTally::Entry> room, OnSwap&& onSwap) {
    const int count = static_cast<int>(places.size());
    auto swap = [&](int a, int b) {
        std::swap(places[static_cast<size_t>(a)], places[static_cast<size_t>(b)]);
        onSwap(a, b);
    };

    // Close the gaps.
    int empty = 0;
    for (const SeatPlace& place : places)
        empty += place.empty ? 1 : 0;
    // Once sorted, the last `empty` places are the free ones, so only passengers found there have
    // to move. With A, empty, B, empty the loop looks at places 3 and 2, finds B at 2 and swaps it
    // with place 1, giving A, B, empty, empty.
    for (int i = count - 1; i >= count - empty; --i) {
        if (places[static_cast<size_t>(i)].empty)
            continue;
        for (int target = 0; target < count; ++target) {
            if (places[static_cast<size_t>(target)].empty) {
                swap(i, target);
                break;
            }
        }
    }

    // Group colours, most frequent first.
    SeatTally counts(room);
    // Counted after the gaps are closed, so ties follow the order the passengers have now.
    counts.Count(places);
    if (counts.Size() <= 1)
        return;
    do {
        // Equal counts need no more work when each colour is there once, or when the first two
        // places already match. R, R, B, B stops here, while R, B, R, B goes on and becomes R, R,
        // B, B with one swap of places 1 and 2.
        if (counts.AllEqual() &&
            (counts[0].second == 1 || (count > 1 && places[0].color == places[1].color)))
            break;
        const ColorType color = counts.MostFrequent();
        // Read before Remove, after which Get would return 0.
        const int amount = counts.Get(color);
        counts.Remove(color);
        // For R, B, B, G the most frequent colour is B with 2: place 0 swaps with place 2, place 1
        // already fits, and the result is B, B, R, G. R and G are left with one each, which ends
        // the loop.
        for (int i = 0; i < amount && i < count; ++i) {
            if (places[static_cast<size_t>(i)].color == color)
                continue;
            // The places before i already hold this colour and fewer than `amount` of them exist,
            // so a match is found further back. Searching from the end leaves passengers near the
            // front where they are.
            for (int j = count - 1; j >= 0; --j) {
                if (places[static_cast<size_t>(j)].color != color)
                    continue;
                if (j != i)
                    swap(i, j);
                break;
            }
        }
    } while (!counts.Empty());
}

// Room for ArrangeSeats: on the stack for vehicles of up to eight seats.
class SeatScratch {
  public:
    // Takes a snapshot of the seats. Changes made to Places() do not touch the passengers, and
    // later changes to the seats do not show up here.
    explicit SeatScratch(const std::vector<Seat*>& seats) {
        const size_t n = seats.size();
        if (n > kInline) {
            bigPlaces_.resize(n);
            bigRoom_.resize(n);
        }
        places_ = n > kInline ? std::span<SeatPlace>(bigPlaces_)
                              : std::span<SeatPlace>(smallPlaces_.data(), n);
        room_ = n > kInline ? std::span<SeatTally::Entry>(bigRoom_)
                            : std::span<SeatTally::Entry>(smallRoom_.data(), n);
        for (size_t i = 0; i < n; ++i) {
            const Passenger* passenger = seats[i]->GetPassenger();
            places_[i].empty = passenger == nullptr;
            places_[i].color = passenger ? passenger->Color() : ColorType::NONE;
        }
    }
    std::span<SeatPlace> Places() { return places_; }
    std::span<SeatTally::Entry> Room() { return room_; }

  private:
    static constexpr size_t kInline = 8;
    std::array<SeatPlace, kInline> smallPlaces_;
    std::array<SeatTally::Entry, kInline> smallRoom_;
    std::vector<SeatPlace> bigPlaces_;
    std::vector<SeatTally::Entry> bigRoom_;
    // Both spans point into this object's own arrays or vectors, so it has to be used where it was
    // built and not copied elsewhere.
    std::span<SeatPlace> places_;
    std::span<SeatTally::Entry> room_;
};

}  // namespace

void Vehicle::ReadFields(host::FieldReader& reader) {
    reader.ReadComponents<Seat>("seats", seats_);
    reader.ReadComponent<host::Outline>("outline", outline_);
    reader.ReadNode("busTopObject", busTopObject_);
    reader.ReadNode("cloudObj", cloudObj_);
}

void Vehicle::SetParts(std::vector<Seat*> seats, host::Outline* outline, host::Node* busTopObject,
                       host::Node* cloudObj) {
    seats_ = std::move(seats);
    outline_ = outline;
    busTopObject_ = busTopObject;
    cloudObj_ = cloudObj;
}

void Vehicle::Start() {
    SetOutlineWidth(0);
}

void Vehicle::SetOutlineWidth(float width) {
    // The outline is optional: without one the width is dropped here and reads as 0 in
    // OutlineWidth.
    if (outline_)
        outline_->outlineWidth = width;
}

float Vehicle::OutlineWidth() const {
    return outline_ ? outline_->outlineWidth : 0.0f;
}

float Vehicle::SegmentTime(float distance) {
    // The time grows with the distance but does not fall below kMinSegmentTime, however short the
    // leg.
    return std::max(distance * kSegmentTimeFactor, kMinSegmentTime);
}

std::vector<ParkingLot*> Vehicle::FindPath(const Data::GridData& grid, const ParkingLot* from,
                                           const ParkingLot* to) {
    return PathFinder::FindPath(grid, from, to);
}

// ---------------------------------------------------------------- selection

void Vehicle::ShowSelected() {
    host::Node* node = &Node();
    // While a pulse is running the node may be enlarged, so the scale is noted only when none is
    // active. Otherwise a second call would store the enlarged scale and StopSelected would bring
    // that back.
    if (!selectSequence_.IsActive())
        scaleBeforeSelect_ = node->LocalScale();
    selectSequence_.Kill(false);
    host::Sequence select = host::tweens::Sequence();
    select.Append(host::tweens::Scale(node, node->LossyScale() * kSelectScale, kSelectScaleTime)
                      .SetLoops(2, host::LoopType::Yoyo));
    select.Append(host::tweens::MoveY(node, node->Position().y + kSelectLift, kSelectLiftTime)
                      .SetLoops(2, host::LoopType::Yoyo));
    select.SetLoops(-1);
    select.SetTarget(node);
    selectSequence_ = select;
}

void Vehicle::StopSelected() {
    // Has to be read before the kill, which ends the sequence.
    const bool wasSelected = selectSequence_.IsActive();
    selectSequence_.Kill(false);
    // Undoes the lift of the pulse. The vehicle hangs under its lot, so a local position of zero
    // is its parking place.
    Node().SetLocalPosition({0, 0, 0});
    // A pulse stopped half way would leave the vehicle a little too big.
    if (wasSelected)
        Node().SetLocalScale(scaleBeforeSelect_);
}

void Vehicle::ShakeDenied() {
    host::Node* node = &Node();
    host::Sequence shake = host::tweens::Sequence();
    shake.Append(host::tweens::MoveZ(node, node->Position().z + kShakeDistance, kShakeTime)
                     .SetEase(Ease::InOutBounce));
    shake.Append(host::tweens::MoveZ(node, -kShakeDistance, kShakeTime).SetRelative());
    // The first two steps go 0.1 out along world z and 0.1 back; this one ends at local zero, so
    // the vehicle finishes on its lot's centre line.
    shake.Append(host::tweens::LocalMoveZ(node, 0, kShakeTime));
    shake.SetTarget(node);
}

// ---------------------------------------------------------------- seats

ColorCounts Vehicle::CountColors() const {
    ColorCounts counts;
    for (Seat* seat : seats_) {
        if (seat && !seat->IsEmpty())
            counts.Add(seat->PassengerColor());
    }
    return counts;
}

bool Vehicle::AllSeatsEmpty() const {
    // A null entry counts as an empty seat. The total is held against kSeatsPerVehicle, so the
    // seat list is expected to have that many entries.
    int empty = 0;
    for (Seat* seat : seats_) {
        if (!seat || seat->IsEmpty())
            ++empty;
    }
    return empty == Data::kSeatsPerVehicle;
}

bool Vehicle::HasEmptySeat() const {
    return std::any_of(seats_.begin(), seats_.end(),
                       [](const Seat* s) { return !s || s->IsEmpty(); });
}

bool Vehicle::AnySeatAnimating() const {
    return std::any_of(seats_.begin(), seats_.end(),
                       [](const Seat* s) { return s && s->IsAnimating(); });
}

int Vehicle::PassengerCount() const {
    return static_cast<int>(std::count_if(seats_.begin(), seats_.end(),
                                          [](const Seat* s) { return s && !s->IsEmpty(); }));
}

std::vector<ColorType> Vehicle::SeatColors() const {
    // One entry per seat in seat order, with NONE for an empty or missing seat, so positions match
    // those in seats_.
    std::vector<ColorType> colors;
    for (Seat* seat : seats_)
        colors.push_back(seat ? seat->PassengerColor() : ColorType::NONE);
    return colors;
}

host::Task<void> Vehicle::SortByType(bool instant) {
    if (AllSeatsEmpty())
        co_return;
    // Passengers still hopping in are waited for (the wait would not
    // suspend when none are, so it is only made when some are).
    if (AnySeatAnimating()) {
        // The vehicle may be destroyed during the wait. The condition also turns true then, so the
        // coroutine wakes up, and the check after it returns before any member is read.
        host::Weak<Vehicle> self(this);
        // Awaitables are named locals: g++ 12 destroys temporaries of a
        // co_await expression twice.
        auto settled =
            host::WaitUntil([self] { return !self.IsLive() || !self->AnySeatAnimating(); });
        co_await settled;
        if (!self.IsLive())
            co_return;
    }

    std::vector<Seat*> changed;
    // A seat can take part in several swaps, but is listed once: a second AnimateIntoPlace on it
    // would cut the first short.
    auto mark = [&changed](Seat* seat) {
        if (std::find(changed.begin(), changed.end(), seat) == changed.end())
            changed.push_back(seat);
    };
    // The seats are read only now: a swap during the wait may have changed
    // them, or taken every passenger.
    {
        SeatScratch scratch(seats_);
        ArrangeSeats(scratch.Places(), scratch.Room(), [&](int a, int b) {
            Seat* first = seats_[static_cast<size_t>(a)];
            Seat* second = seats_[static_cast<size_t>(b)];
            // The swaps come in the order they were worked out and each builds on the one before,
            // so they are carried out at once and in that order. The parts stay where they are in
            // the world until the hops below.
            Seat::SwapPassengers(*first, *second);
            mark(first);
            mark(second);
        });
    }

    std::vector<std::shared_ptr<host::CompletionSignal>> signals;
    // All hops are started before the first wait, so they run side by side. A seat that was left
    // empty sets its signal right away.
    for (Seat* seat : changed) {
        auto signal = std::make_shared<host::CompletionSignal>();
        seat->AnimateIntoPlace(signal, instant, false);
        signals.push_back(std::move(signal));
    }
    // From here on only the signals are used and no member of the vehicle, so it may go away
    // during these waits. A hop that is killed sets its signal as well.
    for (auto& signal : signals)
        co_await *signal;
}

bool Vehicle::SortWouldMovePassengers() const {
    if (AllSeatsEmpty())
        return false;
    SeatScratch scratch(seats_);
    bool moves = false;
    // A trial run of the sort on the snapshot: no seat changes, and a single reported swap is
    // enough for a yes.
    ArrangeSeats(scratch.Places(), scratch.Room(), [&moves](int, int) { moves = true; });
    return moves;
}

void Vehicle::ReverseSeating() {
    // A full vehicle whose colours all have the same count keeps its seat list and passengers as
    // they are and only has the figures turned.
    if (HasEmptySeat() || !ColorCounts::AllEqual(CountColors())) {
        // Take seats 1 to 4 holding a, b, c, d. The list becomes 4, 3, 2, 1, and the two swaps
        // then put a in seat 4, b in 3, c in 2 and d in 1. Read through the list the colours are
        // still a, b, c, d, but each passenger has crossed to the opposite seat.
        std::reverse(seats_.begin(), seats_.end());
        const size_t n = seats_.size();
        if (n >= 2)
            Seat::SwapPassengers(*seats_[n - 1], *seats_[0]);
        if (n >= 4)
            Seat::SwapPassengers(*seats_[n - 2], *seats_[1]);
        // Nobody waits for these hops, so each gets a signal of its own that is then dropped.
        for (Seat* seat : seats_)
            seat->AnimateIntoPlace(std::make_shared<host::CompletionSignal>(), false, false);
    }
    if (!AllSeatsEmpty()) {
        for (Seat* seat : seats_)
            seat->TurnPassengers();
    }
}

// ---------------------------------------------------------------- moves

host::Sequence Vehicle::BuildMove(const Data::GridData& grid,
                                  std::shared_ptr<host::CompletionSignal> signal, ParkingLot* from,
                                  ParkingLot* to, bool easeOutStart, bool easeInEnd) {
    return BuildMoveFrom(grid, std::move(signal), from, to, easeOutStart, easeInEnd,
                         Node().Position());
}

host::Sequence Vehicle::BuildMoveFrom(const Data::GridData& grid,
                                      std::shared_ptr<host::CompletionSignal> signal,
                                      ParkingLot* from, ParkingLot* to, bool easeOutStart,
                                      bool easeInEnd, const Vec3& start) {
    // An earlier move is completed rather than just stopped, which also sets the signal its caller
    // may be waiting for.
    moveSequence_.Kill(true);
    host::Node* node = &Node();
    host::Sequence move = host::tweens::Sequence();
    auto done = [signal] { signal->Signal(); };
    // Hooked to both endings, so a move that is killed half way still releases whoever waits for
    // it.
    move.OnComplete(done);
    move.OnKill(done);
    moveSequence_ = move;
    // With nowhere to go the sequence comes back without any legs, but with its callbacks
    // attached.
    if (!from || !to || from == to)
        return move;

    const Data::LotCoord& fc = from->Coord();
    const Data::LotCoord& tc = to->Coord();
    const Vec3 fromPos = from->Node().Position();
    const Vec3 target = to->Node().Position();
    std::vector<Vec3> points;
    // Another line of the same group is reached in one straight move, whatever the two indexes
    // are. The time is measured from lot to lot, not from `start`, and easeInEnd has no effect in
    // this case.
    if (fc.group == tc.group && fc.line != tc.line) {
        move.Append(host::tweens::Move(node, target, SegmentTime(glm::distance(fromPos, target)))
                        .SetEase(easeOutStart ? Ease::InBack : Ease::Linear));
    } else if (fc.group == tc.group && std::abs(fc.index - tc.index) == 1) {
        // Direct neighbours in a line need no road; here easeInEnd counts and easeOutStart does
        // not.
        move.Append(host::tweens::Move(node, target, SegmentTime(glm::distance(start, target)))
                        .SetEase(easeInEnd ? Ease::OutBack : Ease::Linear));
    } else if (fc.group == tc.group) {
        // Lots further apart in one line. With a road offset of 1, going from x 0 to x 3 at z 0
        // passes (0,1), (3,1) and (3,0) in (x, z). Without a road beside the line only the last
        // point is left and the vehicle drives straight along it.
        const float offset = GridUtils::RoadOffset(grid, fc);
        if (offset != 0) {
            // Out onto the road, along it and back in: the vehicle turns round.
            points.push_back({start.x, start.y, start.z + offset});
            points.push_back({target.x, start.y, start.z + offset});
            // Runs while the move is being built, so the passengers start changing seats at once
            // and not when the turns are played.
            ReverseSeating();
        }
        points.push_back({target.x, start.y, target.z});
    } else {
        // Between groups the vehicle crosses over half way: from z 0 to z 6 it goes sideways at z
        // 3. Its two turns cancel out (+90 and -90 when heading to larger x and z), so the seating
        // is not reversed. Lots in the same column need only the final leg.
        if (std::abs(start.x - target.x) > kSameColumnTolerance) {
            const float middle = (fromPos.z + target.z) / 2;
            points.push_back({start.x, start.y, middle});
            points.push_back({target.x, start.y, middle});
        }
        points.push_back({target.x, start.y, target.z});
    }
    if (!points.empty())
        AppendLegs(move, points, start, easeOutStart, easeInEnd);
    return move;
}

void Vehicle::AppendLegs(host::Sequence& sequence, const std::vector<Vec3>& points,
                         const Vec3& start, bool easeOutStart, bool easeInEnd) {
    host::Node* node = &Node();
    Vec3 previous = start;
    for (size_t i = 0; i < points.size(); ++i) {
        const float time = SegmentTime(glm::distance(previous, points[i]));
        Ease ease = Ease::Linear;
        // The first leg is tested first, so a path with a single leg and both flags set gets
        // InBack.
        if (i == 0 && easeOutStart) {
            ease = Ease::InBack;
        } else if (i + 1 == points.size() && easeInEnd) {
            ease = Ease::OutBack;
        }
        // Taken before the leg is appended, as the turn is placed relative to where the leg
        // begins.
        const float legStart = sequence.Duration(false);
        sequence.Append(host::tweens::Move(node, points[i], time).SetEase(ease));
        // The last leg has no next point to turn to. For a leg of 0.4 s the turn starts 0.3 s in
        // and takes 0.12 s, ending 0.02 s after the leg itself.
        if (i + 1 < points.size()) {
            sequence.Insert(
                legStart + kTurnAt * time,
                Turn(node, TurnAngle(previous, points[i], points[i + 1]), kTurnLength * time));
        }
        previous = points[i];
    }
}

// ---------------------------------------------------------------- leaving

host::Sequence Vehicle::StartLeavingEffects() {
    // Runs once per vehicle. TryLeave can be called again for a vehicle that had to stay, and the
    // roof, the sound and the completed event must not be repeated; later calls get an empty
    // sequence.
    if (roofShown_)
        return {};
    roofShown_ = true;
    host::Node* node = &Node();
    host::Sequence bounce = host::tweens::Sequence();
    bounce.Append(host::tweens::ScaleY(node, kRoofBounceScale, kRoofBounceTime));
    bounce.SetLoops(-1, host::LoopType::Yoyo);
    bounce.SetTarget(node);
    if (busTopObject_) {
        busTopObject_->SetActive(true);
        host::tweens::ScaleZ(busTopObject_, kRoofScaleZ, kRoofScaleTime);
    }
    if (auto* sound = FindSoundService())
        sound->PlaySound(SoundType::VehicleLeavingSound);
    if (auto* gamePlay = FindGamePlayService())
        gamePlay->RaiseVehicleCompleted(outline_ ? outline_->Node().Position() : node->Position());
    return bounce;
}

void Vehicle::AppendExit(host::Sequence& sequence, const Data::GridData& grid, ParkingLot* lot,
                         float roadOffset, float zTarget) {
    host::Node* node = &Node();
    const bool right = ExitsRight(grid, *lot);
    // Taken before the two legs are added, so that the turn below counts from the start of the
    // exit and not from its end.
    const float exitStart = sequence.Duration(false);
    sequence.Append(host::tweens::MoveZ(node, zTarget, kExitToRoadTime).SetEase(Ease::InBack));
    sequence.Append(
        host::tweens::MoveX(node, right ? kExitDistance : -kExitDistance, kExitAlongRoadTime)
            .SetEase(Ease::Linear));
    // The turn lasts from 0.2 to 0.5 s, centred on the corner at 0.35 s where the vehicle goes
    // from leaving its line to driving along the road.
    sequence.Insert(exitStart + kExitTurnAt,
                    Turn(node, VehicleExit::ExitTurn(right, roadOffset), kExitTurnTime));
}

bool Vehicle::TryLeave(const Data::GridData& grid, ParkingLot* lot) {
    const Data::LotCoord& c = lot->Coord();
    const Data::GridGroup* group = GridUtils::GroupOf(grid, c);
    // Without a group nothing has been changed yet: no effects are started and isComplete stays as
    // it was.
    if (!group)
        return false;

    // The facts the route depends on.
    const int lines = static_cast<int>(group->lines.size());
    auto columnClear = [&](int fromLine, int toLine) {
        for (int l = fromLine; l < toLine; ++l) {
            ParkingLot* other = GridUtils::LotAt(grid, c.group, l, c.index);
            if (other && !other->IsFree())
                return false;
        }
        return true;
    };
    VehicleExit::Column column;
    column.roadOffset = GridUtils::RoadOffset(*group, c.line);
    column.upperRoad = group->hasUpperRoad;
    column.lowerRoad = group->hasLowerRoad;
    column.clearAbove = columnClear(c.line + 1, lines);
    column.clearBelow = columnClear(0, c.line);
    column.line = c.line;
    column.lineCount = lines;

    // Boxed in its column: the free lots of the road lines it could drive to.
    std::vector<std::vector<ParkingLot*>> detours;
    auto addDetours = [&](int line) {
        for (ParkingLot* other : group->lines[static_cast<size_t>(line)].parkingLots) {
            if (other && other->IsFree())
                detours.push_back(PathFinder::FindPath(grid, lot, other));
        }
    };
    const bool straightOpen = column.roadOffset != 0 || (column.upperRoad && column.clearAbove) ||
                              (column.lowerRoad && column.clearBelow);
    if (!straightOpen && lines > 0) {
        if (group->hasUpperRoad)
            addDetours(lines - 1);
        if (group->hasLowerRoad)
            addDetours(0);
    }
    // One size for each path in the same order, since the index that comes back is used to pick
    // from `detours`.
    std::vector<size_t> detourSizes;
    for (const auto& path : detours)
        detourSizes.push_back(path.size());
    const std::optional<size_t> detour = VehicleExit::ShortestDetour(detourSizes);
    column.anyDetour = detour.has_value();

    const VehicleExit::Route route = VehicleExit::ChooseRoute(column);
    if (route == VehicleExit::Route::None) {
        // It stays, marked complete and with its roof shown; a lot that
        // empties later lets it try again.
        StartOwnLeavingEffects();
        isComplete = true;
        return false;
    }

    StartOwnLeavingEffects();
    leaveSequence_.Kill(false);
    host::Sequence leave = host::tweens::Sequence();
    leaveSequence_ = leave;
    const Vec3 position = Node().Position();
    switch (route) {
        case VehicleExit::Route::OwnRoad:
            AppendExit(leave, grid, lot, column.roadOffset, position.z + column.roadOffset);
            break;
        case VehicleExit::Route::UpperRoad:
        case VehicleExit::Route::LowerRoad: {
            // The vehicle drives past the edge line onto the road: with the edge lot at z 2 and an
            // offset of 1 it goes to z 3. If its column has no lot on that line, its own z is used
            // instead.
            const int edge = route == VehicleExit::Route::UpperRoad ? lines - 1 : 0;
            const float offset = GridUtils::RoadOffset(*group, edge);
            ParkingLot* edgeLot = GridUtils::LotAt(grid, c.group, edge, c.index);
            const float edgeZ = edgeLot ? edgeLot->Node().Position().z : position.z;
            AppendExit(leave, grid, lot, offset, edgeZ + offset);
            break;
        }
        case VehicleExit::Route::Detour: {
            const std::vector<ParkingLot*>& best = detours[*detour];
            Vec3 legStart = position;
            // Legs are built before any of them plays, so the node still stands on its first lot.
            // Each leg is therefore told where the previous one ends, and only the last one eases
            // in.
            for (size_t i = 1; i < best.size(); ++i) {
                leave.Append(BuildMoveFrom(grid, std::make_shared<host::CompletionSignal>(),
                                           best[i - 1], best[i], false, i + 1 == best.size(),
                                           legStart));
                // The leg now belongs to the leave sequence, which drives and
                // ends it; the next leg must not try to finish it on its own.
                moveSequence_ = {};
                legStart = best[i]->Node().Position();
            }
            ParkingLot* last = best.back();
            const float lastOffset = GridUtils::RoadOffset(grid, last->Coord());
            // The exit starts from the lot the detour ends on, so its line decides the side and
            // the road offset, not the line the vehicle started from.
            AppendExit(leave, grid, last, lastOffset, last->Node().Position().z + lastOffset);
            break;
        }
        case VehicleExit::Route::None:
            break;
    }

    isComplete = true;
    host::Weak<Vehicle> self(this);
    // Set for completion only: a leave sequence that is killed does not destroy the vehicle.
    leave.OnComplete([self] {
        if (self.IsLive())
            self->DestroyVehicle();
    });
    return true;
}

void Vehicle::StartOwnLeavingEffects() {
    // The empty vehicles a cleared board sends off leave without them.
    if (!VehicleExit::LeavesFull(SeatColors()))
        return;
    // A repeated call returns an inactive sequence. Storing that would lose the handle of the
    // bounce still running, and KillSequences could no longer stop it.
    if (host::Sequence roof = StartLeavingEffects(); roof.IsActive())
        roofSequence_ = roof;
}

void Vehicle::KillSequences() {
    // Nothing is completed here, since completing the leave sequence would call DestroyVehicle
    // again. A move that is killed this way still sets its signal.
    moveSequence_.Kill(false);
    leaveSequence_.Kill(false);
    roofSequence_.Kill(false);
    selectSequence_.Kill(false);
}

void Vehicle::DestroyVehicle() {
    Node().Destroy();
    KillSequences();
}

void Vehicle::OnDestroy() {
    KillSequences();
}

}  // namespace GamePlay::Components
