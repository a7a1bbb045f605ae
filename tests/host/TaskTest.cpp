/*
 * Checks coroutine tasks and the things they can wait for, using a Runtime stepped by hand. A task
 * runs inside the call that starts it until its first suspension; frame and time waits then resume
 * during Runtime::Step, while a CompletionSignal resumes its waiters from Signal itself. The tests
 * therefore start tasks, step a counted number of frames and look at what was recorded. Many of
 * the helper coroutines report through references, so the variables they write to must outlive the
 * task.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/FrameStep.h"
#include "host/core/Await.h"
#include "host/core/CompletionSignal.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/core/Task.h"
#include "host/core/WhenAll.h"

using namespace host;

namespace {

using host_test::kDt;

// The name is taken by value so that the coroutine frame owns a copy that lasts across the wait.
Task<void> Record(std::vector<std::string>& log, std::string name, Phase phase) {
    log.push_back(name + ":begin");
    co_await Yield(phase);
    log.push_back(name + ":" + std::to_string(Runtime::Current().Time().frameCount));
}

TEST(TaskTest, StartsEagerlyAndRunsSynchronouslyUntilTheFirstWait) {
    Runtime runtime;
    std::vector<std::string> log;
    auto task = Record(log, "a", Phase::Update);
    EXPECT_EQ(log, std::vector<std::string>{"a:begin"});
    EXPECT_FALSE(task.IsCompleted());
    runtime.Step(kDt);
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(log.back(), "a:1");
}

TEST(TaskTest, ContinuationsRunInTheirPhaseInFrameOrder) {
    Runtime runtime;
    std::vector<std::string> log;
    // Registered out of order; the frame must put them in phase order.
    Record(log, "late", Phase::PreLateUpdate).Forget();
    Record(log, "update", Phase::Update).Forget();
    Record(log, "early", Phase::EarlyUpdate).Forget();
    Record(log, "init", Phase::Initialization).Forget();
    // Drops the four begin entries that the eager starts have already pushed, leaving only the
    // resumptions to compare.
    log.clear();
    runtime.Step(kDt);
    EXPECT_EQ(log, (std::vector<std::string>{"init:1", "early:1", "update:1", "late:1"}));
}

Task<void> NextFrameChain(std::vector<int64_t>& frames) {
    co_await NextFrame();
    frames.push_back(Runtime::Current().Time().frameCount);
    co_await NextFrame();
    frames.push_back(Runtime::Current().Time().frameCount);
}

TEST(TaskTest, NextFrameResumesOncePerFrame) {
    Runtime runtime;
    std::vector<int64_t> frames;
    auto task = NextFrameChain(frames);
    // The first two steps resume the two waits, in frames 1 and 2; the third shows that nothing
    // more is recorded.
    for (int i = 0; i < 3; ++i)
        runtime.Step(kDt);
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 2}));
    EXPECT_TRUE(task.IsCompleted());
}

Task<int> Add(int a, int b) {
    co_await Yield();
    co_return a + b;
}

Task<int> Sum() {
    int x = co_await Add(1, 2);
    int y = co_await Add(x, 10);
    co_return y;
}

TEST(TaskTest, AwaitingTasksPassesValues) {
    Runtime runtime;
    auto task = Sum();
    // The first step finishes Add(1, 2) with 3 and starts Add(3, 10), which yields in turn, so 13
    // needs the second step.
    runtime.Step(kDt);
    runtime.Step(kDt);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 13);
}

Task<void> Throws() {
    co_await Yield();
    throw std::runtime_error("boom");
}

Task<std::string> Catches() {
    try {
        // Throws fails only after its own wait, so the exception arrives through this co_await
        // during a later step, not from the call.
        co_await Throws();
    } catch (const std::exception& e) {
        co_return std::string("caught ") + e.what();
    }
    co_return "nothing";
}

TEST(TaskTest, ExceptionsReachTheAwaiter) {
    Runtime runtime;
    auto task = Catches();
    runtime.Step(kDt);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), "caught boom");
}

TEST(TaskTest, AnErrorEscapingAForgottenTaskIsLogged) {
    Runtime runtime;
    log::Capture capture;
    // Forget gives up the handle, so no awaiter can receive the exception and the log is where it
    // shows up.
    Throws().Forget();
    EXPECT_EQ(capture.Count(log::Level::Error), 0u);
    runtime.Step(kDt);
    EXPECT_TRUE(capture.Contains(log::Level::Error, "boom"));
}

Task<void> DelayThenMark(float seconds, bool ignoreScale, bool& done) {
    co_await Delay(seconds, ignoreScale);
    done = true;
}

TEST(TaskTest, DelayFollowsScaledTimeUnlessToldOtherwise) {
    Runtime runtime;
    runtime.SetTimeScale(0.5f);
    bool scaled = false, unscaled = false;
    auto a = DelayThenMark(1.0f, false, scaled);
    auto b = DelayThenMark(1.0f, true, unscaled);
    for (int i = 0; i < 60; ++i)
        runtime.Step(kDt);  // one real second
    EXPECT_TRUE(unscaled);
    EXPECT_FALSE(scaled);
    // At half speed the first 60 steps amount to 0.5 scaled seconds. These 61 bring the total to
    // 121 steps, about 1.008 scaled seconds, just past the delay.
    for (int i = 0; i < 61; ++i)
        runtime.Step(kDt);
    EXPECT_TRUE(scaled);
}

Task<void> WaitForFlag(const bool& flag, int& resumedAt) {
    co_await WaitUntil([&flag] { return flag; });
    resumedAt = static_cast<int>(Runtime::Current().Time().frameCount);
}

TEST(TaskTest, WaitUntilChecksOncePerFrame) {
    Runtime runtime;
    bool flag = false;
    // No frame has this number, so it stands for "not resumed yet".
    int resumedAt = -1;
    auto task = WaitForFlag(flag, resumedAt);
    runtime.Step(kDt);
    runtime.Step(kDt);
    EXPECT_EQ(resumedAt, -1);
    flag = true;
    runtime.Step(kDt);
    EXPECT_EQ(resumedAt, 3);

    // Already true: no suspension at all.
    resumedAt = -1;
    auto again = WaitForFlag(flag, resumedAt);
    EXPECT_TRUE(again.IsCompleted());
}

Task<void> CancellableWait(CancellationToken token, std::string& outcome) {
    try {
        co_await Delay(100.0f, token);
        outcome = "finished";
    } catch (const OperationCanceled&) {
        outcome = "canceled";
    }
}

TEST(TaskTest, CancellationEndsAWaitWithOperationCanceled) {
    Runtime runtime;
    CancellationSource source;
    std::string outcome;
    auto task = CancellableWait(source.Token(), outcome);
    runtime.Step(kDt);
    EXPECT_EQ(outcome, "");
    source.Cancel();
    runtime.Step(kDt);
    EXPECT_EQ(outcome, "canceled");

    // A token cancelled before the wait never suspends.
    outcome.clear();
    // The source stays cancelled, so the exception is thrown and caught within this call, without
    // a step.
    auto late = CancellableWait(source.Token(), outcome);
    EXPECT_EQ(outcome, "canceled");
}

TEST(TaskTest, ShutdownCancelsPendingWaitsSoFramesAreFreed) {
    // Declared outside the block because the coroutine writes to it while the Runtime is being
    // destroyed. The empty token is never cancelled here, so the cancellation can come only from
    // that shutdown.
    std::string outcome;
    {
        Runtime runtime;
        CancellableWait({}, outcome).Forget();
    }
    EXPECT_EQ(outcome, "canceled");
}

Task<void> WaitSignal(CompletionSignal& signal, int& count) {
    co_await signal;
    ++count;
}

TEST(TaskTest, CompletionSignalResumesEveryWaiterOnce) {
    Runtime runtime;
    CompletionSignal signal;
    int count = 0;
    auto a = WaitSignal(signal, count);
    auto b = WaitSignal(signal, count);
    EXPECT_EQ(count, 0);
    signal.Signal();
    // A second Signal finds no one waiting, so the count stays at 2 and doesn't reach 4.
    signal.Signal();
    EXPECT_EQ(count, 2);
    auto c = WaitSignal(signal, count);  // already set: no suspension
    EXPECT_EQ(count, 3);
}

Task<void> DelayFor(float seconds) {
    co_await Delay(seconds);
}

TEST(TaskTest, WhenAllWaitsForEveryTask) {
    Runtime runtime;
    std::vector<Task<void>> tasks;
    tasks.push_back(DelayFor(0.1f));
    tasks.push_back(DelayFor(0.5f));
    auto all = WhenAll(std::move(tasks));
    // Twelve steps are about 0.2 seconds: the first delay is over, the second isn't. Twenty more
    // make 32 steps, about 0.53 seconds, past both.
    for (int i = 0; i < 12; ++i)
        runtime.Step(kDt);
    EXPECT_FALSE(all.IsCompleted());
    for (int i = 0; i < 20; ++i)
        runtime.Step(kDt);
    EXPECT_TRUE(all.IsCompleted());
}

TEST(TaskTest, WhenAnyReportsTheFirstToFinish) {
    Runtime runtime;
    std::vector<Task<void>> tasks;
    tasks.push_back(DelayFor(1.0f));
    tasks.push_back(DelayFor(0.2f));
    auto any = WhenAny(std::move(tasks));
    for (int i = 0; i < 15; ++i)
        runtime.Step(kDt);
    ASSERT_TRUE(any.IsCompleted());
    // The result is the task's index in the vector, and index 1 is the 0.2 second delay, which
    // ends within the 15 steps.
    EXPECT_EQ(any.Result(), 1u);
}

TEST(TaskTest, WhenAllRethrowsTheFirstError) {
    Runtime runtime;
    auto all = WhenAll(DelayFor(0.1f), Throws());
    // The throw comes in the first step, while the other task still needs about six; ten steps
    // leave room for both.
    for (int i = 0; i < 10; ++i)
        runtime.Step(kDt);
    ASSERT_TRUE(all.IsCompleted());
    EXPECT_THROW(all.Result(), std::runtime_error);
}

// A component whose coroutine is still waiting when the component goes.
class Blinker : public Component {
  public:
    explicit Blinker(int& ticks) : ticks_(ticks) {}
    void Begin() { Run(Weak<Blinker>(this), DestroyToken(), ticks_).Forget(); }

  private:
    // Static, so the frame holds no plain pointer to the component, only the weak one. The counter
    // belongs to the test and outlives both.
    static Task<void> Run(Weak<Blinker> self, CancellationToken token, int& ticks) {
        while (true) {
            co_await NextFrame(Phase::Update, token);
            if (!self)
                co_return;
            ++ticks;
        }
    }
    int& ticks_;
};

TEST(TaskTest, ACoroutineOutlivingItsComponentIsCancelledNotResumedIntoFreedMemory) {
    Runtime runtime;
    int ticks = 0;
    Node* node = runtime.CreateNode("blinker");
    node->AddComponent<Blinker>(ticks)->Begin();
    runtime.Step(kDt);
    runtime.Step(kDt);
    EXPECT_EQ(ticks, 2);
    node->Destroy();
    runtime.Step(kDt);  // destroyed at the end of this frame
    // Read after the destroying step, because the coroutine may still tick once in that frame
    // before the component goes.
    const int atDestroy = ticks;
    runtime.Step(kDt);
    runtime.Step(kDt);
    EXPECT_EQ(ticks, atDestroy);
    // An unchanged counter alone could hide a wait that is still queued; an empty scheduler shows
    // that the coroutine has really ended.
    EXPECT_EQ(runtime.Scheduler().PendingCount(), 0u);
}

}  // namespace
