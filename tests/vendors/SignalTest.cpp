/*
 * Checks the lifetime rules between a signal and its subscription handles: dropping a handle ends
 * its handler's calls, even in the middle of a raise, and either side may be destroyed first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vendors/core/Signal.h"

namespace {

TEST(Signal, AHandlerHearsUntilItsHandleGoes) {
    vendors::Signal<const std::string&> signal;
    std::vector<std::string> heard;
    std::optional<host::Subscription> handle =
        signal.Subscribe([&](const std::string& s) { heard.push_back(s); });
    signal.Raise("a");
    handle.reset();
    signal.Raise("b");
    EXPECT_EQ(heard, std::vector<std::string>{"a"});
    EXPECT_EQ(signal.Count(), 0u);
}

// Handlers run in subscription order, so the first one resets b before its turn comes. The handle
// b is declared early so that the first handler can capture it.
TEST(Signal, AHandlerRemovedDuringARaiseIsNotCalledLater) {
    vendors::Signal<> signal;
    int second = 0;
    host::Subscription b;
    host::Subscription a = signal.Subscribe([&] { b.Reset(); });
    b = signal.Subscribe([&] { ++second; });
    signal.Raise();
    EXPECT_EQ(second, 0);
}

// The signal is deleted while its own Raise is still running, so Raise may not touch its members
// once that handler returns.
TEST(Signal, AHandlerThatDestroysTheSignalEndsTheRaise) {
    auto signal = std::make_unique<vendors::Signal<>>();
    int later = 0;
    host::Subscription a = signal->Subscribe([&] { signal.reset(); });
    host::Subscription b = signal->Subscribe([&] { ++later; });
    signal->Raise();
    EXPECT_EQ(later, 0);
    EXPECT_FALSE(a.Active());
}

TEST(Signal, AHandleOutlivingItsSignalDoesNothing) {
    host::Subscription handle;
    {
        vendors::Signal<int> signal;
        handle = signal.Subscribe([](int) {});
    }
    handle.Reset();  // must not touch the signal that is gone
    EXPECT_FALSE(handle.Active());
}

}  // namespace
