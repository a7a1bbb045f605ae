/*
 * Hands out part numbers under one mutex to the workers and the calling thread. Run publishes a
 * job and raises generation_, sleeping workers wake and take parts, and Run waits until
 * unfinished_ reaches 0. Only one Run may be in progress, as the job fields are shared.
 */
#include "host/render/PartsPool.h"

#include <algorithm>

#ifdef __linux__
#include <sched.h>
#endif

namespace host {

// The count starts at 1 because the caller works too: 4 makes three workers.
PartsPool::PartsPool(int threads) {
    for (int i = 1; i < threads; ++i)
        workers_.emplace_back([this] { Work(); });
}

PartsPool::~PartsPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

bool PartsPool::TakeParts() {
    bool ranLast = false;
    std::unique_lock<std::mutex> lock(mutex_);
    while (next_ < parts_) {
        const int part = next_++;
        const std::function<void(int)>& job = *job_;
        // The job runs unlocked, or parts would run one after another.
        lock.unlock();
        job(part);
        lock.lock();
        ranLast = --unfinished_ == 0;
    }
    return ranLast;
}

void PartsPool::Work() {
    size_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return closing_ || generation_ != seen; });
            if (closing_)
                return;
            // A worker that slept through a job skips it; one that wakes late finds no part left.
            seen = generation_;
        }
        if (TakeParts())
            done_.notify_one();
    }
}

void PartsPool::Run(int parts, const std::function<void(int)>& part) {
    if (parts <= 0)
        return;
    if (workers_.empty() || parts == 1) {
        for (int i = 0; i < parts; ++i)
            part(i);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = &part;
        parts_ = parts;
        next_ = 0;
        unfinished_ = parts;
        ++generation_;
    }
    wake_.notify_all();
    TakeParts();
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return unfinished_ == 0; });
    job_ = nullptr;
    parts_ = 0;
}

int PictureThreads() {
    unsigned cores = std::thread::hardware_concurrency();
#ifdef __linux__
    // The cores this process may run on (taskset), not all the machine has.
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        cores = static_cast<unsigned>(CPU_COUNT(&set));
#endif
    // hardware_concurrency may give 0, which becomes 1; 16 cores become 4.
    return static_cast<int>(std::clamp(cores, 1u, 4u));
}

}  // namespace host
