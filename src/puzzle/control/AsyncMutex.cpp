#include "puzzle/control/AsyncMutex.h"

namespace GamePlay::Components {

void AsyncMutex::Release() {
    if (waiters_.empty()) {
        locked_ = false;
        return;
    }
    if (handingOver_) {
        ++pendingHandoffs_;
        return;
    }
    // Stays locked while ownership passes from waiter to waiter.
    handingOver_ = true;
    pendingHandoffs_ = 1;
    while (pendingHandoffs_ > 0 && !waiters_.empty()) {
        --pendingHandoffs_;
        Waiter next = waiters_.front();
        waiters_.pop_front();
        next.handle.resume();
    }
    handingOver_ = false;
    if (pendingHandoffs_ > 0) {
        // The waiters went (cancelled) before they could take it.
        pendingHandoffs_ = 0;
        locked_ = false;
    }
}

void AsyncMutex::CancelAll() {
    canceled_ = true;
    locked_ = false;
    auto waiters = std::move(waiters_);
    waiters_.clear();
    for (auto& w : waiters) {
        *w.canceled = true;
        w.handle.resume();
    }
}

}  // namespace GamePlay::Components
