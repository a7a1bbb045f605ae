#pragma once

#include <coroutine>
#include <functional>

#include "host/core/Cancellation.h"
#include "host/core/Phase.h"
#include "host/core/Scheduler.h"

// Frame-phase waits for coroutines. Each resumes on the main thread in the
// given phase (Update unless said otherwise) and throws OperationCanceled when
// its token is cancelled or the runtime shuts down.
namespace host {

class ScheduledWait {
  public:
    ScheduledWait(Phase phase, Scheduler::Wait wait) : phase_(phase), wait_(std::move(wait)) {}
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> handle);
    void await_resume() const {
        if (canceled_)
            throw OperationCanceled();
    }

  private:
    Phase phase_;
    Scheduler::Wait wait_;
    bool canceled_ = false;
};

// The next tick of `phase`, which may still be in this frame.
ScheduledWait Yield(Phase phase = Phase::Update, CancellationToken token = {});
// The tick of `phase` in the next frame at the earliest.
ScheduledWait NextFrame(Phase phase = Phase::Update, CancellationToken token = {});
// After `frames` frames.
ScheduledWait DelayFrames(int frames, Phase phase = Phase::Update, CancellationToken token = {});
// After `seconds` of scaled time (real time with ignoreTimeScale).
ScheduledWait Delay(float seconds, bool ignoreTimeScale = false, Phase phase = Phase::Update,
                    CancellationToken token = {});
ScheduledWait Delay(float seconds, CancellationToken token);

// Resumes once `predicate` holds, checked once per tick of `phase`; does not
// suspend when it holds already.
class WaitUntilAwaiter : public ScheduledWait {
  public:
    WaitUntilAwaiter(Phase phase, Scheduler::Wait wait, std::function<bool()> predicate);
    bool await_ready() const { return predicate_(); }

  private:
    std::function<bool()> predicate_;
};
WaitUntilAwaiter WaitUntil(std::function<bool()> predicate, Phase phase = Phase::Update,
                           CancellationToken token = {});
WaitUntilAwaiter WaitUntil(std::function<bool()> predicate, CancellationToken token);

}  // namespace host
