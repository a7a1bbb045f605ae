#pragma once

#include <functional>
#include <memory>

#include "host/core/Object.h"
#include "host/tween/Ease.h"
#include "host/tween/TweenTypes.h"

namespace host {

class TweenManager;

namespace detail {

class SequenceCore;

using TweenCallback = std::function<void()>;

// The state every tween shares: timing, loops, ease, target and callbacks.
// Kinds differ only in Capture (read start values when the tween starts) and
// Render (put the target where it belongs for a point of a loop), so a frame
// costs one virtual call per tween. Owned by the manager or, once nested, by
// its sequence; handles only look at it through weak pointers.
class TweenCore {
  public:
    TweenCore();
    virtual ~TweenCore();
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    // --- settings (made through the handles) ---
    void SetEase(Ease ease, float amplitude, float period);
    void SetCustomEase(EaseFunction ease);
    void SetDelay(float seconds);
    void SetLoops(int loops, LoopType type);
    void SetId(TweenId id);
    void SetTarget(const Object* target);
    void SetRelative(bool relative);
    void SetIgnoreTimeScale(bool ignore) { ignoreTimeScale_ = ignore; }
    void SetPaused(bool paused);
    void SetOnStart(TweenCallback callback) { Extra().onStart = std::move(callback); }
    void SetOnUpdate(TweenCallback callback) {
        hasOnUpdate_ = static_cast<bool>(callback);
        Extra().onUpdate = std::move(callback);
    }
    void SetOnStepComplete(TweenCallback callback) { Extra().onStepComplete = std::move(callback); }
    void SetOnComplete(TweenCallback callback) { Extra().onComplete = std::move(callback); }
    void SetOnKill(TweenCallback callback) { Extra().onKill = std::move(callback); }

    // --- state ---
    bool IsLive() const { return live_; }
    bool IsNested() const { return nested_; }
    bool IsPaused() const { return paused_; }
    bool IgnoresTimeScale() const { return ignoreTimeScale_; }
    // Whether it has been advanced at all (a delay counts).
    bool HasBegun() const { return started_ || delayElapsed_ > 0; }
    bool HasId(const TweenId& id) const { return id.IsSet() && extras_ && extras_->id == id; }
    bool HasTarget(const Object* target) const { return hasTarget_ && target_ == target; }
    // True when there is no target, or the target exists and is not being destroyed.
    bool TargetAlive() const {
        return !hasTarget_ || (!targetToken_.expired() && !target_->IsDestroyRequested());
    }
    // Whether `other` is this tween or one of its enclosing sequences.
    bool IsSelfOrAncestor(const TweenCore* other) const;

    // One frame for a top-level tween. Kills it silently first if its target
    // is gone. The common case (playing, no target, mid-loop) stays inline.
    void Update(float dt) {
        if (started_ & !paused_ & !hasTarget_ & !complete_) {
            const double time = loopTime_ + dt;
            if (time + kTimeEpsilon < duration_) {
                loopTime_ = time;
                Render(loop_, static_cast<float>(time) * inverseDuration_);
                if (hasOnUpdate_ && live_)
                    FireUpdate();
                return;
            }
        }
        UpdateSlow(dt);
    }
    // Runs every remaining loop to its end right now; ends with the tween killed.
    void Complete();
    // With `complete`, the same as Complete(); otherwise only OnKill runs.
    void Kill(bool complete);
    // Kills nested tweens with this target (a sequence's children); returns how many.
    virtual int KillNestedOf(const Object* target, bool complete);

    // Length of one loop and of all loops (infinite when endless), without the delay.
    float LoopDuration() const { return duration_; }
    double FullDuration() const;
    // Time played since the delay ended, over all loops or within the current one.
    double Elapsed(bool includeLoops) const;
    int CompletedLoops() const;

  protected:
    friend class SequenceCore;
    friend class host::TweenManager;

    // Frame times summed in floating point land a hair short of round numbers;
    // a microsecond early is never visible, a missed loop end is.
    static constexpr double kTimeEpsilon = 1e-6;

    // Reads the start values; called when the tween starts (after its delay).
    virtual void Capture() {}
    // Shows loop `loop` at `progress` (0..1 of linear time). Loop direction,
    // ease and incremental offsets are the kind's business.
    virtual void Render(int loop, float progress) = 0;
    // A sequence forgets its children's progress and start values; used for
    // incremental loops, where every loop re-reads where things are.
    virtual void ResetNested() {}
    // A sequence marks its children dead with it.
    virtual void OnDied() {}

    // Progress within a loop as it plays: backwards on a yoyo's odd loops.
    float Directed(int loop, float progress) const {
        return (loopType_ == LoopType::Yoyo && (loop & 1)) ? 1.0f - progress : progress;
    }
    float EaseValue(float t) const {
        if (customEase_)
            return CustomEase(t);
        return Evaluate(ease_, t, amplitude_, period_);
    }

    // Puts a nested tween at `time` from its place in the sequence (delay
    // included): starts it when first reached, plays forward firing its
    // callbacks, or rewinds silently.
    void GotoNested(double time);
    // Back to its start values (a restarting sequence loop).
    void RewindNested();
    // Forgets progress and start values; the next visit starts it afresh.
    void ResetProgress();

    // Runs a callback slot, logging (not propagating) what it throws.
    static void Fire(TweenCallback& slot);
    // Marks the tween dead; OnKill runs when `notify`.
    void Die(bool notify);

    void SetDuration(float seconds);
    void SetDefaultEase(Ease ease) { ease_ = ease; }
    bool Relative() const { return relative_; }
    LoopType Looping() const { return loopType_; }

    // Rarely set things, kept out of the per-frame cache lines.
    struct Extras {
        TweenCallback onStart, onUpdate, onStepComplete, onComplete, onKill;
        EaseFunction customEase;
        TweenId id;
    };
    Extras& Extra();

    // The loop whose start values the kind currently holds (incremental loops).
    int shiftedLoop_ = 0;

  private:
    void UpdateSlow(float dt);
    void Start();
    // Advances `dt` along the loops, firing loop and completion callbacks.
    // Infinity runs straight to the end of the last loop.
    void Forward(double dt);
    // Jumps back to `position` (nested tweens only); no callbacks.
    void Backward(double position);
    void Finish();
    float CustomEase(float t) const;
    double Position() const { return loop_ * static_cast<double>(duration_) + loopTime_; }
    int FiniteLoops() const { return loops_ < 0 ? 1 : loops_; }
    void FireUpdate() { Fire(extras_->onUpdate); }

    // Read every frame: together at the front of the object, with
    // shiftedLoop_ above.
    float duration_ = 0;
    double loopTime_ = 0;  // time into the current loop
    float inverseDuration_ = 0;
    int loop_ = 0;  // index of the current loop
    float amplitude_ = kDefaultOvershoot;
    float period_ = 0;
    Ease ease_ = Ease::OutQuad;
    LoopType loopType_ = LoopType::Restart;
    bool live_ = true;
    bool paused_ = false;
    bool started_ = false;
    bool complete_ = false;
    bool hasTarget_ = false;
    bool customEase_ = false;
    bool ignoreTimeScale_ = false;
    bool nested_ = false;
    bool hasOnUpdate_ = false;

    // The rest.
    bool relative_ = false;
    bool startFired_ = false;
    int loops_ = 1;  // -1: endless
    float delay_ = 0;
    double delayElapsed_ = 0;      // top-level tweens
    TweenCore* parent_ = nullptr;  // the owning sequence, once nested
    std::unique_ptr<Extras> extras_;
    const Object* target_ = nullptr;
    std::weak_ptr<void> targetToken_;
};

}  // namespace detail
}  // namespace host
