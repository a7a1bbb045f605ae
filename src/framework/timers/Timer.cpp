/*
 * Runs a group of timers from one Update per frame. The Add functions build an entry and start the
 * routine if the group is active; Update ticks the entries by the scaled clock difference, sweeps
 * out finished ones and stops when none is left. Finishing and cancelling only set done, and
 * removal waits for the sweep.
 */
#include "framework/timers/Timer.h"

#include "host/core/Await.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"

namespace Tessora::Timers {

namespace {

TimerHandle Make(float interval, float delay, int count) {
    auto entry = std::make_shared<TimerEntry>();
    entry->interval = interval;
    entry->delay = delay;
    entry->remaining = count;
    // A count of 0 is finished from the start. A negative count misses the zero tests in Tick and
    // repeats until cancelled.
    entry->done = count == 0;
    return entry;
}

// Holds the entry by value, so it survives its removal from the group. Cancelling the entry also
// ends the wait, and freezing the group prolongs it.
host::Task<void> WaitDone(TimerHandle entry) {
    TimerEntry* e = entry.get();
    // A named awaiter: g++ 12 mishandles temporaries in a co_await operand.
    auto awaiter = host::WaitUntil([e] { return e->done; });
    co_await awaiter;
}

}  // namespace

TimerHandle Timer::Add(TimerHandle entry) {
    entries_.push_back(entry);
    if (!entry->done)
        ++liveCount_;
    else
        anyFinished_ = true;
    if (_isActive && !running_)
        StartRoutine();
    return entry;
}

void Timer::StartRoutine() {
    if (liveCount_ == 0)
        return;
    running_ = true;
    // Restarting the clock here keeps idle or frozen time out of the next delta.
    lastClock_ = Runtime().Time().time;
    startFrame_ = Runtime().Time().frameCount;
}

void Timer::Update() {
    if (!running_)
        return;
    const auto& time = Runtime().Time();
    if (time.frameCount == startFrame_)
        return;  // started this frame: the first pass is next frame
    const float delta = static_cast<float>(time.time - lastClock_) * timeScale;
    // Entries added by callbacks during the pass wait for the next frame.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        // Refers to the entry on the heap, not to the vector's slot, so it stays valid when a
        // callback adds a timer and entries_ reallocates.
        TimerEntry& entry = *entries_[i];
        if (entry.done)
            continue;
        try {
            entry.Tick(delta);
        } catch (...) {
            // A failing callback must not stop the other timers.
        }
        if (entry.done)
            anyFinished_ = true;
    }
    if (anyFinished_) {
        std::erase_if(entries_, [](const TimerHandle& e) { return e->done; });
        anyFinished_ = false;
        // Recounted because Cancel leaves liveCount_ alone; a cancelled entry is counted until
        // this sweep.
        liveCount_ = entries_.size();
    }
    if (liveCount_ == 0 || !running_) {
        running_ = false;
        return;
    }
    lastClock_ = time.time;
}

TimerHandle Timer::AddRepeat(float interval, std::function<void(int)> callback, int count) {
    // With a delay of 0 the first call comes on the first tick that has elapsed time, gets 0 and
    // uses up one of count. With short frames, AddRepeat(1, f, 3) calls f(0) almost at once, then
    // f(1) after about 1 and 2 seconds.
    auto e = Make(interval, 0, count);
    e->intCallback = std::move(callback);
    return Add(std::move(e));
}

TimerHandle Timer::AddRepeat(Seconds interval, std::function<void(int)> callback, int count) {
    return AddRepeat(interval.count(), std::move(callback), count);
}

TimerHandle Timer::AddRepeatDelayed(float interval, float delay, std::function<void(int)> callback,
                                    int count) {
    auto e = Make(interval, delay, count);
    e->intCallback = std::move(callback);
    return Add(std::move(e));
}

TimerHandle Timer::AddRepeatDelayed(Seconds interval, Seconds delay,
                                    std::function<void(int)> callback, int count) {
    return AddRepeatDelayed(interval.count(), delay.count(), std::move(callback), count);
}

TimerHandle Timer::AddEveryTick(float delay, std::function<void(float)> callback, int count) {
    // The negative interval selects the per-frame branch of Tick, which calls floatCallback with
    // the time gathered since its last reset.
    auto e = Make(-1, delay, count);
    e->floatCallback = std::move(callback);
    return Add(std::move(e));
}

TimerHandle Timer::AddEveryTick(Seconds delay, std::function<void(float)> callback, int count) {
    return AddEveryTick(delay.count(), std::move(callback), count);
}

TimerHandle Timer::AddDelayed(float delay, std::function<void()> action) {
    // The end of the delay uses up the single count, so the entry finishes there. Without an
    // action it still finishes, which Delay relies on.
    auto e = Make(0, delay, 1);
    if (action)
        e->intCallback = [action = std::move(action)](int) { action(); };
    return Add(std::move(e));
}

TimerHandle Timer::AddDelayed(Seconds delay, std::function<void()> action) {
    return AddDelayed(delay.count(), std::move(action));
}

host::Task<void> Timer::Delay(float delay) {
    return WaitDone(AddDelayed(delay, nullptr));
}

host::Task<void> Timer::Delay(Seconds delay) {
    return Delay(delay.count());
}

void Timer::SetIsActive(bool active) {
    // Entries keep their elapsed time while frozen and go on from there.
    _isActive = active;
    if (!active)
        running_ = false;
    else if (!running_)
        StartRoutine();
}

void Timer::Cancel(const TimerHandle& entry) {
    if (!entry || entry->done)
        return;
    entry->done = true;
    anyFinished_ = true;
}

}  // namespace Tessora::Timers
