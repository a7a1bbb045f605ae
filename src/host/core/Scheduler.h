#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "host/core/Cancellation.h"
#include "host/core/Phase.h"
#include "host/core/Time.h"

namespace host {

// Resumes suspended coroutines on the main thread, each in the phase it asked
// for. Waits are checked once per tick of their phase; a cancelled token or a
// shutting-down runtime resumes them with OperationCanceled.
class Scheduler {
  public:
    enum class WaitKind { Yield, NextFrame, Until, Delay, DelayUnscaled, Frames };

    struct Wait {
        std::coroutine_handle<> handle;
        bool* canceled = nullptr;  // set before resuming a cancelled wait
        WaitKind kind = WaitKind::Yield;
        int64_t frame = 0;  // frame it was registered in, or target frame for Frames
        double until = 0;   // end time for delays
        std::function<bool()> predicate;
        CancellationToken token;
    };

    explicit Scheduler(const Time& time) : time_(time) {}
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void Add(Phase phase, Wait wait);
    // Runs `action` once, at the next tick of `phase`.
    void Post(Phase phase, std::function<void()> action);
    // The only entry from other threads: `action` runs on the main thread at
    // the next Update tick.
    void PostFromAnyThread(std::function<void()> action);

    void Tick(Phase phase);

    // Resumes every pending wait with OperationCanceled; new waits fail at once
    // from then on. Repeats until nothing is left (a coroutine may catch and
    // wait again), within a bound.
    void Shutdown();
    bool ShuttingDown() const { return shuttingDown_; }
    size_t PendingCount() const;

  private:
    bool IsReady(const Wait& wait, Phase phase) const;

    const Time& time_;
    std::vector<Wait> waits_[kPhaseCount];
    std::vector<Wait> spare_[kPhaseCount];
    std::vector<std::function<void()>> posted_[kPhaseCount];
    std::mutex foreignMutex_;
    std::vector<std::function<void()>> foreign_;
    bool shuttingDown_ = false;
};

}  // namespace host
