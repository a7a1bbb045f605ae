/*
 * Checks the event bus: Nectra is the static front, EventHub holds the named dispatchers, and each
 * dispatcher keeps a channel per key with separate sync and async handlers. A publication walks
 * the handlers as they stood when it began and hands them an EventData with the arguments, the key
 * and the dispatcher name. The tests cover handler identity, owners, failures, waits, nesting and
 * channels kept by a publisher, and then the conversions of ArgList. Async cases need Frames to
 * advance their tasks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "framework/core/EventNames.h"
#include "framework/core/Nectra.h"
#include "host/core/Await.h"
#include "host/core/Log.h"

using Tessora::ArgList;
using Tessora::AsyncHandler;
using Tessora::EventData;
using Tessora::Nectra;
using Tessora::SyncHandler;

namespace {

class EventBus : public fwtest::FrameworkTest {};

// The gap in the values lets the conversion test tell a number taken as the enum's value (3 is
// Pear) from one taken as a position; 0 is what a missing argument yields.
enum class Fruit { Apple = 0, Pear = 3 };

std::vector<std::string>* gCalls = nullptr;  // for the free-function handler case
// Uses gCalls without a check, so a test must point it at a live vector before it publishes to
// this handler.
void FreeHandler(const EventData& d) {
    gCalls->push_back("free:" + d.EventKey());
}

// Two instances share one member function and differ only in address, which is what the identity
// test needs.
struct Listener {
    std::vector<std::string> seen;
    void OnEvent(const EventData& d) { seen.push_back(d.EventKey()); }
};

}  // namespace

// With nobody to wait for, PublishAsync returns a task that is already complete, so no frame has
// to pass before the checks.
TEST_F(EventBus, PublishWithoutSubscribersDoesNothing) {
    Nectra::Publish("Nobody");
    auto task = Nectra::PublishAsync("Nobody");
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.IsFaulted());
}

// Each handler reads another part of the data: the first gives "a" + 7 + "Default", the second "b"
// + "x" + "E". Their order in the vector is the order of subscription.
TEST_F(EventBus, HandlersRunInSubscriptionOrderWithData) {
    std::vector<std::string> calls;
    Nectra::Subscribe("E", SyncHandler([&](const EventData& d) {
                          calls.push_back("a" + std::to_string(d.Get<int>(0)) + d.DispatcherName());
                      }));
    Nectra::Subscribe("E", SyncHandler([&](const EventData& d) {
                          calls.push_back("b" + d.Get<std::string>(1) + d.EventKey());
                      }));
    Nectra::Publish("E", {7, "x"});
    EXPECT_EQ(calls, (std::vector<std::string>{"a7Default", "bxE"}));
}

// Subscriptions are not merged: two of `h` add 2 to the count, the one left after an Unsubscribe
// adds 1 (3 in all), and after the second Unsubscribe the count stays at 3.
TEST_F(EventBus, SameHandlerTwiceRunsTwiceAndOneUnsubscribeRemovesOne) {
    int count = 0;
    SyncHandler h([&](const EventData&) { ++count; });
    Nectra::Subscribe("E", h);
    Nectra::Subscribe("E", h);
    Nectra::Publish("E");
    EXPECT_EQ(count, 2);
    Nectra::Unsubscribe("E", h);
    Nectra::Publish("E");
    EXPECT_EQ(count, 3);
    Nectra::Unsubscribe("E", h);
    Nectra::Publish("E");
    EXPECT_EQ(count, 3);
}

// Unsubscribe finds a handler by its function and target, not by the wrapper object. Removing the
// binding to `a` therefore leaves `b` subscribed although both use Listener::OnEvent, and the free
// function is found again by its address alone.
TEST_F(EventBus, HandlerIdentityFollowsFunctionAndTarget) {
    std::vector<std::string> calls;
    gCalls = &calls;
    Listener a, b;
    Nectra::Subscribe("E", &FreeHandler);
    Nectra::Subscribe("E", SyncHandler::Bind(&a, &Listener::OnEvent));
    Nectra::Subscribe("E", SyncHandler::Bind(&b, &Listener::OnEvent));
    // A fresh wrapper of the same function and object is the same handler.
    Nectra::Unsubscribe("E", SyncHandler::Bind(&a, &Listener::OnEvent));
    Nectra::Unsubscribe("E", SyncHandler([](const EventData&) {}));  // never subscribed
    Nectra::Publish("E");
    EXPECT_TRUE(a.seen.empty());
    EXPECT_EQ(b.seen.size(), 1u);
    Nectra::Unsubscribe("E", &FreeHandler);
    Nectra::Publish("E");
    EXPECT_EQ(calls, std::vector<std::string>{"free:E"});
    EXPECT_EQ(b.seen.size(), 2u);
    // `calls` is about to go out of scope, so the global must not keep pointing at it.
    gCalls = nullptr;
}

// The exception does not reach the publisher. The first publication runs both handlers, and the
// second runs only the good one, so `bad` stays at 1 while `good` reaches 2.
TEST_F(EventBus, FailingHandlerIsLoggedAndRemovedOthersStillRun) {
    host::log::Capture log;
    int good = 0, bad = 0;
    Nectra::Subscribe("E", SyncHandler([&](const EventData&) {
                          ++bad;
                          throw std::runtime_error("handler broke");
                      }));
    Nectra::Subscribe("E", SyncHandler([&](const EventData&) { ++good; }));
    Nectra::Publish("E");
    EXPECT_EQ(bad, 1);
    EXPECT_EQ(good, 1);
    EXPECT_TRUE(log.Contains(host::log::Level::Error,
                             "Handler of 'E' on 'Default' threw: handler broke; removed"));
    Nectra::Publish("E");
    EXPECT_EQ(bad, 1);
    EXPECT_EQ(good, 2);
}

TEST_F(EventBus, ListenKeepsTheHandlerWhileTheHandleLives) {
    int sync = 0, async = 0;
    {
        // The handles need names: they hold the subscriptions until the block ends, and their
        // destruction is what unsubscribes.
        const auto a = Nectra::Listen("E", SyncHandler([&](const EventData&) { ++sync; }));
        const auto b = Nectra::ListenAsync("E", AsyncHandler([&](EventData) -> host::Task<void> {
                                               ++async;
                                               co_return;
                                           }));
        Nectra::Publish("E");
        // The coroutine never suspends, so its count has already risen when PublishAsync returns,
        // and the task can be dropped.
        Nectra::PublishAsync("E").Forget();
        EXPECT_EQ(sync, 1);
        EXPECT_EQ(async, 1);
    }
    Nectra::Publish("E");
    Nectra::PublishAsync("E").Forget();
    EXPECT_EQ(sync, 1);
    EXPECT_EQ(async, 1);
    EXPECT_EQ(Tessora::EventHub::Instance()->GetDispatcher().HandlerCount("E"), 0u);
    EXPECT_EQ(Tessora::EventHub::Instance()->GetDispatcher().AsyncHandlerCount("E"), 0u);
}

// A publication works on the list as it was at its start. In the first one `second` is
// unsubscribed but still runs, and `late` is added but waits. The second one runs `first` and the
// single `late`; the further `late` it subscribes would run from the third on.
TEST_F(EventBus, SnapshotIgnoresChangesDuringPublication) {
    std::vector<std::string> calls;
    SyncHandler second([&](const EventData&) { calls.push_back("second"); });
    SyncHandler late([&](const EventData&) { calls.push_back("late"); });
    SyncHandler first;
    first = SyncHandler([&](const EventData&) {
        calls.push_back("first");
        Nectra::Unsubscribe("E", second);  // still runs in this publication
        Nectra::Subscribe("E", late);      // only from the next one
    });
    Nectra::Subscribe("E", first);
    Nectra::Subscribe("E", second);
    Nectra::Publish("E");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    Nectra::Publish("E");
    EXPECT_EQ(calls,
              (std::vector<std::string>{"first", "late"}));  // one late per earlier publication
}

// Publish is a direct call, not a queue: the inner handlers have finished by the time the outer
// handler gets control back.
TEST_F(EventBus, NestedPublicationRunsInsideTheHandler) {
    std::vector<std::string> calls;
    Nectra::Subscribe("Outer", SyncHandler([&](const EventData&) {
                          calls.push_back("outer-begin");
                          Nectra::Publish("Inner");
                          calls.push_back("outer-end");
                      }));
    Nectra::Subscribe("Inner", SyncHandler([&](const EventData&) { calls.push_back("inner"); }));
    Nectra::Publish("Outer");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer-begin", "inner", "outer-end"}));
}

// One row of the dispatcher table: where the handler subscribes, where the event is published, and
// whether the two meet.
struct DispatcherCase {
    const char* subscribeOn;
    const char* publishTo;  // nullptr: Publish on the default dispatcher
    bool received;
};

class EventBusDispatchers : public fwtest::FrameworkTest,
                            public ::testing::WithParamInterface<DispatcherCase> {};

TEST_P(EventBusDispatchers, OnlyTheSameDispatcherReceives) {
    const auto& c = GetParam();
    bool got = false;
    // The null argument is the owner, which has to be passed to reach the dispatcher name after
    // it.
    Nectra::Subscribe("E", SyncHandler([&](const EventData&) { got = true; }), nullptr,
                      c.subscribeOn);
    if (c.publishTo)
        Nectra::PublishTo(c.publishTo, "E");
    else
        Nectra::Publish("E");
    EXPECT_EQ(got, c.received);
}

// An empty name and "Default" mean the same dispatcher, for subscribing and for publishing. Other
// names match only themselves, and an event for "Ui" does not fall through to the default
// dispatcher or the other way round.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventBusDispatchers,
    ::testing::Values(DispatcherCase{"", nullptr, true}, DispatcherCase{"Default", nullptr, true},
                      DispatcherCase{"", "Default", true}, DispatcherCase{"", "", true},
                      DispatcherCase{"Ui", nullptr, false}, DispatcherCase{"Ui", "Ui", true},
                      DispatcherCase{"Ui", "Other", false}, DispatcherCase{"", "Ui", false}));

// One key has two independent channels: Publish reaches only the sync handler and PublishAsync
// only the async one, so each counter rises once.
TEST_F(EventBus, SyncAndAsyncChannelsAreSeparate) {
    int sync = 0, async = 0;
    Nectra::Subscribe("E", SyncHandler([&](const EventData&) { ++sync; }));
    Nectra::SubscribeAsync("E", AsyncHandler([&](EventData) -> host::Task<void> {
                               ++async;
                               co_return;
                           }));
    Nectra::Publish("E");
    EXPECT_EQ(sync, 1);
    EXPECT_EQ(async, 0);
    auto t = Nectra::PublishAsync("E");
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_EQ(sync, 1);
    EXPECT_EQ(async, 1);
}

namespace {
// Takes the data by value because the coroutine outlives the call that started it; its frame then
// holds a copy. `count` is only a pointer, so the caller's variable must live until the delay has
// passed.
host::Task<void> WaitThenCount(EventData, int* count, float seconds) {
    co_await host::Delay(seconds);
    ++*count;
}
// The wait comes first so that the exception arises in a later frame, inside the task, and not
// while the bus is calling the handler.
host::Task<void> WaitThenFail(EventData) {
    co_await host::NextFrame();
    throw std::runtime_error("async handler failed later");
}
}  // namespace

// The publication's task ends with its slowest handler. After 0.2 s the 0.1 s handler has counted
// and the 0.3 s one has not; after 0.4 s both have. The lambdas are no coroutines themselves: they
// return the task of WaitThenCount, whose frame holds what it needs.
TEST_F(EventBus, PublishAsyncCompletesWhenAllHandlersHave) {
    int count = 0;
    Nectra::SubscribeAsync(
        "E", AsyncHandler([&](EventData d) { return WaitThenCount(d, &count, 0.1f); }));
    Nectra::SubscribeAsync(
        "E", AsyncHandler([&](EventData d) { return WaitThenCount(d, &count, 0.3f); }));
    auto t = Nectra::PublishAsync("E");
    EXPECT_FALSE(t.IsCompleted());
    Frames(10, 0.02f);  // 0.2 s: only the first has finished
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(t.IsCompleted());
    Frames(10, 0.02f);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(t.IsCompleted());
}

TEST_F(EventBus, AsyncTaskFailureSurfacesThroughPublishAsync) {
    Nectra::SubscribeAsync("E", AsyncHandler([](EventData d) { return WaitThenFail(d); }));
    auto t = Nectra::PublishAsync("E");
    Frames(3);
    // Result is meant for a finished task, so the test stops here if three frames were not enough.
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_THROW(t.Result(), std::runtime_error);
    // The handler is not removed: its call succeeded, its task failed.
    EXPECT_EQ(Tessora::EventHub::Instance()->GetDispatcher().AsyncHandlerCount("E"), 1u);
}

namespace {
// Not a coroutine: it fails at the call itself, before any task exists.
host::Task<void> ThrowAtCall(EventData) {
    throw std::runtime_error("boom at call");
}
}  // namespace

// A throw at the call is treated like one from a sync handler: it is logged, the handler is
// removed and the returned task does not fault. Compare WaitThenFail, where the task fails and the
// handler stays. The one handler left at the end is the counting one.
TEST_F(EventBus, AsyncHandlerFailingAtTheCallIsLoggedAndRemoved) {
    host::log::Capture log;
    int ok = 0;
    Nectra::SubscribeAsync("G", AsyncHandler(&ThrowAtCall));
    Nectra::SubscribeAsync("G", AsyncHandler([&](EventData) -> host::Task<void> {
                               ++ok;
                               co_return;
                           }));
    auto t = Nectra::PublishAsync("G");
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_FALSE(t.IsFaulted());
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(log.Contains(host::log::Level::Error, "boom at call"));
    EXPECT_EQ(Tessora::EventHub::Instance()->GetDispatcher().AsyncHandlerCount("G"), 1u);
}

TEST_F(EventBus, RemoveHandlersByOwner) {
    int owned = 0, free = 0, async = 0;
    // Only the addresses serve as owners; the values are never used.
    int ownerA = 0, ownerB = 0;
    Nectra::Subscribe("E", SyncHandler([&](const EventData&) { ++owned; }), &ownerA);
    Nectra::Subscribe("E", SyncHandler([&](const EventData&) { ++owned; }), &ownerA, "Other");
    Nectra::Subscribe("E", SyncHandler([&](const EventData&) { ++free; }));
    Nectra::Subscribe("E", SyncHandler([&](const EventData&) { ++free; }), &ownerB);
    Nectra::SubscribeAsync("E", AsyncHandler([&](EventData) -> host::Task<void> {
                               ++async;
                               co_return;
                           }),
                           &ownerA);
    Nectra::RemoveHandlers(nullptr);  // empty owner: nothing goes
    Nectra::Publish("E");
    Nectra::PublishTo("Other", "E");
    EXPECT_EQ(owned, 2);
    EXPECT_EQ(free, 2);

    // Goes through every dispatcher: the owner's handlers on "Default" and on "Other" both
    // disappear, so `owned` stays at 2. The handler without an owner and the one of ownerB run
    // again and bring `free` from 2 to 4.
    Nectra::RemoveHandlers(&ownerA);
    Nectra::Publish("E");
    Nectra::PublishTo("Other", "E");
    EXPECT_EQ(owned, 2);
    EXPECT_EQ(free, 4);
    Nectra::PublishAsync("E").Forget();
    EXPECT_EQ(async, 1);  // the async handler of the owner survives RemoveHandlers

    // Unlike RemoveHandlers this also takes the owner's async handlers, so the next PublishAsync
    // leaves the count at 1.
    Nectra::RemoveAllHandlers(&ownerA);
    Nectra::PublishAsync("E").Forget();
    EXPECT_EQ(async, 1);
}

// The list is taken as it is, repeats included: "A" is named twice, so publishing it runs the
// handler twice, and "B" runs it once.
TEST_F(EventBus, ManyKeysSubscribeTheSameHandlerPerKey) {
    std::vector<std::string> keys;
    const std::string_view names[] = {"A", "B", "A"};
    Nectra::Subscribe(names,
                      SyncHandler([&](const EventData& d) { keys.push_back(d.EventKey()); }));
    Nectra::Publish("A");
    Nectra::Publish("B");
    EXPECT_EQ(keys, (std::vector<std::string>{"A", "A", "B"}));
}

// A wait takes one publication and is then over. Both waits are subscribed when 42 is published,
// so both receive it, and 43 finds no taker. The results are read after one more frame, in which
// the waiting tasks have resumed.
TEST_F(EventBus, TwoWaitsCompleteWithTheSamePublication) {
    auto w1 = Nectra::WaitForEventPublish("Go");
    auto w2 = Nectra::WaitForEventPublish("Go");
    Frames(2);
    EXPECT_FALSE(w1.IsCompleted());
    Nectra::Publish("Go", {42});
    Nectra::Publish("Go", {43});  // only the first publication is delivered
    Frames(1);
    ASSERT_TRUE(w1.IsCompleted());
    ASSERT_TRUE(w2.IsCompleted());
    EXPECT_EQ(w1.Result().Get<int>(0), 42);
    EXPECT_EQ(w2.Result().Get<int>(0), 42);
    // The waiters unsubscribed themselves.
    EXPECT_EQ(Tessora::EventHub::Instance()->GetDispatcher().HandlerCount("Go"), 0u);
}

// The publisher's task is complete as soon as PublishToAsync returns, while the waiter is checked
// only after the next frame. The result still carries the argument and the dispatcher name, so the
// wait keeps its own data beyond the publication.
TEST_F(EventBus, AsyncWaitDoesNotHoldUpThePublisher) {
    auto w = Nectra::WaitForAsyncEventPublish("Go", host::Phase::Update, "Side");
    auto p = Nectra::PublishToAsync("Side", "Go", {"x"});
    EXPECT_TRUE(p.IsCompleted());
    Frames(1);
    ASSERT_TRUE(w.IsCompleted());
    auto data = w.Result();
    EXPECT_EQ(data.Get<std::string>(0), "x");
    EXPECT_EQ(data.DispatcherName(), "Side");
}

TEST_F(EventBus, CancelledWaitLeavesNoHandler) {
    {
        // Forget lets the task live on without its handle, so leaving the block does not end the
        // wait and one handler is still counted after it.
        auto w = Nectra::WaitForEventPublish("Never");
        w.Forget();
    }
    EXPECT_EQ(Tessora::EventHub::Instance()->GetDispatcher().HandlerCount("Never"), 1u);
    runtime_->Shutdown();  // cancels the wait: the waiter goes and takes its handler with it
    EXPECT_EQ(Tessora::EventHub::Instance()->GetDispatcher().HandlerCount("Never"), 0u);
}

// The size and the first and last entries pin the table, so a name added to All, or put at either
// end, needs a matching change here.
TEST(EventNamesTable, EveryConstantIsItsOwnText) {
    EXPECT_EQ(Tessora::EventNames::All.size(), 68u);
    EXPECT_EQ(Tessora::EventNames::EventMoneyUpdate, "EventMoneyUpdate");
    EXPECT_EQ(Tessora::EventNames::All.front(), "EventSystemVersionUpgrade");
    EXPECT_EQ(Tessora::EventNames::All.back(), "EventShowReview");
    EXPECT_EQ(Tessora::EventNames::EventTileGmaeChangeBg, "EventTileGmaeChangeBg");
}

// --- ArgList conversions ---

struct ConvCase {
    // Labels the case in failure messages and, after its blanks are replaced, in the test's name.
    const char* name;
    ArgList args;
    size_t index;
    int expected;
    bool warns;
};

// Needs no framework fixture, because ArgList converts its values without a running bus.
class ArgListInt : public ::testing::TestWithParam<ConvCase> {};

TEST_P(ArgListInt, ConvertsOrFallsBack) {
    const auto& c = GetParam();
    host::log::Capture log;
    EXPECT_EQ(c.args.Get<int>(c.index), c.expected) << c.name;
    // Compares with the flag instead of only looking for the warning, so a case that should be
    // silent also fails when it logs.
    EXPECT_EQ(log.Contains(host::log::Level::Warning, "Conver Error:"), c.warns) << c.name;
}

// Three outcomes are told apart. A usable value converts: " -3 " loses its blanks and 2.5 becomes
// 2, not 3. An argument that is not there, past the end or in an absent list, gives 0 silently.
// One that is there but cannot become an int gives 0 with a warning: 1 << 40 is 1099511627776, far
// beyond a 32-bit int.
INSTANTIATE_TEST_SUITE_P(Cases, ArgListInt,
                         ::testing::Values(ConvCase{"text seven", {"7"}, 0, 7, false},
                                           ConvCase{"past the end", {5}, 3, 0, false},
                                           ConvCase{"absent array", ArgList{}, 0, 0, false},
                                           ConvCase{"number", {12}, 0, 12, false},
                                           ConvCase{"real rounds to even", {2.5}, 0, 2, false},
                                           ConvCase{"flag", {true}, 0, 1, false},
                                           ConvCase{"negative text", {" -3 "}, 0, -3, false},
                                           ConvCase{"garbage text", {"abc"}, 0, 0, true},
                                           ConvCase{"overflow", {int64_t{1} << 40}, 0, 0, true},
                                           ConvCase{"object", {std::vector<int>{1}}, 0, 0, true},
                                           ConvCase{"empty value", {Tessora::Arg{}}, 0, 0, true}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "text seven" becomes "text_seven". Names must stay distinct after
                             // the replacement. The cast matters because isalnum is undefined for
                             // negative char values.
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

// Unlike numbers, texts and objects are not converted. Asking for a string where 5 is stored gives
// an empty one, and asking for shared_ptr<double> where shared_ptr<int> is stored gives null.
TEST(ArgListTypes, TextsAndObjectsMatchOnlyExactly) {
    ArgList args{5, "five", std::make_shared<int>(9)};
    EXPECT_EQ(args.Get<std::string>(0), "");  // a number is not a text
    EXPECT_EQ(args.Get<std::string>(1), "five");
    EXPECT_EQ(*args.Get<std::shared_ptr<int>>(2), 9);
    EXPECT_EQ(args.Get<std::shared_ptr<double>>(2), nullptr);
    EXPECT_EQ(args.Count(), 3u);
    EXPECT_EQ(ArgList{}.Count(), 0u);
}

// An enum can be read from its number or from an argument of its own type. Flags are read from
// text whatever its case, so "TRUE" is true, while "nope" gives false and the log must hold a
// warning by then. Index 9 is past the end and yields the enum's zero value, Apple.
TEST(ArgListTypes, EnumsFloatsAndFlags) {
    host::log::Capture log;
    ArgList args{3, Fruit::Pear, "1.5", "TRUE", "nope"};
    EXPECT_EQ(args.Get<Fruit>(0), Fruit::Pear);
    EXPECT_EQ(args.Get<Fruit>(1), Fruit::Pear);
    EXPECT_FLOAT_EQ(args.Get<float>(2), 1.5f);
    EXPECT_TRUE(args.Get<bool>(3));
    EXPECT_FALSE(args.Get<bool>(4));
    EXPECT_TRUE(log.Contains(host::log::Level::Warning, "Conver Error:"));
    EXPECT_EQ(args.Get<Fruit>(9), Fruit::Apple);
}

// Handlers get the publication's data without a copy; one that keeps it
// holds its own, valid after the publication and the publisher's list are gone.
TEST_F(EventBus, KeptDataOwnsItsArgumentsAfterThePublication) {
    std::vector<EventData> kept;
    std::vector<ArgList> keptArgs;
    // Keeps the data in three ways: as a direct copy, as a copy moved into the vector, and as a
    // bare ArgList without key or dispatcher.
    Nectra::Subscribe("Kept", SyncHandler([&](const EventData& d) {
                          kept.push_back(d);
                          EventData moved = EventData(d);
                          kept.push_back(std::move(moved));
                          keptArgs.push_back(d);  // the arguments alone
                      }));
    {
        // The list dies with this block, so the checks below could not succeed if the kept objects
        // still referred to it.
        const ArgList args{5, std::string("five")};
        Nectra::Publish("Kept", args);
    }
    ASSERT_EQ(kept.size(), 2u);
    for (const EventData& d : kept) {
        EXPECT_EQ(d.Get<int>(0), 5);
        EXPECT_EQ(d.Get<std::string>(1), "five");
        EXPECT_EQ(d.EventKey(), "Kept");
        EXPECT_EQ(d.DispatcherName(), "Default");
    }
    ASSERT_EQ(keptArgs.size(), 1u);
    EXPECT_EQ(keptArgs[0].Count(), 2u);
    EXPECT_EQ(keptArgs[0].Get<int>(0), 5);
    // Assignment into a default-made object must carry over the arguments and the key just as
    // copying does.
    EventData assigned;
    assigned = kept[1];
    EXPECT_EQ(assigned.Get<int>(0), 5);
    EXPECT_EQ(assigned.EventKey(), "Kept");
}

// An EventData can be passed where arguments are expected. Only its arguments travel on: the 7
// arrives unchanged, while the key seen by the second handler is "Second".
TEST_F(EventBus, RepublishedDataCarriesTheSameArgumentsUnderTheNewKey) {
    std::vector<EventData> seen;
    Nectra::Subscribe("First",
                      SyncHandler([&](const EventData& d) { Nectra::Publish("Second", d); }));
    Nectra::Subscribe("Second", SyncHandler([&](const EventData& d) { seen.push_back(d); }));
    Nectra::Publish("First", ArgList{7});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Get<int>(0), 7);
    EXPECT_EQ(seen[0].EventKey(), "Second");
    // Absent arguments stay absent through the hand-over.
    Nectra::Publish("First");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[1].IsAbsent());
}

// Keys are found again by the address of their text; a text rewritten in
// place (a reused buffer) must still reach its own channel.
TEST_F(EventBus, AKeyRewrittenAtTheSameAddressReachesItsOwnHandlers) {
    std::vector<std::string> calls;
    Nectra::Subscribe("KeyA", SyncHandler([&](const EventData&) { calls.push_back("A"); }));
    Nectra::Subscribe("KeyB", SyncHandler([&](const EventData&) { calls.push_back("B"); }));
    char buffer[] = "KeyA";
    // The view's address and length stay the same through all three publications, and only the
    // last letter changes. A lookup that trusted the address alone would run "A" three times;
    // comparing the text gives "A", then "B", then nothing.
    const std::string_view key(buffer, 4);
    Nectra::Publish(key);
    buffer[3] = 'B';
    Nectra::Publish(key);
    buffer[3] = 'C';  // nobody listens
    Nectra::Publish(key);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
}

// Clear, called from a handler, empties the channel but does not cut short the publication under
// way, so "second" still runs. The next publication finds nobody, which leaves the count at 2, and
// the dispatcher accepts new handlers afterwards.
TEST_F(EventBus, ClearingDuringAPublicationFinishesItAndEmptiesTheBus) {
    std::vector<std::string> calls;
    auto& dispatcher = Tessora::EventHub::Instance()->GetDispatcher();
    Nectra::Subscribe("E", SyncHandler([&](const EventData&) {
                          calls.push_back("first");
                          dispatcher.Clear();
                      }));
    Nectra::Subscribe("E", SyncHandler([&](const EventData&) { calls.push_back("second"); }));
    Nectra::Publish("E");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(dispatcher.HandlerCount("E"), 0u);
    Nectra::Publish("E");
    EXPECT_EQ(calls.size(), 2u);
    Nectra::Subscribe("E", SyncHandler([&](const EventData&) { calls.push_back("again"); }));
    Nectra::Publish("E");
    EXPECT_EQ(calls.back(), "again");
}

// A publication inside a publication of the same key walks the list as it
// is then; the outer one goes on with the list it started with.
TEST_F(EventBus, ANestedPublicationOfTheSameKeySeesTheChangesMadeBeforeIt) {
    std::vector<std::string> calls;
    int depth = 0;
    SyncHandler second(
        [&](const EventData&) { calls.push_back("second@" + std::to_string(depth)); });
    Nectra::Subscribe("E", SyncHandler([&](const EventData&) {
                          calls.push_back("first@" + std::to_string(depth));
                          // Without this guard the handler would publish to itself without end.
                          if (depth == 0) {
                              Nectra::Unsubscribe("E", second);
                              ++depth;
                              Nectra::Publish("E");
                              --depth;
                          }
                      }));
    Nectra::Subscribe("E", second);
    Nectra::Publish("E");
    // Step by step: the outer run calls the first handler at depth 0, which removes `second` and
    // publishes again. The nested run finds only the first handler, at depth 1. Back at depth 0
    // the outer run goes on with its own list, where `second` still stands.
    EXPECT_EQ(calls, (std::vector<std::string>{"first@0", "first@1", "second@0"}));
    calls.clear();
    Nectra::Publish("E");
    EXPECT_EQ(calls, (std::vector<std::string>{"first@0", "first@1"}));
}

// Every publication of a key shares the channel's data object; one made from
// inside a handler lends its own arguments only while it runs.
TEST_F(EventBus, ANestedPublicationOfTheSameKeyLeavesTheOuterArgumentsAsTheyWere) {
    std::vector<std::string> calls;
    Nectra::Subscribe("E", SyncHandler([&](const EventData& d) {
                          calls.push_back("a" + std::to_string(d.Get<int>(0)));
                          // Only the value 1 leads to another publication; 2, and the 0 read when
                          // there is no argument, end the recursion.
                          if (d.Get<int>(0) == 1)
                              Nectra::Publish("E", {2});
                          calls.push_back("a" + std::to_string(d.Get<int>(0)) + "-end");
                      }));
    Nectra::Subscribe("E", SyncHandler([&](const EventData& d) {
                          calls.push_back("b" + std::to_string(d.Get<int>(0)) + d.EventKey());
                      }));
    Nectra::Publish("E", {1});
    // The nested run with 2 goes through both handlers before the first one continues. "a1-end"
    // and "b1E" show that the outer arguments were put back: without that, both would read 2.
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a2", "a2-end", "b2E", "a1-end", "b1E"}));
    // A later publication without arguments hands over none.
    calls.clear();
    Nectra::Publish("E");
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "a0-end", "b0E"}));
}

// A channel kept by a publisher is the same channel the key finds: it
// reaches handlers subscribed before and after it was taken, follows
// removals and a Clear, and names its key and dispatcher.
TEST_F(EventBus, AKeptChannelPublishesToTheKeysHandlers) {
    auto& hub = *Tessora::EventHub::Instance();
    std::vector<std::string> calls;
    const auto record = [&](const char* who) {
        // `who` is captured by value because the handler outlives this call of `record`; a
        // reference to the parameter would dangle.
        return SyncHandler([&calls, who](const EventData& d) {
            calls.push_back(std::string(who) + std::to_string(d.Get<int>(0)) + d.EventKey() +
                            d.DispatcherName());
        });
    };
    const SyncHandler early = record("early");
    Nectra::Subscribe("Kept", early);
    Tessora::EventChannel& channel = hub.Channel("Kept");
    Tessora::EventChannel& side = hub.Channel("Kept", "Side");
    Nectra::Subscribe("Kept", record("late"));
    Nectra::Subscribe("Kept", record("side"), nullptr, "Side");
    // The key is found by its text, so a temporary string leads to the same channel object as the
    // literal did.
    EXPECT_EQ(&channel, &hub.Channel(std::string("Kept")));
    EXPECT_EQ(channel.Count(), 2u);

    // Each channel reaches only its own dispatcher's handlers: 4 goes to "early", subscribed
    // before the channel was taken, and to "late", subscribed after it, while 5 goes to "side"
    // alone.
    channel.Publish({4});
    side.Publish({5});
    EXPECT_EQ(calls,
              (std::vector<std::string>{"early4KeptDefault", "late4KeptDefault", "side5KeptSide"}));
    calls.clear();
    Nectra::Unsubscribe("Kept", early);
    channel.Publish({6});
    EXPECT_EQ(calls, std::vector<std::string>{"late6KeptDefault"});
    // Clear removes the handlers but not the channel object, so the reference held here can still
    // be used; publishing 7 through it reaches nobody.
    hub.GetDispatcher().Clear();
    channel.Publish({7});
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(channel.Count(), 0u);
}

// A handler that throws from a kept channel is removed like one reached by
// its key, and the handlers after it still run.
TEST_F(EventBus, AKeptChannelRemovesAFailingHandler) {
    host::log::Capture log;
    int good = 0;
    auto& channel = Tessora::EventHub::Instance()->Channel("Fails");
    Nectra::Subscribe("Fails",
                      SyncHandler([](const EventData&) { throw std::runtime_error("no luck"); }));
    Nectra::Subscribe("Fails", SyncHandler([&](const EventData&) { ++good; }));
    // The first call runs the throwing handler, removes it and goes on to the good one; the second
    // runs the good one alone. That makes `good` 2 and leaves one handler.
    channel.Publish({});
    channel.Publish({});
    EXPECT_EQ(good, 2);
    EXPECT_EQ(channel.Count(), 1u);
    EXPECT_TRUE(log.Contains(host::log::Level::Error,
                             "Handler of 'Fails' on 'Default' threw: no luck; removed"));
}
