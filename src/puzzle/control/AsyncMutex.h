#pragma once

#include <coroutine>
#include <deque>

#include "host/core/Cancellation.h"

namespace GamePlay::Components {

// One holder at a time for coroutines. Release hands the lock straight to the
// longest waiter; a release from inside a waiter that was just handed the lock
// is queued and handed on by the outer release, so long chains of holders
// never nest on the stack. Waiters still queued when it is cancelled (or destroyed)
// resume with host::OperationCanceled, so nothing waits on a board that went.
class AsyncMutex {
  public:
    AsyncMutex() = default;
    ~AsyncMutex() { CancelAll(); }
    AsyncMutex(const AsyncMutex&) = delete;
    AsyncMutex& operator=(const AsyncMutex&) = delete;

    struct LockAwaiter {
        AsyncMutex& mutex;
        bool canceled = false;
        bool await_ready() noexcept {
            if (mutex.canceled_) {
                canceled = true;
                return true;
            }
            if (mutex.locked_)
                return false;
            mutex.locked_ = true;
            return true;
        }
        void await_suspend(std::coroutine_handle<> handle) {
            mutex.waiters_.push_back({handle, &canceled});
        }
        void await_resume() const {
            if (canceled)
                throw host::OperationCanceled();
        }
    };

    LockAwaiter Lock() { return LockAwaiter{*this}; }
    void Release();
    void CancelAll();

    bool IsLocked() const { return locked_; }
    size_t WaiterCount() const { return waiters_.size(); }

  private:
    struct Waiter {
        std::coroutine_handle<> handle;
        bool* canceled;
    };
    bool locked_ = false;
    bool canceled_ = false;
    bool handingOver_ = false;
    int pendingHandoffs_ = 0;
    std::deque<Waiter> waiters_;
};

}  // namespace GamePlay::Components
