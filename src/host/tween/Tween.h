#pragma once

#include <functional>
#include <memory>

#include "host/tween/Ease.h"
#include "host/tween/TweenTypes.h"

namespace host {

class Object;
class Tween;
class Sequence;

namespace detail {

class TweenCore;

// What every handle can do. Handles are cheap to copy and never keep a tween
// alive: once the tween is killed or finished, every call is a no-op and the
// queries read as inactive. Setters return the handle for chaining.
template <class Self>
class TweenHandle {
  public:
    // Default ease: OutQuad for tweens, Linear for sequences.
    Self& SetEase(Ease ease);
    // `amplitude` is Back's overshoot or Elastic's amplitude; `period` is
    // Elastic's period (0: the usual 0.3).
    Self& SetEase(Ease ease, float amplitude, float period = 0);
    Self& SetEase(EaseFunction ease);
    Self& SetEase(const Curve& curve);
    // Only before the tween starts playing.
    Self& SetDelay(float seconds);
    // -1: endless. Loops never repeat the delay.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);
    Self& SetId(TweenId id);
    // The tween dies silently, without callbacks, once the target is destroyed.
    Self& SetTarget(const Object* target);
    // The end value is read as an offset from the start value.
    Self& SetRelative(bool relative = true);
    // Steps by real time, unaffected by the runtime's time scale.
    Self& SetUpdate(bool ignoreTimeScale);

    // When it starts, after its delay (once, not per loop).
    Self& OnStart(std::function<void()> callback);
    // After each frame's values are applied.
    Self& OnUpdate(std::function<void()> callback);
    // At the end of every loop, the last one included.
    Self& OnStepComplete(std::function<void()> callback);
    // After the last loop ends (also when completed early).
    Self& OnComplete(std::function<void()> callback);
    // When it dies for any reason but a destroyed target.
    Self& OnKill(std::function<void()> callback);

    Self& Pause();
    Self& Play();
    // With `complete`, jumps to the end first so OnComplete runs.
    void Kill(bool complete = false);
    // Jumps to the end of the last loop (an endless tween: of its current one), then dies.
    void Complete();

    bool IsActive() const;
    bool IsPlaying() const;
    // Time played since the delay ended, over all loops or within the current loop.
    float Elapsed(bool includeLoops = true) const;
    // Without the delay; infinite for an endless tween.
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const;

  protected:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<TweenCore> core) : core_(std::move(core)) {}
    ~TweenHandle() = default;
    TweenHandle(const TweenHandle&) = default;
    TweenHandle& operator=(const TweenHandle&) = default;

    Self& self() { return static_cast<Self&>(*this); }
    // Null for a dead tween (and, when `control`, for one inside a sequence,
    // which only its sequence may drive).
    std::shared_ptr<TweenCore> Live(bool control = false) const;

    std::weak_ptr<TweenCore> core_;
};

}  // namespace detail

// A handle to a tween made by the helpers in Tweens.h.
class Tween : public detail::TweenHandle<Tween> {
  public:
    Tween() = default;
    explicit Tween(std::weak_ptr<detail::TweenCore> core) : TweenHandle(std::move(core)) {}

    const std::weak_ptr<detail::TweenCore>& Core() const { return core_; }
};

// A handle to a sequence: a timeline of tweens, intervals and callbacks that
// plays as one tween. Its children belong to it from then on (killing or
// pausing them directly is refused). Build it before it starts playing.
class Sequence : public detail::TweenHandle<Sequence> {
  public:
    Sequence() = default;
    explicit Sequence(std::weak_ptr<detail::TweenCore> core) : TweenHandle(std::move(core)) {}

    // At the current end.
    Sequence& Append(const Tween& tween);
    // At the same start as the last appended, joined or inserted tween.
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float time, const Tween& tween);
    // At the beginning, pushing everything else later.
    Sequence& Prepend(const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    // Runs once per loop, when the timeline passes its time.
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float time, std::function<void()> callback);
    Sequence& PrependCallback(std::function<void()> callback);

    // For nesting a sequence in another.
    operator Tween() const { return Tween(core_); }  // NOLINT: a sequence is a tween
};

extern template class detail::TweenHandle<Tween>;
extern template class detail::TweenHandle<Sequence>;

}  // namespace host
