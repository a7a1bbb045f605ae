#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace host {

// Runs the parts of one job on a few threads, the caller's among them, and
// returns when every part is done. A part must touch nothing another part
// touches (each fills its own band of a picture); what the caller wrote
// before Run is seen by every part, and what the parts wrote is seen by the
// caller after it.
class PartsPool {
  public:
    // `threads` in all, the caller's included; 1 runs every part on the caller's.
    explicit PartsPool(int threads);
    ~PartsPool();
    PartsPool(const PartsPool&) = delete;
    PartsPool& operator=(const PartsPool&) = delete;

    int Threads() const { return static_cast<int>(workers_.size()) + 1; }
    // part(0) .. part(parts - 1), in no set order.
    void Run(int parts, const std::function<void(int)>& part);

  private:
    void Work();
    // Takes parts until none is left; true if it ran the last one.
    bool TakeParts();

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* job_ = nullptr;
    int parts_ = 0, next_ = 0, unfinished_ = 0;
    size_t generation_ = 0;
    bool closing_ = false;
    std::vector<std::thread> workers_;
};

// Threads worth giving a picture's bands on this machine: up to four.
int PictureThreads();

}  // namespace host
