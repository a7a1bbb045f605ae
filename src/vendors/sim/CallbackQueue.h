#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/core/Subscription.h"

namespace host {
class Runtime;
}

namespace vendors::sim {

// The callbacks a simulated SDK has promised, each run on the main thread at
// the first Update after its time (real time: a paused game still gets its
// ads). A callback is never run inside the call that queued it, even with no
// delay, and callbacks due together run in the order they were queued.
// Dropping the queue drops what is still pending. Must not outlive its
// runtime.
class CallbackQueue {
  public:
    explicit CallbackQueue(host::Runtime& runtime);
    ~CallbackQueue() { *alive_ = false; }
    CallbackQueue(const CallbackQueue&) = delete;
    CallbackQueue& operator=(const CallbackQueue&) = delete;

    void After(double seconds, std::function<void()> callback);
    void Soon(std::function<void()> callback) { After(0, std::move(callback)); }

    double Now() const;
    size_t PendingCount() const { return pending_.size(); }
    // Runs what is due now; the phase hook calls it each frame.
    void RunDue();

  private:
    struct Pending {
        double due;
        uint64_t order;
        std::function<void()> callback;
    };

    host::Runtime& runtime_;
    std::vector<Pending> pending_;
    uint64_t nextOrder_ = 0;
    host::Subscription hook_;
    // Lets a run stop when a callback has destroyed the simulator it belongs to.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vendors::sim
