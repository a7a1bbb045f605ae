/*
 * Implements the handles through which callers configure, control and query tweens and build
 * sequences. A handle holds only a weak reference: each call locks it, forwards to the core if
 * there is one to act on, and otherwise does nothing or returns a neutral value. Live is the gate
 * for setters and control calls, while AsSequence is the gate for building. Setters and builders
 * return the handle even when nothing was done, so a chain of calls continues.
 */
#include "host/tween/Tween.h"

#include <limits>
#include <memory>

#include "host/core/Log.h"
#include "host/tween/SequenceCore.h"
#include "host/tween/TweenCore.h"

namespace host {

namespace detail {

// The returned shared_ptr keeps the core in memory for the length of the call. Expiry alone is not
// enough to test, since a killed core can still be held by another owner for a while. A dead tween
// is refused silently, a nested one with a log message.
template <class Self>
std::shared_ptr<TweenCore> TweenHandle<Self>::Live(bool control) const {
    std::shared_ptr<TweenCore> core = core_.lock();
    if (!core || !core->IsLive())
        return nullptr;
    if (control && core->IsNested()) {
        log::Error("A tween inside a sequence is driven by the sequence");
        return nullptr;
    }
    return core;
}

template <class Self>
Self& TweenHandle<Self>::SetEase(Ease ease) {
    // Passes both defaults explicitly, so values from an earlier call do not linger: after
    // SetEase(Ease::OutBack, 3), choosing OutElastic this way uses amplitude 1.70158 again.
    return SetEase(ease, kDefaultOvershoot, 0);
}

// Setters call Live without control, so they also reach a tween inside a sequence. The handle
// itself does not check whether the tween has begun.
template <class Self>
Self& TweenHandle<Self>::SetEase(Ease ease, float amplitude, float period) {
    if (auto core = Live())
        core->SetEase(ease, amplitude, period);
    return self();
}

template <class Self>
Self& TweenHandle<Self>::SetEase(EaseFunction ease) {
    if (auto core = Live())
        core->SetCustomEase(std::move(ease));
    return self();
}

template <class Self>
Self& TweenHandle<Self>::SetEase(const Curve& curve) {
    if (auto core = Live()) {
        // The curve is captured by value because the tween may outlive the caller's object. Keys
        // added to the original afterwards do not change this ease.
        core->SetCustomEase([curve](float t) { return curve.Evaluate(t); });
    }
    return self();
}

template <class Self>
Self& TweenHandle<Self>::SetDelay(float seconds) {
    if (auto core = Live())
        core->SetDelay(seconds);
    return self();
}

template <class Self>
Self& TweenHandle<Self>::SetLoops(int loops, LoopType type) {
    if (auto core = Live())
        core->SetLoops(loops, type);
    return self();
}

template <class Self>
Self& TweenHandle<Self>::SetId(TweenId id) {
    if (auto core = Live())
        core->SetId(std::move(id));
    return self();
}

template <class Self>
Self& TweenHandle<Self>::SetTarget(const Object* target) {
    if (auto core = Live())
        core->SetTarget(target);
    return self();
}

template <class Self>
Self& TweenHandle<Self>::SetRelative(bool relative) {
    if (auto core = Live())
        core->SetRelative(relative);
    return self();
}

template <class Self>
Self& TweenHandle<Self>::SetUpdate(bool ignoreTimeScale) {
    if (auto core = Live())
        core->SetIgnoreTimeScale(ignoreTimeScale);
    return self();
}

// Like the other callback setters, this drops the function uncalled when the tween is already
// dead, so a callback attached too late does not run.
template <class Self>
Self& TweenHandle<Self>::OnStart(std::function<void()> callback) {
    if (auto core = Live())
        core->SetOnStart(std::move(callback));
    return self();
}

template <class Self>
Self& TweenHandle<Self>::OnUpdate(std::function<void()> callback) {
    if (auto core = Live())
        core->SetOnUpdate(std::move(callback));
    return self();
}

template <class Self>
Self& TweenHandle<Self>::OnStepComplete(std::function<void()> callback) {
    if (auto core = Live())
        core->SetOnStepComplete(std::move(callback));
    return self();
}

template <class Self>
Self& TweenHandle<Self>::OnComplete(std::function<void()> callback) {
    if (auto core = Live())
        core->SetOnComplete(std::move(callback));
    return self();
}

template <class Self>
Self& TweenHandle<Self>::OnKill(std::function<void()> callback) {
    if (auto core = Live())
        core->SetOnKill(std::move(callback));
    return self();
}

// Asks for control, because a nested tween's position is set by its sequence; pausing it alone is
// refused and logged.
template <class Self>
Self& TweenHandle<Self>::Pause() {
    if (auto core = Live(true))
        core->SetPaused(true);
    return self();
}

template <class Self>
Self& TweenHandle<Self>::Play() {
    if (auto core = Live(true))
        core->SetPaused(false);
    return self();
}

template <class Self>
void TweenHandle<Self>::Kill(bool complete) {
    // The local shared_ptr keeps the tween in one piece while its callbacks run.
    if (auto core = Live(true))
        core->Kill(complete);
}

// As in Kill, the local shared_ptr holds the core until the call returns, even if a callback
// releases the other references.
template <class Self>
void TweenHandle<Self>::Complete() {
    if (auto core = Live(true))
        core->Complete();
}

// A nested tween counts as active too, since control is not requested here.
template <class Self>
bool TweenHandle<Self>::IsActive() const {
    return Live() != nullptr;
}

// True means live and not paused; whether the delay has passed is not looked at.
template <class Self>
bool TweenHandle<Self>::IsPlaying() const {
    auto core = Live();
    return core && !core->IsPaused();
}

// Locks core_ directly instead of using Live, so a killed tween still answers until its last owner
// releases it. After that the result is 0.
template <class Self>
float TweenHandle<Self>::Elapsed(bool includeLoops) const {
    auto core = core_.lock();
    return core ? static_cast<float>(core->Elapsed(includeLoops)) : 0.0f;
}

template <class Self>
float TweenHandle<Self>::Duration(bool includeLoops) const {
    auto core = core_.lock();
    if (!core)
        return 0;
    // The cast to float keeps infinity, so an endless tween still reports an infinite duration.
    return includeLoops ? static_cast<float>(core->FullDuration()) : core->LoopDuration();
}

template <class Self>
int TweenHandle<Self>::CompletedLoops() const {
    auto core = core_.lock();
    return core ? core->CompletedLoops() : 0;
}

// The member bodies are in this source file, so other sources link against these two
// instantiations. A further handle type needs its own line here and a matching extern declaration
// in the header.
template class TweenHandle<Tween>;
template class TweenHandle<Sequence>;

}  // namespace detail

namespace {

// A Sequence handle can be constructed from any core, so the cast checks the real type. A core of
// another kind gives null, and the building call then does nothing.
std::shared_ptr<detail::SequenceCore> AsSequence(const std::weak_ptr<detail::TweenCore>& core) {
    auto locked = core.lock();
    if (!locked || !locked->IsLive())
        return nullptr;
    return std::dynamic_pointer_cast<detail::SequenceCore>(locked);
}

// Logs only when the core is gone, which includes a default-constructed handle. A killed core
// still in memory is passed on, and Adopt refuses it with its own message.
std::shared_ptr<detail::TweenCore> ChildOf(const Tween& tween) {
    auto core = tween.Core().lock();
    if (!core)
        log::Error("A dead tween cannot be added to a sequence");
    return core;
}

}  // namespace

// The sequence is checked first, so a dead sequence does not also log about the child. If the
// child is refused, the timeline and the start used by Join stay as they were.
Sequence& Sequence::Append(const Tween& tween) {
    if (auto seq = AsSequence(core_)) {
        if (auto child = ChildOf(tween))
            seq->Append(child);
    }
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (auto seq = AsSequence(core_)) {
        if (auto child = ChildOf(tween))
            seq->Join(child);
    }
    return *this;
}

Sequence& Sequence::Insert(float time, const Tween& tween) {
    if (auto seq = AsSequence(core_)) {
        if (auto child = ChildOf(tween))
            seq->Insert(time, child);
    }
    return *this;
}

// Repeated calls come out in reverse: Prepend(a).Prepend(b) plays b, then a.
Sequence& Sequence::Prepend(const Tween& tween) {
    if (auto seq = AsSequence(core_)) {
        if (auto child = ChildOf(tween))
            seq->Prepend(child);
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto seq = AsSequence(core_))
        seq->AppendInterval(seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (auto seq = AsSequence(core_))
        seq->PrependInterval(seconds);
    return *this;
}

// The callback sits at the current end. A tween appended next starts at that same time but was
// added later, so going forwards the callback runs before it moves.
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (auto seq = AsSequence(core_))
        seq->AppendCallback(std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> callback) {
    if (auto seq = AsSequence(core_))
        seq->InsertCallback(time, std::move(callback));
    return *this;
}

// Takes no time on the timeline and shifts nothing. Of several prepended callbacks, the last one
// added runs first in forward play.
Sequence& Sequence::PrependCallback(std::function<void()> callback) {
    if (auto seq = AsSequence(core_))
        seq->PrependCallback(std::move(callback));
    return *this;
}

}  // namespace host
