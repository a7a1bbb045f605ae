/*
 * Keeps promised callbacks in an unsorted list and runs the due ones from an Update phase hook.
 * After stamps each with a due time and a rising order number. RunDue moves the due entries out,
 * sorts them by those two and calls them.
 */
#include "vendors/sim/CallbackQueue.h"

#include <algorithm>

#include "host/core/Log.h"
#include "host/core/Runtime.h"

namespace vendors::sim {

CallbackQueue::CallbackQueue(host::Runtime& runtime) : runtime_(runtime) {
    hook_ = runtime_.AddPhaseHook(host::Phase::Update, [this] { RunDue(); });
}

double CallbackQueue::Now() const {
    return runtime_.Time().unscaledTime;
}

void CallbackQueue::After(double seconds, std::function<void()> callback) {
    pending_.push_back({Now() + std::max(0.0, seconds), nextOrder_++, std::move(callback)});
}

void CallbackQueue::RunDue() {
    // Only what was queued before this run: a callback that queues another
    // with no delay has it run at the next frame, not in this loop.
    const double now = Now();
    const uint64_t limit = nextOrder_;
    std::vector<Pending> due;
    // Due entries leave pending_ before the first callback runs, since a callback may call After
    // and so reallocate the list.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->due <= now && it->order < limit) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // Due times 2.0, 1.5 and 2.0, queued in that order, run second, first, third.
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // This copy keeps the flag readable after a callback has destroyed the queue.
    const std::shared_ptr<bool> alive = alive_;
    for (Pending& item : due) {
        if (!*alive)
            return;
        try {
            item.callback();
        } catch (const std::exception& e) {
            host::log::Error("Simulated SDK callback threw: {}; dropped, the others run on",
                             e.what());
        }
    }
}

}  // namespace vendors::sim
