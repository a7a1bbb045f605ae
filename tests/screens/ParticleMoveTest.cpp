/*
 * Checks the flying-icon effect, from the arithmetic of a single flight up to whole bursts. The
 * FlyPathTest cases call plain functions; the others use a fixture that loads the game package,
 * makes the effect through its asynchronous Create and steps the runtime in frames of 1/60 second.
 * Fly requests a burst, later steps activate and move the icons, and each icon goes back to an
 * idle pool on arrival. Tests watch this through the active icons, the idle count and the
 * callbacks.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "framework/FrameworkFixture.h"
#include "framework/core/Nectra.h"
#include "framework/core/RegisterComponents.h"
#include "framework/page/PageManager.h"
#include "framework/res/ResManager.h"
#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/render/HostComponents.h"
#include "host/scene/Template.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "screens/RegisterComponents.h"
#include "screens/effects/FlyPath.h"
#include "screens/effects/UIParticleMove.h"

namespace {

using host::Vec3;
using Screens::Effects::ParticleType;
using Screens::Effects::UIParticleMove;

constexpr float kParticleFrame = 1.0f / 60;
const Vec3 kFrom{540, 900, 0};
const Vec3 kTarget{120, 1800, 0};

TEST(FlyPathTest, TheCountIsHeldToTheIconBounds) {
    struct Case {
        int count, minIcon, maxIcon, flies;
    };
    // A count of 3 is raised to 5 and 40 is cut to 12. In the last case the bounds are crossed and
    // the minimum wins: 7 is cut to 2, then raised to 5.
    for (const Case& c : {Case{3, 5, 12, 5}, Case{8, 5, 12, 8}, Case{40, 5, 12, 12},
                          Case{0, 3, 22, 3}, Case{7, 5, 2, 5}}) {
        EXPECT_EQ(Screens::Effects::IconCount(c.count, c.minIcon, c.maxIcon), c.flies)
            << c.count << " in " << c.minIcon << ".." << c.maxIcon;
    }
}

TEST(FlyPathTest, NoFlightIsShorterThanHalfASecond) {
    struct Case {
        float duration, jitter, seconds;
    };
    // Jitter is added before the floor applies: 0.3 + 0.1 = 0.4 becomes 0.5, and so does the
    // negative sum 0 - 0.01, while 0.75 stays as it is.
    for (const Case& c : {Case{0.8f, 0.05f, 0.85f}, Case{0.8f, -0.05f, 0.75f},
                          Case{0.3f, 0.1f, 0.5f}, Case{0, -0.01f, 0.5f}}) {
        EXPECT_FLOAT_EQ(Screens::Effects::FlightDuration(c.duration, c.jitter), c.seconds)
            << c.duration << " + " << c.jitter;
    }
}

TEST(FlyPathTest, TheCurveRunsFromStartThroughTheMiddleToTheTarget) {
    const Vec3 middle{300, 1500, 0};
    // The two straight legs are about 646 and 350 long, so 44 steps average about 23 each; the
    // limit of 60 below leaves room for the bend and uneven speed.
    const auto samples = Screens::Effects::SampleCurve(kFrom, middle, kTarget, 15 * 3);
    ASSERT_EQ(samples.size(), 45u);
    EXPECT_EQ(samples.front(), kFrom);
    EXPECT_EQ(samples.back(), kTarget);
    // With 45 samples, index 22 is the exact middle, where the curve must pass through the given
    // point.
    EXPECT_NEAR(glm::length(samples[22] - middle), 0, 1e-3f);
    // Smooth: no step is far longer than the even share of the way.
    for (size_t i = 1; i < samples.size(); ++i)
        EXPECT_LT(glm::length(samples[i] - samples[i - 1]), 60.0f) << i;
}

// The game's package with the shipped effect, a UI root for the pages, and
// the effect made as the launch makes it.
class ParticleMoveTest : public fwtest::FrameworkTest {
  protected:
    // Order matters here: the base SetUp comes before any use of runtime_, component types are
    // registered before the package's effect is built from them, and the page root is set before
    // Create, which is given no parent and puts the effect under that root.
    void SetUp() override {
        FrameworkTest::SetUp();
        runtime_->SetScreenSize(1080, 1920);
        auto& registry = runtime_->Templates().Registry();
        host::RegisterHostComponents(registry);
        Tessora::RegisterFrameworkComponents(registry);
        Screens::RegisterComponents(registry);
        ui_ = runtime_->CreateNode("UIRoot");
        ui_->AddComponent<host::RectTransform>();
        ui_->AddComponent<host::Canvas>();
        Tessora::Page::PageManager::Instance()->SetRoot(ui_);
        auto* res = Tessora::Res::ResManager::Instance();
        res->SetPackageRoot(PARKLANE_GAME_PACKAGE_DIR);
        auto init = res->InitAsync();
        ASSERT_TRUE(Drive(init));
        ASSERT_TRUE(res->IsReady());
        auto create = UIParticleMove::Create(nullptr);
        ASSERT_TRUE(Drive(create));
        effect_ = create.Result();
        ASSERT_NE(effect_, nullptr);
        runtime_->Step(kParticleFrame);  // the effect starts and makes its icons
        effect_->FirstFlyTargetHandler = [this] { ++firstArrivals_; };
        effect_->callBack = [this] { ++burstsEnded_; };
    }

    // Steps frames until the task ends or 5000 frames have passed. The 1 ms sleep gives work
    // outside the frame loop real time to finish, so giving up takes at least five seconds. The
    // task is taken by reference because the caller reads its Result afterwards.
    template <class T>
    bool Drive(host::Task<T>& task) {
        for (int i = 0; i < 5000 && !task.IsCompleted(); ++i) {
            runtime_->Step(kParticleFrame);
            if (!task.IsCompleted())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return task.IsCompleted();
    }

    // Advances simulated time in whole frames without waiting, rounding up: Run(0.04f) steps three
    // frames.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += kParticleFrame)
            runtime_->Step(kParticleFrame);
    }

    // Pooled icons are inactive, so the active ones are those in flight. The handles are weak,
    // hence the check before each use.
    int Flying() const {
        int flying = 0;
        for (const auto& icon : effect_->Icons())
            flying += icon && icon->ActiveSelf();
        return flying;
    }

    host::Node* ui_ = nullptr;
    UIParticleMove* effect_ = nullptr;
    int firstArrivals_ = 0;
    int burstsEnded_ = 0;
};

TEST_F(ParticleMoveTest, TheShippedEffectIsMadeUnderThePagesRootWithItsIconsWaiting) {
    EXPECT_EQ(effect_->Node().Parent(), ui_);
    EXPECT_EQ(UIParticleMove::Instance(), effect_);
    EXPECT_FALSE(effect_->ResPath.empty());
    EXPECT_TRUE(effect_->iconModel);
    EXPECT_LE(effect_->MinIcon, effect_->MaxIcon);
    EXPECT_GE(effect_->MaxIcon, 22);  // the money bar's biggest burst
    EXPECT_GT(effect_->Range, 0);
    EXPECT_GT(effect_->TimeToCollect, 0);
    EXPECT_FALSE(effect_->FlyCur.Keys().empty());
    // The pool is filled to InstansCount at start, before any burst asks for icons.
    ASSERT_EQ(effect_->Icons().size(), static_cast<size_t>(effect_->InstansCount));
    EXPECT_EQ(effect_->IdleCount(), effect_->Icons().size());
    EXPECT_EQ(Flying(), 0);
    for (const auto& icon : effect_->Icons()) {
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->Parent(), &effect_->Node());
        EXPECT_EQ(icon->LocalScale(), Vec3(effect_->iconMaxScale));
    }
}

TEST_F(ParticleMoveTest, CreatingAgainGivesTheSameEffectWithNoTargets) {
    effect_->RegisterTarget(ParticleType::Gold, kTarget);
    EXPECT_TRUE(effect_->TargetOf(ParticleType::Gold).has_value());
    auto again = UIParticleMove::Create(nullptr);
    ASSERT_TRUE(Drive(again));
    EXPECT_EQ(again.Result(), effect_);
    // A second Create keeps the instance but drops its targets, so they have to be registered
    // again after it.
    EXPECT_FALSE(effect_->TargetOf(ParticleType::Gold).has_value());
    // The Money target stands in for kinds without their own.
    effect_->RegisterTarget(ParticleType::Money, kTarget);
    EXPECT_EQ(effect_->TargetOf(ParticleType::Gold), kTarget);
}

TEST_F(ParticleMoveTest, ABurstFliesTheCountHeldToTheIconBounds) {
    // Fixed bounds keep the cases independent of the values shipped with the effect.
    effect_->MinIcon = 5;
    effect_->MaxIcon = 12;
    struct Case {
        int count, flies;
    };
    for (const Case& c : {Case{3, 5}, Case{8, 8}, Case{40, 12}}) {
        SCOPED_TRACE(c.count);
        effect_->Fly(ParticleType::Money, c.count, kFrom, kTarget);
        // Count keeps the number asked for, 40 in the last case, even though only 12 icons fly.
        EXPECT_EQ(effect_->Count, c.count);
        runtime_->Step(kParticleFrame);
        EXPECT_EQ(Flying(), c.flies);
        Run(2);
        EXPECT_EQ(Flying(), 0);
        // Compared with the current pool size because the burst of 12 needs more than the ten
        // icons made at start.
        EXPECT_EQ(effect_->IdleCount(), effect_->Icons().size());
    }
}

TEST_F(ParticleMoveTest, OnDoneRunsOnceWhenTheFirstStartedIconArrives) {
    // Asked before Fly, while the icon that will take off first is still the next idle one.
    host::Node* first = effect_->NextIdleIcon();
    ASSERT_NE(first, nullptr);
    int done = 0;
    Vec3 firstAtDone{0};
    effect_->Fly(ParticleType::Money, 8, kFrom, kTarget, [&] {
        ++done;
        // The position has to be read inside the callback, since the icon is moved back to the
        // start once it is pooled.
        firstAtDone = first->Position();
    });
    Run(3);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(glm::length(firstAtDone - kTarget), 0, 1e-2f);
    // Eight icons arrive, yet each handler runs once for the burst.
    EXPECT_EQ(firstArrivals_, 1);
    EXPECT_EQ(burstsEnded_, 1);
    // Back in the pool, waiting at the start.
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_EQ(first->Position(), kFrom);
}

TEST_F(ParticleMoveTest, EveryFlightTakesAtLeastHalfASecond) {
    // Both values are far below the floor, so the half-second minimum alone decides how long these
    // flights last.
    effect_->TimeToCollect = 0.05f;
    effect_->CoinFlyInteral = 0.04f;
    const size_t idle = effect_->IdleCount();
    int done = 0;
    effect_->Fly(ParticleType::Money, 6, kFrom, kTarget, [&] { ++done; });
    // The icons take off in the first frame; 29 frames are not yet half a second.
    for (int frame = 0; frame < 29; ++frame)
        runtime_->Step(kParticleFrame);
    EXPECT_EQ(Flying(), 6);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(firstArrivals_, 0);
    EXPECT_EQ(effect_->IdleCount(), idle - 6);
    // 29 frames are about 0.483 seconds; another 0.1 passes the half second, and all six icons are
    // back.
    Run(0.1f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(effect_->IdleCount(), idle);
}

TEST_F(ParticleMoveTest, ABurstDuringAnotherStartsAtOnceFromTheSameIdleIcons) {
    // Weak handles do not keep the icons alive, so the check at the end can tell pooled icons from
    // destroyed ones.
    std::vector<host::Weak<host::Node>> made = effect_->Icons();
    ASSERT_EQ(made.size(), 10u);
    int done = 0;
    effect_->Fly(ParticleType::Money, 5, kFrom, kTarget, [&] { ++done; });
    Run(0.1f);
    EXPECT_EQ(Flying(), 5);
    // The first burst is still in the air, so this one takes the five icons left of ten, and the
    // idle count falls to zero.
    effect_->Fly(ParticleType::Money, 5, {200, 200, 0}, kTarget, [&] { ++done; });
    runtime_->Step(kParticleFrame);
    EXPECT_EQ(Flying(), 10);
    EXPECT_EQ(effect_->Icons().size(), 10u);  // the five waiting ones took off
    EXPECT_EQ(effect_->IdleCount(), 0u);
    // A third needs more icons: they are made for it.
    effect_->Fly(ParticleType::Gold, 5, kFrom, kTarget, [&] { ++done; });
    runtime_->Step(kParticleFrame);
    EXPECT_EQ(Flying(), 15);
    EXPECT_EQ(effect_->Icons().size(), 15u);
    Run(3);
    // Each overlapping burst keeps its own callback, so three bursts give three calls.
    EXPECT_EQ(done, 3);
    EXPECT_EQ(effect_->IdleCount(), 15u);
    // Pooled, never destroyed.
    for (const auto& icon : made)
        EXPECT_TRUE(icon.IsLive());
    // Bursts of 12, each finished before the next, fit into the 15 pooled icons, so the pool must
    // not grow.
    for (int i = 0; i < 3; ++i) {
        effect_->Fly(ParticleType::Money, 12, kFrom, kTarget);
        Run(2);
    }
    EXPECT_EQ(effect_->Icons().size(), 15u);
    for (const auto& icon : effect_->Icons())
        EXPECT_TRUE(icon.IsLive());
}

TEST_F(ParticleMoveTest, WithoutAResPathNothingStarts) {
    // Cleared after SetUp, so the icons already exist and only the check made by Fly is exercised.
    effect_->ResPath.clear();
    int done = 0;
    host::log::Capture capture;
    effect_->Fly(ParticleType::Money, 8, kFrom, kTarget, [&] { ++done; });
    Run(2);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Flying(), 0);
    EXPECT_EQ(burstsEnded_, 0);
    EXPECT_TRUE(capture.Contains(host::log::Level::Warning, "ResPath is empty"));
    // The target and the start are still taken.
    EXPECT_EQ(effect_->TargetOf(ParticleType::Money), kTarget);
    EXPECT_EQ(effect_->StartPosition(), kFrom);
    // The waiting icons are moved to the new start even though none takes off.
    EXPECT_EQ(effect_->NextIdleIcon()->Position(), kFrom);
}

TEST_F(ParticleMoveTest, KindsWithTheirOwnSpriteShowIt) {
    effect_->spMoney = "star";
    effect_->spGold = "heart";
    effect_->spPorp = "gear";
    // The sprite fields do not match the kinds by name: ONE_BLOCK_DESTROY takes spMoney,
    // ONE_ROW_DESTROY spGold and CUSTOM_MOVE_BLOCK spPorp. Money has no sprite of its own and
    // gives an empty name, even with spMoney set.
    EXPECT_EQ(effect_->SpriteOf(ParticleType::ONE_BLOCK_DESTROY), "star");
    EXPECT_EQ(effect_->SpriteOf(ParticleType::ONE_ROW_DESTROY), "heart");
    EXPECT_EQ(effect_->SpriteOf(ParticleType::CUSTOM_MOVE_BLOCK), "gear");
    EXPECT_EQ(effect_->SpriteOf(ParticleType::Money), "");
    // Fetched before Fly, because this is the icon that will carry the burst's sprite.
    host::Node* first = effect_->NextIdleIcon();
    effect_->Fly(ParticleType::ONE_ROW_DESTROY, 3, kFrom, kTarget);
    runtime_->Step(kParticleFrame);
    auto* image = first->GetComponent<host::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite, "heart");
}

TEST_F(ParticleMoveTest, AnEffectWithoutAnIconModelSaysSoAndFliesNothing) {
    host::log::Capture capture;
    // Built by hand rather than through Create, so iconModel stays unset. ResPath is filled in
    // before the step that starts the component, which leaves the model as the missing piece.
    auto* bare = runtime_->CreateNode("Bare", ui_)->AddComponent<UIParticleMove>();
    bare->ResPath = "UIParticleMoveMain";
    runtime_->Step(kParticleFrame);
    EXPECT_TRUE(capture.Contains(host::log::Level::Error, "UIParticleMove ResPath Error"));
    EXPECT_TRUE(capture.Contains(host::log::Level::Error, "particle model is null"));
    int done = 0;
    // Flying with no icons must return normally: the callback does not run, no icon is made, and
    // the failure shows up only in the log.
    bare->Fly(ParticleType::Money, 3, kFrom, kTarget, [&] { ++done; });
    Run(2);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(bare->Icons().empty());
    EXPECT_TRUE(capture.Contains(host::log::Level::Error, "异常信息：0\t:\t0\n"));
}

}  // namespace
