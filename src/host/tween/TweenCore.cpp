/*
 * Carries a tween through its delay and loops and runs its callbacks on the way. A top-level tween
 * that can't take the inline path comes in through UpdateSlow, which waits out the delay, calls
 * Start to capture start values and leaves Forward to render and cross loop ends. A nested tween
 * is placed by GotoNested, which picks Forward or the silent Backward. Both routes share loop_,
 * loopTime_ and complete_. Callbacks may kill the tween, so live_ is tested again before work goes
 * on after them.
 */
#include "host/tween/TweenCore.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "host/core/Log.h"

namespace host::detail {

namespace {
constexpr double kForever = std::numeric_limits<double>::infinity();
// Loops an endless tween may run through, callbacks and all, in one step.
constexpr double kMaxLoopsPerStep = 1000;
}  // namespace

TweenCore::TweenCore() = default;
TweenCore::~TweenCore() = default;

TweenCore::Extras& TweenCore::Extra() {
    if (!extras_)
        extras_ = std::make_unique<Extras>();
    return *extras_;
}

void TweenCore::SetEase(Ease ease, float amplitude, float period) {
    ease_ = ease;
    amplitude_ = amplitude;
    period_ = period;
    customEase_ = false;
    if (extras_)
        extras_->customEase = nullptr;
}

void TweenCore::SetCustomEase(EaseFunction ease) {
    // Tested before the move on the next line empties `ease`. An empty function leaves customEase_
    // false, so EaseValue falls back to ease_.
    customEase_ = static_cast<bool>(ease);
    Extra().customEase = std::move(ease);
}

void TweenCore::SetDelay(float seconds) {
    if (parent_ || HasBegun()) {
        log::Error("Tween delay can only be set before the tween is played or nested");
        return;
    }
    delay_ = seconds > 0 ? seconds : 0;
}

void TweenCore::SetLoops(int loops, LoopType type) {
    if (parent_) {
        log::Error("Loops of a tween inside a sequence are fixed once it is added");
        return;
    }
    loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    loopType_ = type;
}

void TweenCore::SetId(TweenId id) {
    Extra().id = std::move(id);
}

void TweenCore::SetTarget(const Object* target) {
    target_ = target;
    hasTarget_ = target != nullptr;
    // The weak token lets TargetAlive notice a destroyed object before it follows target_.
    targetToken_ = target ? target->LifeToken() : std::weak_ptr<void>{};
}

void TweenCore::SetRelative(bool relative) {
    // Start values are read when the tween starts; after that it is too late.
    if (!started_)
        relative_ = relative;
}

void TweenCore::SetPaused(bool paused) {
    if (parent_)
        return;  // a nested tween follows its sequence
    paused_ = paused;
}

bool TweenCore::IsSelfOrAncestor(const TweenCore* other) const {
    for (const TweenCore* t = this; t; t = t->parent_) {
        if (t == other)
            return true;
    }
    return false;
}

int TweenCore::KillNestedOf(const Object*, bool) {
    return 0;
}

double TweenCore::FullDuration() const {
    if (loops_ < 0)
        return kForever;
    return static_cast<double>(duration_) * loops_;
}

double TweenCore::Elapsed(bool includeLoops) const {
    return includeLoops ? Position() : loopTime_;
}

int TweenCore::CompletedLoops() const {
    // loop_ stays on the last index at the end: after 3 loops it is 2, so the full count comes
    // from loops_.
    return complete_ ? loops_ : loop_;
}

float TweenCore::CustomEase(float t) const {
    return extras_->customEase(t);
}

void TweenCore::SetDuration(float seconds) {
    duration_ = seconds > 0 ? seconds : 0;
    inverseDuration_ = duration_ > 0 ? 1.0f / duration_ : 0.0f;
}

void TweenCore::Fire(TweenCallback& slot) {
    if (!slot)
        return;
    // Run a moved-out copy: the callback may replace itself on this tween.
    TweenCallback callback = std::move(slot);
    // A moved-from std::function has an unspecified state, so the slot is emptied outright; the
    // test after the call then tells whether a new callback was set.
    slot = nullptr;
    try {
        callback();
    } catch (const std::exception& e) {
        log::Error("Tween callback failed: {}", e.what());
    }
    if (!slot)
        slot = std::move(callback);
}

void TweenCore::UpdateSlow(float dt) {
    if (!TargetAlive()) {
        Die(false);
        return;
    }
    if (paused_)
        return;
    double step = dt;
    if (!started_) {
        delayElapsed_ += step;
        if (delayElapsed_ + kTimeEpsilon < delay_)
            return;
        // The part of the frame past the delay is played at once: delay 0.5, 0.48 waited and a
        // frame of 0.05 give a first step of 0.03.
        step = std::max(0.0, delayElapsed_ - delay_);
        delayElapsed_ = delay_;
        Start();
        if (!live_)
            return;
    }
    if (!complete_)
        Forward(step);
}

void TweenCore::Start() {
    started_ = true;
    complete_ = false;
    loop_ = 0;
    loopTime_ = 0;
    shiftedLoop_ = 0;
    Capture();
    // ResetProgress leaves startFired_ set, so onStart runs once even if the tween starts afresh
    // in later loops of a sequence.
    if (!startFired_) {
        startFired_ = true;
        if (extras_)
            Fire(extras_->onStart);
    }
}

// With duration 1, 3 loops and loopTime_ 0.9, a step of 0.3 shows loop 0 at 1, fires
// onStepComplete, then shows loop 1 at 0.2.
void TweenCore::Forward(double dt) {
    loopTime_ += dt;
    if (loopTime_ + kTimeEpsilon < duration_) {
        Render(loop_, static_cast<float>(loopTime_) * inverseDuration_);
        if (live_ && hasOnUpdate_)
            FireUpdate();
        return;
    }
    if (loops_ < 0 && duration_ > 0 && loopTime_ > kMaxLoopsPerStep * duration_) {
        // A huge frame (the app was suspended, say) must not spin through
        // millions of loops: whole pairs beyond the cap pass unseen, which
        // keeps a yoyo's direction.
        const double extra = loopTime_ / duration_ - kMaxLoopsPerStep;
        // With duration 1 and loopTime_ 5000.5, extra is 4000.5 and skipped is 4000, leaving
        // 1000.5 to play. The 1e9 limit keeps the cast within int.
        const int skipped = 2 * static_cast<int>(std::min(extra, 1e9) / 2);
        loop_ += skipped;
        loopTime_ -= skipped * static_cast<double>(duration_);
    }
    for (;;) {
        const bool last = loops_ >= 0 && loop_ + 1 >= loops_;
        if (last) {
            loopTime_ = duration_;
            complete_ = true;
        }
        Render(loop_, 1.0f);
        if (!live_)
            return;
        if (last) {
            if (hasOnUpdate_)
                FireUpdate();
            if (live_ && extras_)
                Fire(extras_->onStepComplete);
            if (live_)
                Finish();
            return;
        }
        if (extras_)
            Fire(extras_->onStepComplete);
        if (!live_)
            return;
        ++loop_;
        // Leftover time carries into the new loop, so big frames stay on schedule.
        loopTime_ = std::max(0.0, loopTime_ - duration_);
        if (duration_ <= 0 && loops_ < 0) {
            // Endless loops of no length: one per frame rather than forever.
            if (hasOnUpdate_)
                FireUpdate();
            return;
        }
        if (loopTime_ + kTimeEpsilon < duration_)
            break;
    }
    Render(loop_, static_cast<float>(loopTime_) * inverseDuration_);
    if (live_ && hasOnUpdate_)
        FireUpdate();
}

// With duration 2 and 3 loops, position 5 becomes loop 2 at 0.5. Position 6 would be loop 3, so
// the clamp keeps it in loop 2 at progress 1.
void TweenCore::Backward(double position) {
    complete_ = false;
    if (duration_ <= 0) {
        loop_ = 0;
        loopTime_ = 0;
        Render(0, 0);
        return;
    }
    int loop = static_cast<int>(position / duration_);
    loop = std::clamp(loop, 0, FiniteLoops() - 1);
    loop_ = loop;
    loopTime_ = std::max(0.0, position - loop * static_cast<double>(duration_));
    Render(loop_, static_cast<float>(std::min(1.0, loopTime_ / duration_)));
}

void TweenCore::Finish() {
    if (extras_)
        Fire(extras_->onComplete);
    // A nested tween stays live once complete, so its sequence can still rewind it.
    if (!parent_)
        Die(true);
}

void TweenCore::Complete() {
    if (!live_ || parent_)
        return;
    if (!TargetAlive()) {
        Die(false);
        return;
    }
    if (!started_) {
        delayElapsed_ = delay_;
        Start();
        if (!live_)
            return;
    }
    // An endless tween ends with the loop it is in.
    if (loops_ < 0)
        loops_ = loop_ + 1;
    // Infinite time never runs out in Forward, which stops at the last loop; that needs the finite
    // loops_ set above.
    if (!complete_)
        Forward(kForever);
    // Forward has normally ended in Die already. This catches a call made from onComplete, where
    // complete_ is set but the tween is still live.
    if (live_)
        Die(true);
}

void TweenCore::Kill(bool complete) {
    if (!live_)
        return;
    if (!TargetAlive()) {
        Die(false);  // its callbacks may well reach for the target
        return;
    }
    if (complete && !parent_) {
        Complete();
        return;
    }
    Die(true);
}

void TweenCore::Die(bool notify) {
    if (!live_)
        return;
    // Cleared before OnDied and onKill, so a kill made from either returns at once and onKill
    // can't run twice.
    live_ = false;
    OnDied();
    if (notify && extras_)
        Fire(extras_->onKill);
}

// With delay 1 and one loop of 2, time 0.5 is before the start, 1.5 plays to 0.5 within the loop,
// and 3 runs to the end.
void TweenCore::GotoNested(double time) {
    if (!live_)
        return;
    if (!TargetAlive()) {
        Die(false);  // the sequence carries on without it
        return;
    }
    if (time + kTimeEpsilon < delay_) {
        // Before its start: back to the start values if it had moved.
        if (started_ && (complete_ || Position() > 0))
            Backward(0);
        return;
    }
    if (!started_) {
        Start();
        if (!live_)
            return;
    }
    const double full = FullDuration();
    const double t = std::max(0.0, time - delay_);
    if (t + kTimeEpsilon >= full) {
        if (!complete_)
            Forward(kForever);
        return;
    }
    // A completed tween counts as standing at its full length, so an earlier time takes the
    // Backward branch.
    const double now = complete_ ? full : Position();
    if (t >= now) {
        Forward(t - now);
    } else {
        Backward(t);
    }
}

void TweenCore::RewindNested() {
    if (!live_ || !started_)
        return;
    if (!TargetAlive()) {
        Die(false);
        return;
    }
    Backward(0);
}

void TweenCore::ResetProgress() {
    started_ = false;
    complete_ = false;
    loop_ = 0;
    loopTime_ = 0;
    shiftedLoop_ = 0;
    ResetNested();
}

}  // namespace host::detail
