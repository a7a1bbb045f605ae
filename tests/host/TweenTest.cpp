/*
 * Steps a Runtime by chosen amounts of time and compares what the tweens wrote with values worked
 * out by hand. A tween is made from a getter, a setter, an end value and a duration, or by a
 * helper that moves, scales or turns a node, and Step then carries it forward. The creating calls
 * name no runtime: where a test builds a local Runtime first, stepping that one drives the tweens
 * made after it. The handles returned at creation serve later to pause, complete or kill a tween
 * and to ask for its state.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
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

// Same orientation (q and -q are the same rotation).
void ExpectSameRotation(const host::Quat& actual, const host::Quat& expected) {
    // For unit quaternions the dot product is the cosine of half the angle between them, so equal
    // rotations give 1 or -1 and the absolute value folds both into 1.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f)
        << "angle between: " << glm::degrees(glm::angle(glm::inverse(expected) * actual));
}

// GoogleTest builds a new fixture for each test, so the clock, the node and `value` start afresh
// and no tween carries over from one test to the next.
class TweenTest : public testing::Test {
  protected:
    // A float tween from 0 to 1 over 1 s, linear, writing into `value`.
    host::Tween Ramp(float to = 1.0f, float duration = 1.0f) {
        // Both lambdas reach `value` through `this`, so the tween reads its start from the fixture
        // and writes straight back into it. The end value is reached in equal parts per second
        // because the default ease is replaced by a linear one.
        return tweens::To<float>([this] { return value; }, [this](float v) { value = v; }, to,
                                 duration)
            .SetEase(Ease::Linear);
    }

    // Must stay above `node`: members are initialised in the order they are declared, and `node`
    // is made by calling this runtime.
    host::Runtime runtime;
    host::Node* node = runtime.CreateNode("car");
    float value = 0;
};

TEST_F(TweenTest, MoveIsAtKnownPointsAtKnownTimes) {
    tweens::Move(node, {4, 0, -8}, 2.0f).SetEase(Ease::Linear);
    runtime.Step(0.5f);
    // 0.5 s of 2 s is a quarter of the way: (4, 0, -8) / 4. The next step brings the total to 1.5
    // s, or three quarters.
    ExpectVec3(node->Position(), {1, 0, -2});
    runtime.Step(1.0f);
    ExpectVec3(node->Position(), {3, 0, -6});
    runtime.Step(0.5f);
    // Compared exactly, unlike the points on the way: a finished tween has to land on the end
    // value itself, with no rounding left over.
    EXPECT_EQ(node->Position(), Vec3(4, 0, -8));

    // The default ease is OutQuad: three quarters of the way at half time.
    node->SetPosition({0, 0, 0});
    tweens::MoveX(node, 8, 1.0f);
    runtime.Step(0.5f);
    // OutQuad gives 1 - (1 - 0.5)^2 = 0.75 at half time, and 0.75 of 8 is 6.
    EXPECT_NEAR(node->Position().x, 6.0f, 1e-5f);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    node->SetPosition({0, 0, 0});
    tweens::MoveX(node, 10, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    runtime.Step(0.25f);
    EXPECT_EQ(node->Position().x, 0.0f);
    node->SetPosition({6, 0, 0});  // moved by someone else before the tween starts
    // 0.5 s in: the delay ended 0.25 s ago and the leftover counts.
    runtime.Step(0.25f + 0.25f);
    // The start is 6, so a quarter of the remaining 4 gives 7. A start read at creation would have
    // been 0 and would give 2.5 here.
    EXPECT_NEAR(node->Position().x, 7.0f, 1e-5f);
}

// The end is (1, 2, 3) + (1, 0, -1) = (2, 2, 2). No ease is set because the full second is
// stepped, and the end value does not depend on the curve.
TEST_F(TweenTest, RelativeEndIsAddedToTheStart) {
    node->SetLocalPosition({1, 2, 3});
    tweens::LocalMove(node, {1, 0, -1}, 1.0f).SetRelative();
    runtime.Step(1.0f);
    EXPECT_EQ(node->LocalPosition(), Vec3(2, 2, 2));
}

// The parent stands at x = 10, so the two spaces differ by that much: world 12 is local 2, and
// local 5 is world 15. Each tween is checked in the space it was not given in.
TEST_F(TweenTest, MoveIsInWorldSpaceLocalMoveInParentSpace) {
    host::Node* parent = runtime.CreateNode("lane");
    parent->SetPosition({10, 0, 0});
    host::Node* child = parent->CreateChild("car");
    tweens::Move(child, {12, 0, 0}, 1.0f);
    runtime.Step(1.0f);
    ExpectVec3(child->LocalPosition(), {2, 0, 0});
    tweens::LocalMove(child, {5, 0, 0}, 1.0f);
    runtime.Step(1.0f);
    ExpectVec3(child->Position(), {15, 0, 0});
}

// Each tween may write only its own axis. If MoveY wrote back a whole position remembered from its
// start, it would undo what MoveX had done in the same frame.
TEST_F(TweenTest, AxisTweensOnOneNodeCombine) {
    tweens::MoveX(node, 2, 1.0f).SetEase(Ease::Linear);
    tweens::MoveY(node, 4, 1.0f).SetEase(Ease::Linear);
    tweens::ScaleZ(node, 3, 1.0f).SetEase(Ease::Linear);
    runtime.Step(0.5f);
    ExpectVec3(node->Position(), {1, 2, 0});
    // Scale starts at 1, not 0, so half way to 3 is 2. The untouched x has to stay at exactly 1.
    EXPECT_NEAR(node->LocalScale().z, 2.0f, 1e-5f);
    EXPECT_EQ(node->LocalScale().x, 1.0f);
}

TEST_F(TweenTest, UniformScale) {
    tweens::Scale(node, 3.0f, 1.0f).SetEase(Ease::Linear);
    runtime.Step(0.5f);
    // One number drives all three axes: from 1 to 3, half way is 2.
    ExpectVec3(node->LocalScale(), {2, 2, 2});
}

TEST_F(TweenTest, ToWorksOnIntsColorsAndVectors) {
    int coins = 0;
    host::Color tint{1, 1, 1, 1};
    host::Vec2 offset{0, 0};
    tweens::To<int>([&] { return coins; }, [&](int v) { coins = v; }, 10, 1.0f)
        .SetEase(Ease::Linear);
    tweens::To<host::Color>([&] { return tint; }, [&](host::Color c) { tint = c; },
                            host::Color{0, 0, 0, 0}, 1.0f)
        .SetEase(Ease::Linear);
    tweens::To<host::Vec2>([&] { return offset; }, [&](host::Vec2 v) { offset = v; },
                           host::Vec2{2, -2}, 1.0f)
        .SetEase(Ease::Linear);
    runtime.Step(0.26f);
    // 26 % of 10 is 2.6, which must be rounded to 3; cutting off the fraction would give 2. The
    // step of 0.26 s is what tells the two apart.
    EXPECT_EQ(coins, 3);
    EXPECT_NEAR(tint.a, 0.74f, 1e-5f);
    EXPECT_NEAR(offset.y, -0.52f, 1e-5f);
}

TEST_F(TweenTest, CustomEasesShapeTheTween) {
    Ramp().SetEase([](float t) { return t * t * t; });
    runtime.Step(0.5f);
    // The function gets the linear fraction and its result is used as the eased one: 0.5^3 =
    // 0.125.
    EXPECT_NEAR(value, 0.125f, 1e-6f);

    // The first ramp is only half done. Left alive, it would go on writing into `value` next to
    // the tween that is tested next.
    runtime.Tweens().KillAll();
    value = 0;
    // A curve that overshoots to 1.5 at half time and settles at 1.
    Ramp().SetEase(host::Curve{{0, 0}, {0.5f, 1.5f}, {1, 1}});
    runtime.Step(0.5f);
    // The eased fraction may go above 1 and must not be clamped: 1.5 of the way from 0 to 1 is
    // 1.5.
    EXPECT_NEAR(value, 1.5f, 1e-6f);

    runtime.Tweens().KillAll();
    value = 0;
    Ramp(2.0f).SetEase(Ease::OutElastic, 1.0f, 0.3f);
    runtime.Step(0.5f);
    // With amplitude 1 and period 0.3 the swing at half time is 2^-5 * sin(150 degrees) = 0.03125
    // * 0.5 = 0.015625 above the end, scaled here by the end value 2.
    EXPECT_NEAR(value, 2.0f * 1.015625f, 1e-5f);
}

// `time` is the total time since the start, across loops, and `expected` is the value the tween
// must have written by then.
struct LoopCase {
    LoopType type;
    float time;
    float expected;
};

// Restart at 2.75 s is 0.75 into the third loop, so 1.5. Yoyo at 1.25 s is on its way back, 2 -
// 0.5 = 1.5. Incremental at 2.25 s has two full loops behind it, 4 + 0.5 = 4.5. The cases at 5 s
// lie past the third loop and must hold the final value.
TEST_F(TweenTest, LoopTypes) {
    // A 0 -> 2 linear tween over 1 s, three loops. Checked both with 0.25 s
    // frames and in a single step, which must land on the same values.
    const std::vector<LoopCase> cases = {
        {LoopType::Restart, 0.5f, 1.0f},      {LoopType::Restart, 1.25f, 0.5f},
        {LoopType::Restart, 2.75f, 1.5f},     {LoopType::Restart, 5.0f, 2.0f},
        {LoopType::Yoyo, 1.25f, 1.5f},        {LoopType::Yoyo, 2.5f, 1.0f},
        {LoopType::Yoyo, 5.0f, 2.0f},         {LoopType::Incremental, 1.5f, 3.0f},
        {LoopType::Incremental, 2.25f, 4.5f}, {LoopType::Incremental, 5.0f, 6.0f},
    };
    for (const LoopCase& c : cases) {
        for (bool oneStep : {false, true}) {
            SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << " at "
                                            << c.time << (oneStep ? " in one step" : ""));
            // A new runtime per case starts from time zero and holds only the tween made below.
            host::Runtime local;
            float v = 0;
            int steps = 0;
            int completes = 0;
            // The value type comes from the end value alone.
            tweens::To([&] { return v; }, [&](float x) { v = x; }, 2.0f, 1.0f)
                .SetEase(Ease::Linear)
                .SetLoops(3, c.type)
                .OnStepComplete([&] { ++steps; })
                .OnComplete([&] { ++completes; });
            if (oneStep) {
                local.Step(c.time);
            } else {
                // A case at 1.25 s takes five frames, with t running from 0 to 1.0.
                for (float t = 0; t < c.time - 1e-4f; t += 0.25f)
                    local.Step(0.25f);
            }
            EXPECT_NEAR(v, c.expected, 1e-5f);
            // One call per finished loop, three at most: 2.75 s gives 2 and 5 s gives 3. This
            // holds for the single big step as well, so loops crossed inside one frame are each
            // reported.
            EXPECT_EQ(steps, std::min(3, static_cast<int>(c.time)));
            EXPECT_EQ(completes, c.time >= 3.0f ? 1 : 0);
        }
    }
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
    int steps = 0;
    bool completed = false;
    auto tween =
        Ramp().SetLoops(-1, LoopType::Yoyo).OnStepComplete([&] { ++steps; }).OnComplete([&] {
            completed = true;
        });
    // 41 quarter seconds make ten whole loops and a quarter of the next one.
    for (int i = 0; i < 41; ++i)
        runtime.Step(0.25f);  // 10.25 s
    EXPECT_EQ(steps, 10);
    EXPECT_NEAR(value, 0.25f, 1e-5f);  // loop 11 plays forward again
    EXPECT_FALSE(completed);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_EQ(tween.Duration(), std::numeric_limits<float>::infinity());

    // Completing an endless tween ends the loop it is in.
    tween.Complete();
    EXPECT_TRUE(completed);
    // The eleventh loop runs forwards, so its end is 1. Had the tween been completed during a
    // backward loop, the end of that loop would have been 0.
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, HugeFrameOnAnEndlessTweenKeepsItsPhase) {
    int steps = 0;
    Ramp().SetLoops(-1, LoopType::Yoyo).OnStepComplete([&] { ++steps; });
    // Near a million a float moves in steps of 0.0625, so the added 0.25 is kept exactly and the
    // phase can be checked.
    runtime.Step(1e6f + 0.25f);  // returns promptly; loop 1,000,000 plays forwards
    EXPECT_NEAR(value, 0.25f, 1e-4f);
    EXPECT_EQ(steps, 1000);  // callbacks for at most a thousand loops per frame
}

// Each callback appends its word to one string, so a single comparison checks which callbacks ran,
// how often and in what order.
TEST_F(TweenTest, WhichCallbacksFire) {
    struct Case {
        const char* name;
        int action;  // 0: play out, 1: Kill(false), 2: Kill(true), 3: Complete()
        std::string expected;
        float value;
    };
    // The first "update" comes from the half-second step, the second from reaching the end,
    // however that end is reached. A plain kill has just the first one and leaves the value where
    // it was, at 0.5.
    const std::vector<Case> cases = {
        {"played out", 0, "start update update step complete kill ", 1.0f},
        {"killed", 1, "start update kill ", 0.5f},
        {"killed completing", 2, "start update update step complete kill ", 1.0f},
        {"completed", 3, "start update update step complete kill ", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::Runtime local;
        float v = 0;
        std::string log;
        auto tween = tweens::To<float>([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f)
                         .SetEase(Ease::Linear)
                         .OnStart([&] { log += "start "; })
                         .OnUpdate([&] { log += "update "; })
                         .OnStepComplete([&] { log += "step "; })
                         .OnComplete([&] { log += "complete "; })
                         .OnKill([&] { log += "kill "; });
        local.Step(0.5f);
        switch (c.action) {
            case 0:
                local.Step(0.5f);
                break;
            case 1:
                tween.Kill();
                break;
            case 2:
                tween.Kill(true);
                break;
            case 3:
                tween.Complete();
                break;
        }
        local.Step(1.0f);  // nothing more may happen
        EXPECT_EQ(log, c.expected);
        EXPECT_FLOAT_EQ(v, c.value);
        EXPECT_FALSE(tween.IsActive());
    }
}

// When the target is destroyed its tweens end without running OnComplete or OnKill. Those
// callbacks could otherwise touch a node that is going away.
TEST_F(TweenTest, DiesSilentlyWithItsTarget) {
    int callbacks = 0;
    auto count = [&] { ++callbacks; };
    auto move = tweens::Move(node, {5, 0, 0}, 1.0f).OnUpdate(count).OnComplete(count).OnKill(count);
    // The setter would write into the node: it must never run once the node goes.
    host::Node* watched = node;
    // This tween is built from bare lambdas, so nothing in it tells which node it writes to.
    // SetTarget is what ties its life to the node; the lambdas hold a plain pointer that would
    // dangle once the node is freed.
    auto spin = tweens::To<float>([watched] { return watched->LocalPosition().y; },
                                  [watched](float y) {
                                      watched->SetLocalPosition({0, y, 0});
                                  },
                                  3.0f, 1.0f)
                    .SetTarget(node)
                    .OnKill(count);
    runtime.Step(0.1f);
    // Only `move` has an OnUpdate, hence one call for two running tweens. The count must still be
    // 1 at the end of the test.
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(runtime.Tweens().ActiveCount(), 2u);

    node->Destroy();  // flagged now, freed at the end of the frame
    runtime.Step(0.1f);
    runtime.Step(0.1f);
    // Long enough to run past the end of both tweens, had they survived the node.
    runtime.Step(2.0f);
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(spin.IsActive());
    EXPECT_EQ(runtime.Tweens().ActiveCount(), 0u);
    // Handles to the dead tweens stay harmless.
    move.Complete();
    spin.Kill(true);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(TweenTest, ShutdownKillsQuietlyWhereTargetsAreGone) {
    // The counters live outside the block because OnKill can run while the local runtime is being
    // destroyed.
    int nodeKills = 0;
    int plainKills = 0;
    {
        host::Runtime local;
        host::Node* bus = local.CreateNode("bus");
        tweens::Move(bus, {1, 0, 0}, 5.0f).OnKill([&] { ++nodeKills; });
        // Has no target, so shutdown does run its OnKill, while the tween on the bus has already
        // ended with its node. Both last 5 s and are still running when the block closes.
        tweens::DelayedCall(5.0f, [] {}).OnKill([&] { ++plainKills; });
        local.Step(0.1f);
    }  // nodes go first, then the tweens
    EXPECT_EQ(nodeKills, 0);
    EXPECT_EQ(plainKills, 1);
}

// The number 5 and the text "5" are different ids. Kill returns how many tweens it ended, and an
// id that nothing carries gives 0.
TEST_F(TweenTest, KillById) {
    int a = 0, b = 0, c = 0;
    // The inner lambda captures a reference to the caller's counter, not to the parameter itself,
    // so it stays valid after `make` returns.
    auto make = [](int& counter, host::TweenId id) {
        return tweens::DelayedCall(1.0f, [&counter] { ++counter; }).SetId(std::move(id));
    };
    make(a, 5);
    make(b, "5");
    make(c, "5");
    make(a, 5);
    EXPECT_EQ(runtime.Tweens().Kill("5"), 2);
    EXPECT_EQ(runtime.Tweens().Kill(7), 0);
    EXPECT_EQ(runtime.Tweens().Kill(5, true), 2);  // completing runs the calls
    EXPECT_EQ(a, 2);
    // Kill("5") did not ask for completion, so the two delayed calls were dropped without running.
    EXPECT_EQ(b + c, 0);
    EXPECT_EQ(runtime.Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, KillTargetAndKillAll) {
    host::Node* other = runtime.CreateNode("bus");
    tweens::MoveX(node, 4, 1.0f);
    tweens::Scale(node, 2.0f, 1.0f);
    tweens::MoveX(other, 4, 1.0f).SetEase(Ease::Linear);
    runtime.Step(0.5f);
    // Completing puts both tweens on the node at their end values, although only half the time has
    // passed. The other node's tween goes on undisturbed, at 4 * 0.5 = 2.
    EXPECT_EQ(runtime.Tweens().KillTarget(node, true), 2);
    EXPECT_EQ(node->Position().x, 4.0f);
    EXPECT_EQ(node->LocalScale(), Vec3(2, 2, 2));
    EXPECT_NEAR(other->Position().x, 2.0f, 1e-5f);
    EXPECT_EQ(runtime.Tweens().ActiveCount(), 1u);
    EXPECT_EQ(runtime.Tweens().KillAll(), 1);
    runtime.Step(0.5f);
    // KillAll without completion leaves the node where the last step put it, and further frames no
    // longer move it.
    EXPECT_NEAR(other->Position().x, 2.0f, 1e-5f);
    EXPECT_EQ(runtime.Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, CallbacksMayCreateAndKillTweensDuringUpdate) {
    float second = 0;
    float third = 0;
    // An empty handle counts as inactive, so the first update below gets past the check and later
    // ones return early.
    host::Tween made;
    host::Tween victim;
    // The ramp is created before the victim and is updated first, which lets its callback kill the
    // victim ahead of its turn. The lambda captures the handle by reference, so it sees the victim
    // assigned further down.
    Ramp().OnUpdate([&] {
        if (made.IsActive())
            return;
        victim.Kill();
        made = tweens::To<float>([&] { return third; }, [&](float v) { third = v; }, 1.0f, 1.0f)
                   .SetEase(Ease::Linear);
    });
    victim = tweens::To<float>([&] { return second; }, [&](float v) { second = v; }, 1.0f, 1.0f);
    runtime.Step(0.25f);
    EXPECT_EQ(second, 0.0f);  // killed before its turn in the same frame
    EXPECT_EQ(third, 0.0f);   // made during the update: first step next frame
    EXPECT_EQ(made.Elapsed(), 0.0f);
    runtime.Step(0.25f);
    // The new tween gets its first quarter second here, one frame after the ramp, which is already
    // at 0.5.
    EXPECT_NEAR(third, 0.25f, 1e-6f);
    EXPECT_NEAR(value, 0.5f, 1e-6f);
    EXPECT_EQ(runtime.Tweens().ActiveCount(), 2u);
}

TEST_F(TweenTest, CallbacksMayKillEverythingWhileRunning) {
    int later = 0;
    // The callback ends the very tween that is calling it along with the one waiting behind it,
    // while the manager is still in the middle of its update.
    Ramp().OnUpdate([&] { runtime.Tweens().KillAll(true); });
    tweens::DelayedCall(5.0f, [&] { ++later; });
    runtime.Step(0.1f);
    EXPECT_EQ(value, 1.0f);  // completed by its own callback
    // Completing a delayed call runs it, so the count rises after 0.1 s instead of 5 s.
    EXPECT_EQ(later, 1);
    EXPECT_EQ(runtime.Tweens().ActiveCount(), 0u);
}

// A handle refers to its tween weakly. Once the manager lets go, the tween is freed even though
// the handle still exists.
TEST_F(TweenTest, HandleDoesNotKeepAFinishedTweenAlive) {
    auto tween = Ramp();
    runtime.Step(1.0f);
    EXPECT_FALSE(tween.IsActive());
    runtime.Step(0.1f);  // the manager has let go by now
    EXPECT_TRUE(tween.Core().expired());
    // On a dead tween the setters do nothing and still return a handle, so a whole chain can be
    // written without checking first.
    tween.SetLoops(3).SetEase(Ease::InBack).Pause().Play().Kill(true);
    EXPECT_FALSE(tween.IsPlaying());
    EXPECT_EQ(tween.Elapsed(), 0.0f);

    // A handle that was never given a tween has to behave like one whose tween is gone.
    host::Tween empty;
    empty.Complete();
    EXPECT_FALSE(empty.IsActive());
}

TEST_F(TweenTest, PauseAndPlay) {
    auto tween = Ramp();
    runtime.Step(0.25f);
    tween.Pause();
    EXPECT_FALSE(tween.IsPlaying());
    // Time that passes during the pause is lost to the tween: after three quarters of a second in
    // all, both value and elapsed time stand at 0.5.
    runtime.Step(0.25f);
    EXPECT_NEAR(value, 0.25f, 1e-6f);
    tween.Play();
    runtime.Step(0.25f);
    EXPECT_NEAR(value, 0.5f, 1e-6f);
    EXPECT_NEAR(tween.Elapsed(), 0.5f, 1e-6f);
    EXPECT_TRUE(tween.IsPlaying());
}

TEST_F(TweenTest, TimeScaleAndUnscaledTweens) {
    float unscaled = 0;
    Ramp();
    // SetUpdate(true) puts this tween on the unscaled clock. At time scale 0.5 a step of 0.5 s
    // gives it the full 0.5 s, while the ramp gets 0.25 s.
    tweens::To<float>([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetUpdate(true);
    runtime.SetTimeScale(0.5f);
    runtime.Step(0.5f);
    EXPECT_NEAR(value, 0.25f, 1e-6f);
    EXPECT_NEAR(unscaled, 0.5f, 1e-6f);
}

TEST_F(TweenTest, DelayedCall) {
    int calls = 0;
    auto call = tweens::DelayedCall(1.0f, [&] { ++calls; });
    // Stops at 0.75 s, one frame short of the delay.
    for (int i = 0; i < 3; ++i)
        runtime.Step(0.25f);
    EXPECT_EQ(calls, 0);
    runtime.Step(0.25f);
    EXPECT_EQ(calls, 1);
    runtime.Step(5.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(call.IsActive());

    // Looped, it repeats every delay; unscaled, it ignores a paused clock.
    runtime.SetTimeScale(0);
    tweens::DelayedCall(
        0.5f, [&] { ++calls; }, true)
        .SetLoops(3);
    runtime.Step(1.25f);
    // With a delay of 0.5 s, the 1.25 s contain calls at 0.5 and 1.0. Added to the one from
    // before, that makes 3; the third loop would need 1.5 s.
    EXPECT_EQ(calls, 3);
}

TEST_F(TweenTest, LocalJumpHopsOverTheStraightLine) {
    node->SetLocalPosition({0, 1, 0});
    // The arguments after the end point are the hop height 2, the number of hops 1 and the
    // duration. The hop is added to the straight line from (0, 1, 0) to (4, 3, 0).
    tweens::LocalJump(node, {4, 3, 0}, 2.0f, 1, 1.0f).SetEase(Ease::Linear);
    runtime.Step(0.25f);
    ExpectVec3(node->LocalPosition(), {1, 1.5f + 2.0f * 0.75f, 0});  // 4 f (1 - f) = 0.75
    runtime.Step(0.25f);
    ExpectVec3(node->LocalPosition(), {2, 2 + 2.0f, 0});  // top of the hop at half time
    runtime.Step(0.5f);
    EXPECT_EQ(node->LocalPosition(), Vec3(4, 3, 0));

    // Two hops: back on the line at half time, tops at a quarter and three quarters.
    node->SetLocalPosition({0, 0, 0});
    tweens::LocalJump(node, {4, 0, 0}, 1.0f, 2, 1.0f).SetEase(Ease::Linear);
    runtime.Step(0.25f);
    // A quarter of the time is the middle of the first of two hops, so the node is a full height
    // of 1 above the line.
    ExpectVec3(node->LocalPosition(), {1, 1, 0});
    runtime.Step(0.25f);
    ExpectVec3(node->LocalPosition(), {2, 0, 0});
}

// Each added turn has to start from the rotation the previous one left: 90, back to 0, then 90
// again.
TEST_F(TweenTest, AddedRotationsComposeAndGoBeyond360) {
    auto seq = tweens::Sequence();
    seq.Append(tweens::LocalRotate(node, {0, 90, 0}, 1.0f, host::RotateMode::LocalAxisAdd))
        .Append(tweens::LocalRotate(node, {0, -90, 0}, 1.0f, host::RotateMode::LocalAxisAdd))
        .Append(tweens::LocalRotate(node, {0, 90, 0}, 1.0f, host::RotateMode::LocalAxisAdd));
    runtime.Step(1.0f);
    ExpectSameRotation(node->LocalRotation(), host::QuatFromEuler({0, 90, 0}));
    // Fixes the direction of a turn in plain numbers: a yaw of +90 degrees faces +x.
    ExpectVec3(node->Forward(), {1, 0, 0});
    runtime.Step(1.0f);
    ExpectSameRotation(node->LocalRotation(), host::Quat(1, 0, 0, 0));
    runtime.Step(1.0f);
    ExpectSameRotation(node->LocalRotation(), host::QuatFromEuler({0, 90, 0}));

    // Half of a 450 degree spin is 225 degrees, not the short way round.
    node->SetLocalRotation(host::Quat(1, 0, 0, 0));
    tweens::LocalRotate(node, {0, 450, 0}, 1.0f, host::RotateMode::LocalAxisAdd)
        .SetEase(Ease::Linear);
    runtime.Step(0.5f);
    // 450 degrees ends at the same rotation as 90, so blending between the two end rotations would
    // stand at 45 here.
    ExpectSameRotation(node->LocalRotation(), host::QuatFromEuler({0, 225, 0}));
}

TEST_F(TweenTest, IncrementalTurnsKeepAdding) {
    tweens::LocalRotate(node, {0, 90, 0}, 1.0f, host::RotateMode::LocalAxisAdd)
        .SetEase(Ease::Linear)
        .SetLoops(3, LoopType::Incremental);
    runtime.Step(2.5f);
    // Two whole loops and a half: 90 + 90 + 45 = 225.
    ExpectSameRotation(node->LocalRotation(), host::QuatFromEuler({0, 225, 0}));
}

TEST_F(TweenTest, AbsoluteRotationTakesTheShortestArc) {
    tweens::Rotate(node, {0, 270, 0}, 1.0f).SetEase(Ease::Linear);
    runtime.Step(0.5f);
    // A yaw of 270 is the same rotation as -90, so the short way is a quarter turn backwards and
    // half of it is -45. The long way would be at 135.
    ExpectSameRotation(node->Rotation(), host::QuatFromEuler({0, -45, 0}));
    runtime.Step(0.5f);
    ExpectSameRotation(node->Rotation(), host::QuatFromEuler({0, 270, 0}));

    // Beyond360 runs the Euler angles: 0 to 360 is a full turn.
    node->SetRotation(host::Quat(1, 0, 0, 0));
    // As rotations 0 and 360 are equal, so the shortest arc would not move at all; only blending
    // the angles gives 180 at half time.
    tweens::Rotate(node, {0, 360, 0}, 1.0f, host::RotateMode::Beyond360).SetEase(Ease::Linear);
    runtime.Step(0.5f);
    ExpectSameRotation(node->Rotation(), host::QuatFromEuler({0, 180, 0}));
}

TEST_F(TweenTest, PathMovesAtConstantSpeed) {
    // Segments of length 2 and 1: a third of the time in, a third of the way.
    tweens::Path(node, {{2, 0, 0}, {2, 1, 0}}, 3.0f).SetEase(Ease::Linear);
    runtime.Step(1.0f);
    // The node's own position is the first point of the path. Three units in 3 s is one unit per
    // second, so the node is still on the first segment; equal time per segment would have put it
    // at 1.33.
    ExpectVec3(node->Position(), {1, 0, 0});
    runtime.Step(1.5f);
    // 2.5 units in: the first segment takes 2 and the remaining 0.5 goes up the second.
    ExpectVec3(node->Position(), {2, 0.5f, 0});
    runtime.Step(0.5f);
    EXPECT_EQ(node->Position(), Vec3(2, 1, 0));

    // A symmetric curve passes its middle point at half time.
    node->SetPosition({0, 0, 0});
    tweens::Path(node, {{1, 1, 0}, {2, 0, 0}}, 1.0f, host::PathType::CatmullRom)
        .SetEase(Ease::Linear);
    runtime.Step(0.5f);
    // The point on the curve is held only to 1e-3, while the end below must match exactly.
    ExpectVec3(node->Position(), {1, 1, 0}, 1e-3f);
    runtime.Step(0.5f);
    EXPECT_EQ(node->Position(), Vec3(2, 0, 0));
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    // Has to exist before the step, since the message is logged while the frame runs.
    host::log::Capture capture;
    float other = 0;
    Ramp().OnUpdate([] { throw std::runtime_error("boom"); });
    tweens::To<float>([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear);
    runtime.Step(0.5f);
    // This tween comes after the throwing one and still gets its half second.
    EXPECT_NEAR(other, 0.5f, 1e-6f);
    EXPECT_TRUE(capture.Contains(host::log::Level::Error, "boom"));
}

}  // namespace
