/*
 * Checks when timers fire and with which argument, on two levels. TimerEntry is first driven alone
 * through Tick with chosen time steps, which pins down the delay, the rounding of elapsed periods
 * and the count. The fixture tests then go through Nectra, which puts entries into named Timer
 * groups, and advance them with simulated frames. There they check the life of a group: it runs
 * while it has entries, stops when it is empty, and can be scaled or frozen apart from the others.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FrameworkFixture.h"
#include "framework/core/Nectra.h"
#include "framework/timers/TimerService.h"

using Tessora::Nectra;
using Tessora::Timers::RoundHalfEven;
using Tessora::Timers::Timer;
using Tessora::Timers::TimerEntry;
using Tessora::Timers::TimerService;

namespace {

class Timers : public fwtest::FrameworkTest {};

}  // namespace

TEST(TimerRounding, HalfToEven) {
    // Ties go to the even neighbour: 0.5 gives 0 and 2.5 gives 2, but 1.5 gives 2 and 3.5 gives 4.
    // Halves are exact in a float, so these are true ties.
    const std::pair<float, int> cases[] = {{0.4f, 0}, {0.5f, 0}, {1.4f, 1}, {1.5f, 2},
                                           {1.6f, 2}, {2.5f, 2}, {3.5f, 4}, {2.0f, 2}};
    for (auto [v, n] : cases)
        EXPECT_EQ(RoundHalfEven(v), n) << v;
}

struct TickCase {
    const char* name;
    float interval, delay;
    // Number of firings still allowed, where -1 means no limit. The firing that ends the delay
    // uses one, and a later firing uses as many as the periods it reports.
    int remaining;
    std::vector<float> deltas;
    // 0 marks the firing that ends the delay. Later values are the elapsed periods rounded to a
    // whole number, so one slow tick can report several at once.
    std::vector<int> firings;  // callback arguments in order
    bool done;
};

class TimerEntryTicks : public ::testing::TestWithParam<TickCase> {};

TEST_P(TimerEntryTicks, FiresAsTheRulesSay) {
    const auto& c = GetParam();
    TimerEntry e;
    e.interval = c.interval;
    e.delay = c.delay;
    e.remaining = c.remaining;
    std::vector<int> fired;
    e.intCallback = [&](int n) { fired.push_back(n); };
    for (float d : c.deltas)
        e.Tick(d);
    EXPECT_EQ(fired, c.firings) << c.name;
    EXPECT_EQ(e.done, c.done) << c.name;
}

// In the one-shot case 0.25 + 0.25 only equals the delay of 0.5, so it fires at 0.6. With the
// count of 3, a tick of 5 s reports 2, because the delay firing has used one. In the unlimited
// case 0.01 + 1.2 gives 1 and leaves 0.21, then 1.41 gives 1 and leaves 0.41, then 1.61 gives 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerEntryTicks,
    ::testing::Values(
        TickCase{"delay must be exceeded strictly", 0, 0.5f, 1, {0.25f, 0.25f}, {}, false},
        TickCase{"one shot fires once", 0, 0.5f, 1, {0.25f, 0.25f, 0.1f, 1}, {0}, true},
        TickCase{"repeat three", 1, 0, 3, {0.01f, 1.0f, 1.0f, 1.0f}, {0, 1, 1}, true},
        TickCase{"1.6 intervals give 2", 1, 0, -1, {0.01f, 1.59f}, {0, 2}, false},
        TickCase{"1.4 intervals give 1", 1, 0, -1, {0.01f, 1.39f}, {0, 1}, false},
        TickCase{"count caps the periods", 1, 0, 3, {0.01f, 5.0f}, {0, 2}, true},
        TickCase{"unlimited never done", 1, 0, -1, {0.01f, 1.2f, 1.2f, 1.2f}, {0, 1, 1, 2}, false}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest allows only letters, digits and underscores in these names, so "1.6 intervals
        // give 2" becomes "1_6_intervals_give_2". The cast is needed because isalnum is undefined
        // for negative values.
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(TimerEntryTicks, RoundingUpMakesTheNextWaitLonger) {
    TimerEntry e;
    e.interval = 1;
    e.delay = 0;
    e.remaining = -1;
    std::vector<int> fired;
    e.intCallback = [&](int n) { fired.push_back(n); };
    e.Tick(0.01f);  // the delay firing; 0.01 s carry over
    e.Tick(1.59f);  // 1.6 periods: reports 2, elapsed now about -0.4
    EXPECT_LT(e.elapsed, 0);
    e.Tick(1.0f);  // 0.6 < 1: not yet
    EXPECT_EQ(fired, (std::vector<int>{0, 2}));
    // The elapsed time is now about -0.4 + 1.0 + 0.5 = 1.1, enough for one period. The debt from
    // rounding up is paid back here, so the long-run rate stays right.
    e.Tick(0.5f);
    EXPECT_EQ(fired, (std::vector<int>{0, 2, 1}));
}

TEST(TimerEntryTicks, PerFrameGetsElapsedAndCounts) {
    TimerEntry e;
    // A negative interval and delay make the entry fire on each tick.
    e.interval = -1;
    e.delay = -1;
    e.remaining = 2;
    std::vector<float> got;
    e.floatCallback = [&](float v) { got.push_back(v); };
    e.Tick(0.1f);
    e.Tick(0.2f);
    e.Tick(0.3f);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FLOAT_EQ(got[0], 0.1f);
    // 0.2 and not 0.3: the callback gets the time since its last call, not the total. The third
    // tick is ignored because the count of 2 is used up.
    EXPECT_FLOAT_EQ(got[1], 0.2f);
    EXPECT_TRUE(e.done);
}

TEST_F(Timers, HostObjectIsPersistentAndNamed) {
    auto* service = TimerService::Instance();
    ASSERT_NE(service, nullptr);
    ASSERT_NE(service->HostNode(), nullptr);
    EXPECT_EQ(service->HostNode()->Name(), "Nectra.TimerManager");
    EXPECT_TRUE(service->HostNode()->Persistent());
    // Leaving out the name means the group "default". Asking again for a name returns the same
    // object.
    EXPECT_EQ(&Nectra::GetTimer("default"), &Nectra::GetTimer());
    EXPECT_NE(&Nectra::GetTimer("ui"), &Nectra::GetTimer());
    EXPECT_EQ(Nectra::GetTimer("ui").timerName, "ui");
}

TEST_F(Timers, AddDelayedRunsOnceAfterTheDelayThenIsRemoved) {
    int runs = 0;
    // 0.55 lies midway between five and six frames of 0.1 s, so small errors in the float sum
    // cannot change the frame in which it fires.
    auto entry = Nectra::AddDelayed(0.55f, [&] { ++runs; });
    Timer& timer = Nectra::GetTimer();
    Frames(5, 0.1f);  // 0.5 s accumulated
    EXPECT_EQ(runs, 0);
    Frames(1, 0.1f);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(entry->done);
    Frames(5, 0.1f);
    EXPECT_EQ(runs, 1);
    // A finished entry is taken out of its group, and a group left without entries stops running.
    EXPECT_EQ(timer.EntryCount(), 0u);
    EXPECT_FALSE(timer.IsRunning());
}

TEST_F(Timers, AddRepeatFiresImmediatelyThenEverySecond) {
    std::vector<int> fired;
    // The immediate call with 0 is one of the three allowed firings, so only two periods follow
    // it.
    auto e = Nectra::AddRepeat(
        1.0f, [&](int n) { fired.push_back(n); }, 3);
    Frames(2, 0.25f);
    EXPECT_EQ(fired, std::vector<int>{0});
    Frames(4, 0.25f);
    EXPECT_EQ(fired, (std::vector<int>{0, 1}));
    Frames(4, 0.25f);
    EXPECT_EQ(fired, (std::vector<int>{0, 1, 1}));
    EXPECT_TRUE(e->done);
    Frames(8, 0.25f);
    EXPECT_EQ(fired.size(), 3u);
}

TEST_F(Timers, TimeScaleAndFreeze) {
    int fast = 0, slow = 0;
    Timer& quick = Nectra::GetTimer("quick");
    quick.timeScale = 2;
    Nectra::AddDelayed(
        1.0f, [&] { ++fast; }, "quick");
    Nectra::AddDelayed(1.0f, [&] { ++slow; });
    Frames(7, 0.1f);  // 0.7 s of clock: 1.4 s for "quick"
    EXPECT_EQ(fast, 1);
    EXPECT_EQ(slow, 0);

    Timer& def = Nectra::GetTimer();
    // The 20 frames below bring 2 s, far more than the delay needs, so the callback would run if
    // frozen time counted.
    def.SetIsActive(false);
    Frames(20, 0.1f);
    EXPECT_EQ(slow, 0);  // frozen
    def.SetIsActive(true);
    Frames(2, 0.1f);
    EXPECT_EQ(slow, 0);  // the frozen time did not count: 0.9 s so far
    Frames(2, 0.1f);
    EXPECT_EQ(slow, 1);
}

TEST_F(Timers, EmptyGroupStopsAndAnAddRestartsIt) {
    Timer& timer = Nectra::GetTimer();
    EXPECT_FALSE(timer.IsRunning());
    int runs = 0;
    Nectra::AddDelayed(0.05f, [&] { ++runs; });
    EXPECT_TRUE(timer.IsRunning());
    Frames(3, 0.1f);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(timer.IsRunning());
    // The group has stopped by itself, so this add has to start it again.
    Nectra::AddDelayed(0.05f, [&] { ++runs; });
    EXPECT_TRUE(timer.IsRunning());
    Frames(3, 0.1f);
    EXPECT_EQ(runs, 2);
}

TEST_F(Timers, CountZeroIsDoneAndNeverFires) {
    int runs = 0;
    // A count of zero is finished at creation and does not start the group.
    auto e = Nectra::AddRepeat(
        0.1f, [&](int) { ++runs; }, 0);
    EXPECT_TRUE(e->done);
    EXPECT_FALSE(Nectra::GetTimer().IsRunning());
    Frames(5, 0.1f);
    EXPECT_EQ(runs, 0);
}

TEST_F(Timers, CancelStopsAnEntry) {
    int runs = 0;
    auto e = Nectra::AddRepeat(
        0.1f, [&](int) { ++runs; }, -1);
    Frames(2, 0.05f);
    EXPECT_EQ(runs, 1);
    // The entry has no limit and would go on firing; cancelling by its handle is what ends it.
    Nectra::GetTimer().Cancel(e);
    Frames(10, 0.1f);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Nectra::GetTimer().EntryCount(), 0u);
}

TEST_F(Timers, FailingCallbackDoesNotStopThePass) {
    int after = 0;
    // Added before the counting entry and due in the same frame, so the second callback runs only
    // if the exception is contained.
    Nectra::AddDelayed(0.05f, [] { throw std::runtime_error("timer callback broke"); });
    Nectra::AddDelayed(0.05f, [&] { ++after; });
    Frames(3, 0.1f);
    EXPECT_EQ(after, 1);
}

TEST_F(Timers, EntriesAddedDuringAPassStartNextFrame) {
    std::vector<int> order;
    Nectra::AddDelayed(0.05f, [&] {
        order.push_back(1);
        // Added from inside a callback while the group is being processed. Without the rule that
        // it waits for the next frame, 2 would already follow 1 after the first frame.
        Nectra::AddEveryTick(
            -1, [&](float) { order.push_back(2); }, 1);
    });
    Frames(1, 0.1f);
    EXPECT_EQ(order, std::vector<int>{1});
    Frames(1, 0.1f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(Timers, DelayTaskCompletesAfterTheDelay) {
    auto t = Nectra::Delay(std::chrono::duration<float>(0.3f));
    // Three frames only bring the clock to the 0.3 s, and the task must still be pending then.
    Frames(3, 0.1f);
    EXPECT_FALSE(t.IsCompleted());
    Frames(3, 0.1f);
    EXPECT_TRUE(t.IsCompleted());
}

TEST_F(Timers, TimeSpanVariantsMatchSeconds) {
    using S = std::chrono::duration<float>;
    std::vector<int> fired;
    // Takes the interval first and the delay second. The count of 2 covers the call with 0 after
    // the delay and one period.
    Nectra::AddRepeatDelayed(
        S(0.5f), S(0.2f), [&](int n) { fired.push_back(n); }, 2);
    Frames(4, 0.1f);  // 0.3 s: delay consumed
    EXPECT_EQ(fired, std::vector<int>{0});
    Frames(3, 0.1f);  // 0.6 s in total, more than the 0.5 s interval counted from the start
    EXPECT_EQ(fired, (std::vector<int>{0, 1}));
}
