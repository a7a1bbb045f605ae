/*
 * Checks the timing rules of CallbackQueue, which runs queued functions from the runtime's frames:
 * in order, at a later frame, and by real time.
 */
#include <string>
#include <vector>

#include "VendorsFixture.h"
#include "vendors/sim/CallbackQueue.h"

namespace {

using vendors_testing::VendorsTest;

TEST_F(VendorsTest, QueuedCallbacksRunAtALaterFrameInOrder) {
    vendors::sim::CallbackQueue queue(runtime);
    std::vector<std::string> ran;
    // Queued first but due last: after one frame and 0.4 seconds it is still short of 0.5, and the
    // next 0.2 carry it past.
    queue.After(0.5, [&] { ran.push_back("late"); });
    queue.Soon([&] { ran.push_back("first"); });
    queue.Soon([&] { ran.push_back("second"); });
    EXPECT_TRUE(ran.empty());  // never inside the call that queued them
    Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    Run(0.4);
    EXPECT_EQ(ran.size(), 2u);
    Run(0.2);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "late"}));
}

TEST_F(VendorsTest, ACallbackQueuedByACallbackWaitsForTheNextFrame) {
    vendors::sim::CallbackQueue queue(runtime);
    int inner = 0;
    // Deferring the inner callback keeps one that requeues itself from looping within a single
    // frame.
    queue.Soon([&] { queue.Soon([&] { ++inner; }); });
    Frame();
    EXPECT_EQ(inner, 0);
    Frame();
    EXPECT_EQ(inner, 1);
}

TEST_F(VendorsTest, AThrowingCallbackDoesNotStopTheOthers) {
    vendors::sim::CallbackQueue queue(runtime);
    int ran = 0;
    queue.Soon([] { throw std::runtime_error("boom"); });
    queue.Soon([&] { ++ran; });
    Frame();
    EXPECT_EQ(ran, 1);
}

TEST_F(VendorsTest, RealTimeRunsOnWhileTheGameIsPaused) {
    vendors::sim::CallbackQueue queue(runtime);
    // Game time stands still at scale 0, so the delay must be counted in unscaled time.
    runtime.SetTimeScale(0);
    bool ran = false;
    queue.After(0.2, [&] { ran = true; });
    Run(0.3);
    EXPECT_TRUE(ran);
}

}  // namespace
