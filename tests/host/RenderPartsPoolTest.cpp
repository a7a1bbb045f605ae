// The pool a picture's bands are drawn on: every part runs once per job,
// the caller sees what the parts wrote, and a pool runs job after job.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "host/render/PartsPool.h"

namespace host {
namespace {

TEST(PartsPool, RunsEveryPartOnceAndReturnsWhenAllAreDone) {
    for (const int threads : {1, 2, 4}) {
        PartsPool pool(threads);
        EXPECT_EQ(pool.Threads(), threads);
        for (const int parts : {0, 1, 3, 8, 33}) {
            for (int job = 0; job < 20; ++job) {
                std::vector<int> runs(static_cast<size_t>(parts), 0);
                std::vector<std::thread::id> by(static_cast<size_t>(parts));
                pool.Run(parts, [&](int part) {
                    ++runs[static_cast<size_t>(part)];
                    by[static_cast<size_t>(part)] = std::this_thread::get_id();
                });
                for (int part = 0; part < parts; ++part)
                    ASSERT_EQ(runs[static_cast<size_t>(part)], 1)
                        << threads << " threads, " << parts << " parts, part " << part;
                if (threads == 1) {
                    for (const std::thread::id id : by)
                        EXPECT_EQ(id, std::this_thread::get_id());
                }
            }
        }
    }
}

}  // namespace
}  // namespace host
