/*
 * Checks the Subscription handle, which runs its cancel callback at most once: on destruction, on
 * Reset or when another handle is moved over it, and not at all once its source Lifetime is gone.
 * The last two tests use the handle with a Runtime phase hook and with scene listeners, where
 * dropping it stops the calls.
 */
#include "host/core/Subscription.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/core/Runtime.h"
#include "host/scene/SceneManager.h"

namespace host {
namespace {

TEST(Subscription, CancelsOnceWhenDestroyedOrReset) {
    Lifetime source = MakeLifetime();
    int cancelled = 0;
    {
        Subscription sub(source, [&] { ++cancelled; });
        EXPECT_TRUE(sub.Active());
    }
    EXPECT_EQ(cancelled, 1);

    Subscription sub(source, [&] { ++cancelled; });
    sub.Reset();
    sub.Reset();
    EXPECT_FALSE(sub.Active());
    EXPECT_EQ(cancelled, 2);
}

TEST(Subscription, MovingHandsOverTheOneCancel) {
    Lifetime source = MakeLifetime();
    int cancelled = 0;
    Subscription a(source, [&] { ++cancelled; });
    Subscription b = std::move(a);
    EXPECT_FALSE(a.Active());  // NOLINT: checking the moved-from state is the point
    EXPECT_TRUE(b.Active());
    Subscription c(source, [&] { cancelled += 10; });
    // The different increments show which callback ran: overwriting c adds its own 10, and the
    // later Reset adds the 1 that came from a by way of b.
    c = std::move(b);  // the handle it held cancels now
    EXPECT_EQ(cancelled, 10);
    c.Reset();
    EXPECT_EQ(cancelled, 11);
}

TEST(Subscription, OutlivingItsSourceDoesNothing) {
    // Held by pointer so that the source can be destroyed while sub is still in scope.
    auto source = std::make_unique<Lifetime>(MakeLifetime());
    bool cancelled = false;
    Subscription sub(*source, [&] { cancelled = true; });
    source.reset();
    EXPECT_FALSE(sub.Active());
    sub.Reset();
    EXPECT_FALSE(cancelled);
}

TEST(Subscription, PhaseHookRunsWhileTheHandleIsKept) {
    Runtime runtime;
    int runs = 0;
    {
        Subscription hook = runtime.AddPhaseHook(Phase::PreUpdate, [&] { ++runs; });
        runtime.Step(0.016f);
        EXPECT_EQ(runs, 1);
    }
    runtime.Step(0.016f);
    EXPECT_EQ(runs, 1);
}

TEST(Subscription, SceneListenerRemovedDuringANotificationIsNotCalled) {
    Runtime runtime;
    runtime.Scenes().SetBuilder([](Runtime&, const std::string&) { return true; });
    std::vector<std::string> calls;
    // Declared ahead of first because that listener captures it by reference; it is filled in
    // before LoadScene notifies anyone.
    Subscription second;
    Subscription first = runtime.Scenes().AddLoadedListener([&](const std::string&) {
        calls.push_back("first");
        second.Reset();
    });
    second =
        runtime.Scenes().AddLoadedListener([&](const std::string&) { calls.push_back("second"); });
    ASSERT_TRUE(runtime.Scenes().LoadScene("level"));
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
}

}  // namespace
}  // namespace host
