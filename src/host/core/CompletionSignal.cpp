#include "host/core/CompletionSignal.h"

namespace host {

CompletionSignal::~CompletionSignal() {
    auto waiters = std::move(waiters_);
    for (auto& w : waiters) {
        *w.canceled = true;
        w.handle.resume();
    }
}

void CompletionSignal::Signal() {
    if (set_)
        return;
    set_ = true;
    // A resumed waiter may destroy this signal: work from a local copy only.
    auto waiters = std::move(waiters_);
    waiters_.clear();
    for (auto& w : waiters)
        w.handle.resume();
}

void CompletionSignal::Reset() {
    if (waiters_.empty())
        set_ = false;
}

}  // namespace host
