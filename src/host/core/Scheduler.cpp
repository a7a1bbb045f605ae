#include "host/core/Scheduler.h"

#include <utility>

#include "host/core/Log.h"

namespace host {

void Scheduler::Add(Phase phase, Wait wait) {
    waits_[static_cast<size_t>(phase)].push_back(std::move(wait));
}

void Scheduler::Post(Phase phase, std::function<void()> action) {
    posted_[static_cast<size_t>(phase)].push_back(std::move(action));
}

void Scheduler::PostFromAnyThread(std::function<void()> action) {
    std::lock_guard lock(foreignMutex_);
    foreign_.push_back(std::move(action));
}

bool Scheduler::IsReady(const Wait& wait, Phase) const {
    switch (wait.kind) {
        case WaitKind::Yield:
            return true;  // any tick after the one it was registered in
        case WaitKind::NextFrame:
            return time_.frameCount > wait.frame;
        case WaitKind::Frames:
            return time_.frameCount >= wait.frame;
        case WaitKind::Until:
            return wait.predicate();
        case WaitKind::Delay:
            return time_.time >= wait.until;
        case WaitKind::DelayUnscaled:
            return time_.unscaledTime >= wait.until;
    }
    return true;
}

void Scheduler::Tick(Phase phase) {
    const size_t p = static_cast<size_t>(phase);

    if (phase == Phase::Update) {
        std::vector<std::function<void()>> foreign;
        {
            std::lock_guard lock(foreignMutex_);
            foreign.swap(foreign_);
        }
        for (auto& action : foreign)
            action();
    }

    // Work on what was queued before this tick; whatever the resumed code
    // queues now waits for the next tick.
    auto posted = std::exchange(posted_[p], {});
    for (auto& action : posted) {
        try {
            action();
        } catch (const std::exception& e) {
            log::Error("Unhandled exception in a scheduled action: {}", e.what());
        }
    }

    // Two buffers per phase, swapped each tick, so a busy frame allocates
    // nothing. Waits that stay and waits added by resumed code both land in
    // the live list, in the order they were (re)registered.
    std::vector<Wait>& current = spare_[p];
    current.swap(waits_[p]);
    for (auto& wait : current) {
        if (wait.token.IsCancellationRequested()) {
            *wait.canceled = true;
            wait.handle.resume();
        } else if (IsReady(wait, phase)) {
            wait.handle.resume();
        } else {
            waits_[p].push_back(std::move(wait));
        }
    }
    current.clear();
}

void Scheduler::Shutdown() {
    shuttingDown_ = true;
    for (int round = 0; round < 64 && PendingCount() > 0; ++round) {
        for (size_t p = 0; p < kPhaseCount; ++p) {
            posted_[p].clear();
            auto waits = std::exchange(waits_[p], {});
            for (auto& wait : waits) {
                *wait.canceled = true;
                wait.handle.resume();
            }
        }
    }
    if (PendingCount() > 0)
        log::Error("Scheduler shut down with waits still pending");
}

size_t Scheduler::PendingCount() const {
    size_t count = 0;
    for (size_t p = 0; p < kPhaseCount; ++p)
        count += waits_[p].size() + posted_[p].size();
    return count;
}

}  // namespace host
