/*
 * Builds tween sequences, advances a Runtime by chosen frame times and checks values, callback
 * order and lifetime against a timeline worked out by hand. A sequence places its children on a
 * timeline of its own and drives them from there, so the tests look at the children's targets
 * after each Step. Most tests use the fixture's runtime and node, while those that loop over cases
 * create a fresh Runtime for each one. Linear easing is used where an intermediate value is
 * compared, so that the value follows directly from the elapsed time.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/VecNear.h"
#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/tween/Tweens.h"

namespace {

using host_test::ExpectVec3;

using host::Ease;
using host::LoopType;
using host::Vec3;
namespace tweens = host::tweens;

class TweenSequenceTest : public testing::Test {
  protected:
    // A linear 0 -> 1 ramp on `target` over `duration`.
    static host::Tween Ramp(float& target, float duration = 1.0f) {
        // The lambdas keep a reference to target, so the float must outlive the tween and must not
        // move. The getter supplies the value to start from.
        return tweens::To<float>([&target] { return target; }, [&target](float v) { target = v; },
                                 1.0f, duration)
            .SetEase(Ease::Linear);
    }
    host::Tween MoveX(float to, float duration = 1.0f) {
        return tweens::MoveX(node, to, duration).SetEase(Ease::Linear);
    }
    float X() const { return node->Position().x; }

    // Must be declared before node, because members are initialized in this order and the node's
    // initializer calls into the runtime.
    host::Runtime runtime;
    host::Node* node = runtime.CreateNode("bus");
};

TEST_F(TweenSequenceTest, EachLegStartsWhereThePreviousEnded) {
    auto seq = tweens::Sequence();
    seq.Append(tweens::Move(node, {1, 0, 0}, 1.0f).SetEase(Ease::Linear))
        .Append(tweens::Move(node, {1, 1, 0}, 1.0f).SetEase(Ease::Linear));
    EXPECT_FLOAT_EQ(seq.Duration(), 2.0f);
    runtime.Step(0.5f);
    EXPECT_NEAR(X(), 0.5f, 1e-5f);
    runtime.Step(1.0f);
    // Had the second leg read its start at creation, this would be (0.5, 0.5).
    EXPECT_NEAR(node->Position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(node->Position().y, 0.5f, 1e-5f);
    runtime.Step(0.5f);
    // Compared exactly, unlike the values on the way: a finished tween has to land on its end
    // value without a rounding error.
    EXPECT_EQ(node->Position(), Vec3(1, 1, 0));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenSequenceTest, OneLargeStepRunsEveryChildInStartOrder) {
    std::string log;
    // Each callback keeps its own copy of the name, since the parameter is gone when it runs,
    // while all of them write to the one log.
    auto named = [&log](const std::string& name, host::Tween tween) {
        return tween.OnStart([&log, name] { log += name + "+ "; }).OnComplete([&log, name] {
            log += name + "- ";
        });
    };
    tweens::Sequence()
        .Append(named("a", MoveX(2)))
        .AppendCallback([&] { log += "cb "; })
        .Append(named("b", MoveX(1).SetRelative()))
        .Join(named("c", tweens::ScaleY(node, 2, 0.5f)))
        .OnComplete([&] { log += "done "; });
    runtime.Step(10.0f);
    // On the timeline c ends at 1.5 and b at 2, yet b- comes before c+. Within one step each child
    // is run to its end before the one that starts next, so the log follows start order and not
    // end order.
    EXPECT_EQ(log, "a+ a- cb b+ b- c+ c- done ");
    EXPECT_FLOAT_EQ(X(), 3.0f);  // b added to where a ended
    EXPECT_FLOAT_EQ(node->LocalScale().y, 2.0f);
}

TEST_F(TweenSequenceTest, PlacementOfAppendJoinInsertPrependAndIntervals) {
    std::map<std::string, double> started;
    // Given its full size at once because every ramp refers to an element, and growing the vector
    // would invalidate those references.
    std::vector<float> sinks(6, 0);
    auto child = [&](const std::string& name, float& sink, float duration) {
        return Ramp(sink, duration).OnStart([&, name] { started[name] = runtime.Time().time; });
    };
    auto seq = tweens::Sequence();
    seq.Append(child("a", sinks[0], 1.0f))
        .AppendInterval(0.5f)
        .Append(child("b", sinks[1], 1.0f))  // at 1.5
        .Join(child("c", sinks[2], 0.5f))    // with b
        .Insert(0.25f, child("d", sinks[3], 0.25f))
        .Join(child("e", sinks[4], 0.5f))     // with d
        .Prepend(child("f", sinks[5], 0.5f))  // everything else 0.5 later
        .PrependInterval(0.25f)               // and 0.25 more
        .InsertCallback(1.5f, [&] { started["cb"] = runtime.Time().time; });
    // Up to b's end the appended parts take 1 + 0.5 + 1 = 2.5 seconds, and the two prepends add
    // 0.5 and 0.25. The callback is inserted after the prepends, so its 1.5 is not shifted.
    EXPECT_FLOAT_EQ(seq.Duration(), 3.25f);
    for (int i = 0; i < 14; ++i)
        runtime.Step(0.25f);
    // All start times are multiples of the 0.25 frame, which binary floating point holds exactly,
    // so the maps can be compared for equality. For example, b moves from 1.5 to 2.25.
    const std::map<std::string, double> expected = {
        {"f", 0.25}, {"a", 0.75}, {"d", 1.0}, {"e", 1.0}, {"cb", 1.5}, {"b", 2.25}, {"c", 2.25},
    };
    EXPECT_EQ(started, expected);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenSequenceTest, ChildDelayAndLoopsCountInItsSpan) {
    float v = 0;
    auto seq = tweens::Sequence();
    seq.Append(Ramp(v).SetDelay(0.5f).SetLoops(2, LoopType::Yoyo)).AppendInterval(0.5f);
    // The delay counts once and both loops count: 0.5 + 2 * 1, plus the interval of 0.5.
    EXPECT_FLOAT_EQ(seq.Duration(), 3.0f);
    runtime.Step(1.0f);
    EXPECT_NEAR(v, 0.5f, 1e-6f);
    runtime.Step(1.25f);
    // At 2.25 the ramp has run for 1.75 after its delay, which is 0.75 into the way back: 1 -
    // 0.75.
    EXPECT_NEAR(v, 0.25f, 1e-6f);  // on its way back
}

TEST_F(TweenSequenceTest, CallbacksFireOncePerLoop) {
    for (LoopType type : {LoopType::Restart, LoopType::Yoyo}) {
        // The frames cover steps that fall between the callbacks, steps that land on them, and one
        // step that swallows all three loops. With Yoyo the callbacks at both ends sit on the
        // turning points, where counting them once for each direction would be easy.
        for (float frame : {0.1f, 0.25f, 10.0f}) {
            SCOPED_TRACE(testing::Message()
                         << "type " << static_cast<int>(type) << " frame " << frame);
            host::Runtime local;
            float v = 0;
            int first = 0, middle = 0, last = 0, steps = 0;
            tweens::Sequence()
                .Append(Ramp(v))
                .InsertCallback(0, [&] { ++first; })
                .InsertCallback(0.5f, [&] { ++middle; })
                .AppendCallback([&] { ++last; })
                .SetLoops(3, type)
                .OnStepComplete([&] { ++steps; });
            // The small margin keeps rounding in the summed frame times from adding a step.
            for (float t = 0; t < 3.0f - 1e-4f; t += frame)
                local.Step(frame);
            EXPECT_EQ(first, 3);
            EXPECT_EQ(middle, 3);
            EXPECT_EQ(last, 3);
            EXPECT_EQ(steps, 3);
        }
    }
}

TEST_F(TweenSequenceTest, LoopTypes) {
    // Two relative legs, +1 then +2 on x, one second each; two loops.
    struct Case {
        LoopType type;
        float time;
        float x;
    };
    // One loop covers 3 units. At 2.5 seconds the second loop is half a second in: Restart is at
    // 0.5, Yoyo has come back from 3 to 2, and Incremental adds 0.5 to the 3 already reached.
    const std::vector<Case> cases = {
        {LoopType::Restart, 1.5f, 2.0f},     {LoopType::Restart, 2.5f, 0.5f},
        {LoopType::Restart, 4.0f, 3.0f},     {LoopType::Yoyo, 2.5f, 2.0f},
        {LoopType::Yoyo, 3.5f, 0.5f},        {LoopType::Yoyo, 4.0f, 0.0f},
        {LoopType::Incremental, 2.5f, 3.5f}, {LoopType::Incremental, 4.0f, 6.0f},
    };
    for (const Case& c : cases) {
        // The result may depend only on the total time, so quarter-second frames and a single
        // large step have to agree.
        for (bool oneStep : {false, true}) {
            SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << " at "
                                            << c.time << (oneStep ? " in one step" : ""));
            // tweens::Sequence() is given no runtime, so the checks rely on it joining this newly
            // created one and not the fixture's.
            host::Runtime local;
            host::Node* bus = local.CreateNode("bus");
            tweens::Sequence()
                .Append(tweens::MoveX(bus, 1, 1.0f).SetEase(Ease::Linear).SetRelative())
                .Append(tweens::MoveX(bus, 2, 1.0f).SetEase(Ease::Linear).SetRelative())
                .SetLoops(2, c.type);
            if (oneStep) {
                local.Step(c.time);
            } else {
                for (float t = 0; t < c.time - 1e-4f; t += 0.25f)
                    local.Step(0.25f);
            }
            EXPECT_NEAR(bus->Position().x, c.x, 1e-5f);
        }
    }
}

TEST_F(TweenSequenceTest, EndlessSequenceRestartsFromItsStart) {
    auto seq = tweens::Sequence();
    seq.Append(MoveX(4)).SetLoops(-1);
    for (int i = 0; i < 9; ++i)
        runtime.Step(0.25f);
    EXPECT_NEAR(X(), 1.0f, 1e-5f);
    runtime.Step(10.0f);
    // The total is 12.25 seconds: twelve whole loops and a quarter of the next, so x is 4 * 0.25
    // again.
    EXPECT_NEAR(X(), 1.0f, 1e-5f);
    EXPECT_TRUE(seq.IsActive());
    EXPECT_EQ(seq.CompletedLoops(), 12);
}

TEST_F(TweenSequenceTest, SequenceEaseShapesTheWholeTimeline) {
    float v = 0;
    tweens::Sequence().Append(Ramp(v, 2.0f)).SetEase(Ease::InQuad);
    runtime.Step(1.0f);
    // Halfway through, InQuad maps 0.5 to 0.25 of the timeline. That is 0.5 seconds into a linear
    // ramp of 2 seconds.
    EXPECT_NEAR(v, 0.25f, 1e-6f);
}

TEST_F(TweenSequenceTest, KillingWithOrWithoutCompleting) {
    struct Case {
        const char* name;
        int action;  // 0: Kill(false), 1: Kill(true), 2: Complete()
        std::string log;
        float x;
    };
    // At 0.5 seconds x is 1, and a plain kill leaves it there. Completing runs the rest, 2 from
    // the first leg and 1 more from the relative one, and fires the remaining callbacks before the
    // kill one.
    const std::vector<Case> cases = {
        {"kill", 0, "kill ", 1.0f},
        {"kill completing", 1, "a b cb done kill ", 3.0f},
        {"complete", 2, "a b cb done kill ", 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::Runtime local;
        host::Node* bus = local.CreateNode("bus");
        std::string log;
        auto seq = tweens::Sequence();
        seq.Append(
               tweens::MoveX(bus, 2, 1.0f).SetEase(Ease::Linear).OnComplete([&] { log += "a "; }))
            .Append(tweens::MoveX(bus, 1, 1.0f).SetRelative().OnComplete([&] { log += "b "; }))
            .AppendCallback([&] { log += "cb "; })
            .OnComplete([&] { log += "done "; })
            .OnKill([&] { log += "kill "; });
        local.Step(0.5f);
        if (c.action == 0)
            seq.Kill();
        if (c.action == 1)
            seq.Kill(true);
        if (c.action == 2)
            seq.Complete();
        // Goes well past the end to show that a killed sequence neither moves its target nor logs
        // again.
        local.Step(5.0f);
        EXPECT_EQ(log, c.log);
        EXPECT_FLOAT_EQ(bus->Position().x, c.x);
        EXPECT_FALSE(seq.IsActive());
    }
}

TEST_F(TweenSequenceTest, ChildrenAreDrivenOnlyByTheirSequence) {
    host::log::Capture capture;
    float v = 0;
    auto child = Ramp(v);
    auto seq = tweens::Sequence();
    seq.Append(child);
    // Once appended, the child is no longer counted by itself; only the sequence is.
    EXPECT_EQ(runtime.Tweens().ActiveCount(), 1u);
    runtime.Step(0.25f);
    EXPECT_NEAR(v, 0.25f, 1e-6f);  // advanced once, not by the manager too
    // Both calls are refused with a logged error, so the child is still active and keeps its pace,
    // reaching 0.5 after the next step.
    child.Kill();
    child.Pause();
    EXPECT_TRUE(child.IsActive());
    EXPECT_TRUE(capture.Contains(host::log::Level::Error, "driven by the sequence"));
    runtime.Step(0.25f);
    EXPECT_NEAR(v, 0.5f, 1e-6f);
    seq.Kill();
    EXPECT_FALSE(child.IsActive());
}

TEST_F(TweenSequenceTest, BuildingAfterItStartedIsRefused) {
    host::log::Capture capture;
    float v = 0, w = 0;
    auto seq = tweens::Sequence();
    seq.Append(Ramp(v));
    runtime.Step(0.25f);
    seq.Append(Ramp(w)).AppendInterval(3.0f);
    // The refused calls leave the timeline as it was, with neither the ramp nor the interval
    // added.
    EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
    EXPECT_TRUE(capture.Contains(host::log::Level::Error, "before it plays"));

    // A tween that already plays cannot be nested either.
    auto playing = Ramp(w);
    runtime.Step(0.25f);
    auto other = tweens::Sequence();
    other.Append(playing);
    // The sequence stays empty, and the tween it refused goes on playing by itself.
    EXPECT_FLOAT_EQ(other.Duration(), 0.0f);
    EXPECT_TRUE(playing.IsActive());
}

TEST_F(TweenSequenceTest, NestedSequences) {
    auto inner = tweens::Sequence();
    inner.Append(tweens::MoveY(node, 1, 1.0f)).Append(MoveX(1).SetRelative());
    int loops = 0;
    tweens::Sequence().Append(MoveX(2)).Append(inner).SetLoops(2).OnStepComplete([&] { ++loops; });
    runtime.Step(1.5f);
    EXPECT_NEAR(X(), 2.0f, 1e-5f);
    // MoveY keeps the default ease, so only a bound is checked halfway through it.
    EXPECT_GT(node->Position().y, 0.5f);
    runtime.Step(1.25f);
    // The inner sequence starts at 1 and its relative leg at 2, so after 2.75 seconds x is 2 +
    // 0.75.
    ExpectVec3(node->Position(), {2.75f, 1, 0}, 1e-5f);
    // The first loop ends: the restart puts everything back at the start.
    runtime.Step(0.25f);
    EXPECT_EQ(loops, 1);
    ExpectVec3(node->Position(), {0, 0, 0}, 1e-5f);
    runtime.Step(3.0f);
    // The second loop starts over from 0, so the relative leg ends at 2 + 1 = 3 once more.
    EXPECT_EQ(node->Position(), Vec3(3, 1, 0));
    EXPECT_EQ(loops, 2);
    EXPECT_EQ(runtime.Tweens().ActiveCount(), 0u);
}

TEST_F(TweenSequenceTest, SequenceDiesSilentlyWithItsTarget) {
    int callbacks = 0;
    auto seq = tweens::Sequence();
    seq.Append(MoveX(5).OnComplete([&] { ++callbacks; }))
        .AppendCallback([&] { ++callbacks; })
        .SetTarget(node)
        .OnComplete([&] { ++callbacks; })
        .OnKill([&] { ++callbacks; });
    runtime.Step(0.25f);
    // The sequence is tied to the node by SetTarget. Losing that target ends it without the
    // complete or kill callbacks, and the long step afterwards would bring out any that were
    // merely late.
    node->Destroy();
    runtime.Step(0.25f);
    runtime.Step(5.0f);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenSequenceTest, ChildWithAGoneTargetIsSkipped) {
    host::Node* passenger = runtime.CreateNode("passenger");
    float v = 0;
    int passengerDone = 0;
    bool done = false;
    tweens::Sequence()
        .Append(tweens::MoveY(passenger, 2, 1.0f).OnComplete([&] { ++passengerDone; }))
        .Join(Ramp(v, 2.0f))
        .OnComplete([&] { done = true; });
    runtime.Step(0.5f);
    // The sequence has no target of its own, so only this child drops out. The ramp beside it runs
    // to its end at 2 seconds, and the sequence still completes.
    passenger->Destroy();
    runtime.Step(0.5f);
    runtime.Step(1.0f);
    EXPECT_EQ(passengerDone, 0);
    EXPECT_EQ(v, 1.0f);
    EXPECT_TRUE(done);
}

TEST_F(TweenSequenceTest, KillTargetReachesIntoSequences) {
    float v = 0;
    bool done = false;
    tweens::Sequence().Append(MoveX(4, 2.0f)).Join(Ramp(v)).OnComplete([&] { done = true; });
    runtime.Step(0.5f);
    // One tween is killed, the MoveX child. The ramp drives a plain float and not the node, so it
    // plays on and the sequence completes.
    EXPECT_EQ(runtime.Tweens().KillTarget(node), 1);
    runtime.Step(2.0f);
    EXPECT_NEAR(X(), 1.0f, 1e-5f);  // stopped where it was
    EXPECT_EQ(v, 1.0f);
    EXPECT_TRUE(done);
}

TEST_F(TweenSequenceTest, DelayIdAndPause) {
    float v = 0;
    auto seq = tweens::Sequence();
    seq.Append(Ramp(v)).SetDelay(1.0f).SetId("intro");
    runtime.Step(0.75f);
    EXPECT_EQ(v, 0.0f);
    runtime.Step(0.5f);
    // After 1.25 seconds the one-second delay is over and the ramp has run for 0.25.
    EXPECT_NEAR(v, 0.25f, 1e-6f);
    seq.Pause();
    runtime.Step(0.5f);
    EXPECT_NEAR(v, 0.25f, 1e-6f);
    // The id also finds a sequence that is paused, and the result is the number of tweens killed.
    EXPECT_EQ(runtime.Tweens().Kill("intro"), 1);
    EXPECT_FALSE(seq.IsActive());
}

}  // namespace
