/*
 * Builds wait records for the scheduler and hands them over when a coroutine suspends. The factory
 * functions stamp a record with the current frame, or a deadline, when they are called, not when
 * the result is awaited. Suspending adds the coroutine handle and a pointer to the cancel flag,
 * and resuming throws if that flag is set.
 */
#include "host/core/Await.h"

#include "host/core/Runtime.h"

namespace host {

bool ScheduledWait::await_suspend(std::coroutine_handle<> handle) {
    Scheduler& scheduler = Runtime::Current().Scheduler();
    if (scheduler.ShuttingDown() || wait_.token.IsCancellationRequested()) {
        canceled_ = true;
        return false;  // resume at once, await_resume throws
    }
    wait_.handle = handle;
    // The flag is a member of this awaiter, so the awaiter must stay alive and in place until the
    // handle is resumed.
    wait_.canceled = &canceled_;
    scheduler.Add(phase_, std::move(wait_));
    return true;
}

namespace {
Scheduler::Wait MakeWait(Scheduler::WaitKind kind, CancellationToken token) {
    Scheduler::Wait wait;
    wait.kind = kind;
    wait.frame = Runtime::Current().Time().frameCount;
    wait.token = std::move(token);
    return wait;
}
}  // namespace

ScheduledWait Yield(Phase phase, CancellationToken token) {
    return {phase, MakeWait(Scheduler::WaitKind::Yield, std::move(token))};
}

ScheduledWait NextFrame(Phase phase, CancellationToken token) {
    return {phase, MakeWait(Scheduler::WaitKind::NextFrame, std::move(token))};
}

ScheduledWait DelayFrames(int frames, Phase phase, CancellationToken token) {
    auto wait = MakeWait(Scheduler::WaitKind::Frames, std::move(token));
    // Waits at least one frame: called in frame 100, 3 gives 103, while 0 or -2 gives 101.
    wait.frame += frames < 1 ? 1 : frames;
    return {phase, std::move(wait)};
}

ScheduledWait Delay(float seconds, bool ignoreTimeScale, Phase phase, CancellationToken token) {
    const Time& time = Runtime::Current().Time();
    auto wait =
        MakeWait(ignoreTimeScale ? Scheduler::WaitKind::DelayUnscaled : Scheduler::WaitKind::Delay,
                 std::move(token));
    wait.until = (ignoreTimeScale ? time.unscaledTime : time.time) + seconds;
    return {phase, std::move(wait)};
}

ScheduledWait Delay(float seconds, CancellationToken token) {
    return Delay(seconds, false, Phase::Update, std::move(token));
}

WaitUntilAwaiter::WaitUntilAwaiter(Phase phase, Scheduler::Wait wait,
                                   std::function<bool()> predicate)
    : ScheduledWait(phase, std::move(wait)), predicate_(std::move(predicate)) {}

WaitUntilAwaiter WaitUntil(std::function<bool()> predicate, Phase phase, CancellationToken token) {
    auto wait = MakeWait(Scheduler::WaitKind::Until, std::move(token));
    // Copied here and moved below, because the scheduler's record and the awaiter's own first
    // check each need one. If that check holds, nothing suspends and a cancelled token does not
    // throw.
    wait.predicate = predicate;
    return {phase, std::move(wait), std::move(predicate)};
}

WaitUntilAwaiter WaitUntil(std::function<bool()> predicate, CancellationToken token) {
    return WaitUntil(std::move(predicate), Phase::Update, std::move(token));
}

}  // namespace host
