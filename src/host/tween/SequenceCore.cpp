/*
 * Builds a timeline of child tweens and callbacks, then plays it by moving the children itself.
 * While building, a tween passes through Adopt, which checks it and returns its span, before it
 * gets an entry and the duration is updated. During play, Render first handles a change of loop,
 * then walks the sorted entries forwards or backwards from position_ to the new time. A callback
 * or child can end the sequence in the middle of a walk, so IsLive is checked again after each
 * one.
 */
#include "host/tween/SequenceCore.h"

#include <algorithm>
#include <limits>

#include "host/core/Log.h"

namespace host::detail {

namespace {
// An infinite local time lies past any finite span, so it can stand for the child's end without
// computing it.
constexpr double kToEnd = std::numeric_limits<double>::infinity();
}

SequenceCore::SequenceCore() {
    // A sequence plays its children's own eases; its timeline runs straight.
    SetDefaultEase(Ease::Linear);
}

// Nesting closes a sequence to edits because the parent has already used its duration to lay out
// the timeline. The refusal is logged here, so callers simply return.
bool SequenceCore::CanEdit() const {
    if (!IsLive() || HasBegun() || IsNested()) {
        log::Error("A sequence can only be built before it plays or is nested");
        return false;
    }
    return true;
}

// All checks come before the first change, so a refused tween is left as it was. The span includes
// the delay and may be 0, which is why callers treat only negative results as refusal.
float SequenceCore::Adopt(const std::shared_ptr<TweenCore>& tween) {
    if (!CanEdit())
        return -1;
    if (!tween || !tween->IsLive()) {
        log::Error("A killed tween cannot be added to a sequence");
        return -1;
    }
    if (tween->IsNested()) {
        log::Error("The tween is already in a sequence");
        return -1;
    }
    if (tween->HasBegun()) {
        log::Error("A tween that already plays cannot be added to a sequence");
        return -1;
    }
    if (IsSelfOrAncestor(tween.get())) {
        log::Error("A sequence cannot contain itself");
        return -1;
    }
    // An endless child would have an infinite span, leaving no finite start for whatever is
    // appended after it.
    if (tween->loops_ < 0) {
        log::Error("Endless loops inside a sequence play once");
        tween->loops_ = 1;
    }
    tween->parent_ = this;
    tween->nested_ = true;
    // Handles refuse Play on a nested tween, so one that was paused before being added could not
    // be resumed through its handle.
    tween->paused_ = false;
    // The manager drops its reference at its next update; we hold ours.
    return static_cast<float>(tween->delay_ + tween->FullDuration());
}

void SequenceCore::Place(Entry entry) {
    // Most sequences hold a few steps: room for them at once rather than
    // growing one by one.
    constexpr size_t kTypicalSteps = 4;
    if (entries_.capacity() == 0)
        entries_.reserve(kTypicalSteps);
    // upper_bound places the entry behind those with the same start, so ties are played forwards
    // in the order they were added.
    auto at = std::upper_bound(entries_.begin(), entries_.end(), entry.start,
                               [](float start, const Entry& e) { return start < e.start; });
    entries_.insert(at, std::move(entry));
}

void SequenceCore::Shift(float seconds) {
    for (Entry& e : entries_)
        e.start += seconds;
}

void SequenceCore::Append(const std::shared_ptr<TweenCore>& tween) {
    const float span = Adopt(tween);
    if (span < 0)
        return;
    // The start is the timeline's end, not the last child's end, so a trailing interval counts: 2
    // seconds of tweens plus a 0.5 interval put the next child at 2.5.
    const float start = LoopDuration();
    lastStart_ = start;
    Place({start, tween, nullptr, false});
    SetDuration(start + span);
}

void SequenceCore::Join(const std::shared_ptr<TweenCore>& tween) {
    const float span = Adopt(tween);
    if (span < 0)
        return;
    Place({lastStart_, tween, nullptr, false});
    // A joined tween can lengthen the timeline but not shorten it. Beside a 2 second tween
    // starting at 1, a 0.5 second one leaves the end at 3, and a 4 second one moves it to 5.
    SetDuration(std::max(LoopDuration(), lastStart_ + span));
}

void SequenceCore::Insert(float time, const std::shared_ptr<TweenCore>& tween) {
    const float span = Adopt(tween);
    if (span < 0)
        return;
    lastStart_ = std::max(0.0f, time);
    Place({lastStart_, tween, nullptr, false});
    SetDuration(std::max(LoopDuration(), lastStart_ + span));
}

void SequenceCore::Prepend(const std::shared_ptr<TweenCore>& tween) {
    const float span = Adopt(tween);
    if (span < 0)
        return;
    Shift(span);
    // Inserted directly at the front, because Place would put it behind other entries at 0, which
    // remain there when the span is 0.
    entries_.insert(entries_.begin(), Entry{0, tween, nullptr, false});
    lastStart_ = 0;
    SetDuration(LoopDuration() + span);
}

// An interval has no entry of its own; it is just extra duration. lastStart_ stays put, so a
// following Join still lines up with the last tween.
void SequenceCore::AppendInterval(float seconds) {
    if (!CanEdit() || seconds <= 0)
        return;
    SetDuration(LoopDuration() + seconds);
}

void SequenceCore::PrependInterval(float seconds) {
    if (!CanEdit() || seconds <= 0)
        return;
    Shift(seconds);
    // lastStart_ moves along with the entries, so Join keeps pairing with the same child.
    lastStart_ += seconds;
    SetDuration(LoopDuration() + seconds);
}

// A time past the end extends the timeline: a callback at 5 makes a 3 second sequence last 5.
// Callbacks leave lastStart_ alone, so they do not affect Join.
void SequenceCore::InsertCallback(float time, TweenCallback callback) {
    if (!CanEdit() || !callback)
        return;
    time = std::max(0.0f, time);
    Place({time, nullptr, std::move(callback), false});
    SetDuration(std::max(LoopDuration(), time));
}

void SequenceCore::PrependCallback(TweenCallback callback) {
    if (!CanEdit() || !callback)
        return;
    entries_.insert(entries_.begin(), Entry{0, nullptr, std::move(callback), false});
}

void SequenceCore::Render(int loop, float progress) {
    if (loop != renderedLoop_) {
        switch (loopType_) {
            case LoopType::Restart:
                RewindChildren();
                position_ = 0;
                break;
            case LoopType::Incremental:
                // Children read their start values again, from where the last
                // loop left things; relative children thus keep adding up.
                for (Entry& e : entries_) {
                    if (e.tween)
                        e.tween->ResetProgress();
                }
                position_ = 0;
                break;
            // A yoyo loop starts where the previous one ended, so neither the children nor
            // position_ go back to 0.
            case LoopType::Yoyo:
                break;
        }
        RearmCallbacks();
        renderedLoop_ = loop;
        if (!IsLive())
            return;
    }
    const bool backwards = loopType_ == LoopType::Yoyo && (loop & 1);
    // The clamp holds an overshooting ease such as OutBack within the timeline. If the ease turns
    // back midway, the children follow it, but that stretch fires no callbacks.
    const float to = std::clamp(EaseValue(Directed(loop, progress)), 0.0f, 1.0f) * LoopDuration();
    // Callbacks fire when passed in the direction the loop plays.
    if (to >= position_) {
        MoveForward(to, !backwards);
    } else {
        MoveBackward(to, backwards);
    }
}

void SequenceCore::MoveForward(float to, bool fireCallbacks) {
    // At the very end every child is sent to its end, whatever rounding says
    // about start + span.
    const bool atEnd = to >= LoopDuration();
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        // Entries are sorted by start, so nothing after this one has been reached either.
        if (e.start > to)
            break;
        if (!e.tween) {
            if (fireCallbacks && !e.fired) {
                // Marked before the call, so a callback that leads back into this walk does not
                // run a second time.
                e.fired = true;
                RunCallback(e);
                if (!IsLive())
                    return;
            }
            continue;
        }
        // Converts to the child's own time: at 2 seconds, a child starting at 1.5 is sent to 0.5.
        e.tween->GotoNested(atEnd ? kToEnd : static_cast<double>(to) - e.start);
        if (!IsLive())
            return;
    }
    position_ = to;
}

void SequenceCore::MoveBackward(float to, bool fireCallbacks) {
    for (size_t i = entries_.size(); i-- > 0;) {
        Entry& e = entries_[i];
        if (!e.tween) {
            if (fireCallbacks && !e.fired && e.start >= to) {
                e.fired = true;
                RunCallback(e);
                if (!IsLive())
                    return;
            }
            continue;
        }
        if (e.start > position_)
            continue;  // not reached, nothing to undo
        // The local time is negative for a child that starts after the target: start 2 and target
        // 1.5 give -0.5, before its beginning. Earlier children move last, so their values win
        // where two children drive the same thing.
        e.tween->GotoNested(static_cast<double>(to) - e.start);
        if (!IsLive())
            return;
    }
    position_ = to;
}

void SequenceCore::RewindChildren() {
    // Last first, so the earliest child's start values are what remains.
    for (size_t i = entries_.size(); i-- > 0;) {
        if (entries_[i].tween)
            entries_[i].tween->RewindNested();
    }
}

void SequenceCore::RearmCallbacks() {
    for (Entry& e : entries_)
        e.fired = false;
}

void SequenceCore::RunCallback(Entry& entry) {
    Fire(entry.callback);
}

// Position and children must be reset together: with an old position_ of 3, the next small step
// forwards would be taken for a move backwards.
void SequenceCore::ResetNested() {
    position_ = 0;
    renderedLoop_ = 0;
    RearmCallbacks();
    for (Entry& e : entries_) {
        if (e.tween)
            e.tween->ResetProgress();
    }
}

void SequenceCore::OnDied() {
    for (Entry& e : entries_) {
        if (e.tween)
            e.tween->Die(false);
    }
}

// Dead children keep their entries, so the timing of the rest does not change. A matching child
// counts once, without looking inside it; other children pass the request down to whatever they
// contain.
int SequenceCore::KillNestedOf(const Object* target, bool complete) {
    int killed = 0;
    for (Entry& e : entries_) {
        if (!e.tween || !e.tween->IsLive())
            continue;
        if (e.tween->HasTarget(target)) {
            if (!e.tween->TargetAlive()) {
                e.tween->Die(false);
            } else {
                // Completing comes before dying, so the end values are applied while the child is
                // still live. The branch above skips this because the target no longer exists.
                if (complete)
                    e.tween->GotoNested(kToEnd);
                e.tween->Die(true);
            }
            ++killed;
        } else {
            killed += e.tween->KillNestedOf(target, complete);
        }
    }
    return killed;
}

}  // namespace host::detail
