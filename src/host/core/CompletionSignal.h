#pragma once

#include <coroutine>
#include <vector>

#include "host/core/Cancellation.h"

namespace host {

// A one-shot latch an animation or a callback sets when it is done; every
// coroutine awaiting it resumes then (at once if it is set already). Waiters
// still pending when the signal is destroyed get OperationCanceled.
class CompletionSignal {
  public:
    CompletionSignal() = default;
    ~CompletionSignal();
    CompletionSignal(const CompletionSignal&) = delete;
    CompletionSignal& operator=(const CompletionSignal&) = delete;

    void Signal();
    bool IsSet() const { return set_; }
    // Back to unset, for reuse; only when nobody waits.
    void Reset();

    struct Awaiter {
        CompletionSignal& signal;
        bool canceled = false;
        bool await_ready() const noexcept { return signal.set_; }
        void await_suspend(std::coroutine_handle<> handle) {
            signal.waiters_.push_back({handle, &canceled});
        }
        void await_resume() const {
            if (canceled)
                throw OperationCanceled();
        }
    };
    Awaiter operator co_await() noexcept { return Awaiter{*this}; }

  private:
    struct Waiter {
        std::coroutine_handle<> handle;
        bool* canceled;
    };
    bool set_ = false;
    std::vector<Waiter> waiters_;
};

}  // namespace host
