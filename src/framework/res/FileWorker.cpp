/*
 * Runs posted jobs one at a time on a single thread, with mutex_ guarding the queue and the stop
 * flag.
 */
#include "framework/res/FileWorker.h"

namespace Tessora::Res {

FileWorker::FileWorker() : thread_([this] { Run(); }) {}

FileWorker::~FileWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void FileWorker::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void FileWorker::Run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Testing the queue rather than stopping_ lets jobs still queued at destruction run
            // before the join returns.
            if (jobs_.empty())
                return;  // stopping with nothing left
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs unlocked, so a job may itself call Post.
        job();
    }
}

}  // namespace Tessora::Res
