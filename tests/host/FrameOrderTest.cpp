#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/FrameStep.h"
#include "host/audio/Audio.h"
#include "host/core/Await.h"
#include "host/core/Component.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/core/Task.h"
#include "host/tween/Tweens.h"

// Where each piece of a frame runs relative to the others. The tweens and
// the audio are hooked into the frame like any other host service, so these
// pin the order the game was written against.
namespace host {
namespace {

using host_test::kDt;
using Log = std::vector<std::string>;

class Recorder : public Component {
  public:
    explicit Recorder(Log& log) : log_(log) {}

  protected:
    void Update() override { log_.push_back("update"); }
    void LateUpdate() override { log_.push_back("late-update"); }

  private:
    Log& log_;
};

// Only one of the two per-frame hooks of its own, or one inherited from a
// type in between: the runtime must keep calling exactly those.
class LateOnly : public Component {
  public:
    explicit LateOnly(Log& log) : log_(log) {}

  protected:
    void LateUpdate() override { log_.push_back("late-only"); }

  private:
    Log& log_;
};

class UpdateOnly : public Component {
  public:
    explicit UpdateOnly(Log& log) : log_(log) {}

  protected:
    void Update() override { log_.push_back("update-only"); }

  private:
    Log& log_;
};

class InheritsUpdate : public UpdateOnly {
  public:
    using UpdateOnly::UpdateOnly;
};

Task<void> RecordAfterNextFrame(Log* log, std::string name, Phase phase) {
    co_await NextFrame(phase);
    log->push_back(std::move(name));
}

TEST(FrameOrder, HooksRunBeforeOrAfterThePhaseWorkInTheOrderAdded) {
    Runtime runtime;
    Log log;
    runtime.CreateNode("n")->AddComponent<Recorder>(log);
    Subscription after1 = runtime.AddPhaseHook(
        Phase::Update, [&] { log.push_back("after-1"); }, HookPosition::AfterPhaseWork);
    Subscription before1 = runtime.AddPhaseHook(Phase::Update, [&] { log.push_back("before-1"); });
    Subscription after2 = runtime.AddPhaseHook(
        Phase::Update, [&] { log.push_back("after-2"); }, HookPosition::AfterPhaseWork);
    Subscription before2 = runtime.AddPhaseHook(
        Phase::Update, [&] { log.push_back("before-2"); }, HookPosition::BeforePhaseWork);
    runtime.Step(kDt);  // the component starts
    log.clear();
    RecordAfterNextFrame(&log, "await", Phase::Update).Forget();
    runtime.Step(kDt);
    EXPECT_EQ(
        log, (Log{"before-1", "before-2", "update", "await", "after-1", "after-2", "late-update"}));
}

TEST(FrameOrder, EachHookAComponentHasRunsEveryFrameThoughItLacksTheOther) {
    Runtime runtime;
    Log log;
    Node* node = runtime.CreateNode("n");
    node->AddComponent<LateOnly>(log);
    node->AddComponent<InheritsUpdate>(log);
    node->AddComponent<Component>();  // no hooks of its own at all
    runtime.Step(kDt);                // they start
    for (int frame = 0; frame < 3; ++frame) {
        log.clear();
        runtime.Step(kDt);
        EXPECT_EQ(log, (Log{"update-only", "late-only"})) << "frame " << frame;
    }
    // Turned off and on again, they are still called.
    node->SetActive(false);
    log.clear();
    runtime.Step(kDt);
    EXPECT_TRUE(log.empty());
    node->SetActive(true);
    runtime.Step(kDt);
    EXPECT_EQ(log, (Log{"update-only", "late-only"}));
}

TEST(FrameOrder, TweensStepAfterTheComponentUpdatesAndTheUpdateAwaits) {
    Runtime runtime;
    Log log;
    runtime.CreateNode("n")->AddComponent<Recorder>(log);
    float value = 0;
    tweens::To<float>([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f).OnUpdate([&] {
        log.push_back("tween");
    });
    Subscription before = runtime.AddPhaseHook(Phase::Update, [&] { log.push_back("before"); });
    Subscription after = runtime.AddPhaseHook(
        Phase::Update, [&] { log.push_back("after"); }, HookPosition::AfterPhaseWork);
    runtime.Step(kDt);
    log.clear();
    RecordAfterNextFrame(&log, "await", Phase::Update).Forget();
    RecordAfterNextFrame(&log, "late-await", Phase::PreLateUpdate).Forget();
    runtime.Step(kDt);
    EXPECT_EQ(log,
              (Log{"before", "update", "await", "tween", "after", "late-update", "late-await"}));
}

// A voice that runs out in a frame is still playing for an await resumed in
// that frame's PostLateUpdate: the audio steps after the phase's awaits.
Task<void> ReportPlayingAtPostLateUpdate(AudioBackend* audio, int voice, Log* log) {
    co_await NextFrame(Phase::PostLateUpdate);
    log->push_back(audio->IsPlaying(voice) ? "playing" : "stopped");
}

TEST(FrameOrder, AudioStepsInPostLateUpdateAfterTheAwaits) {
    Runtime runtime;
    AudioClip clip{.name = "blip", .file = {}, .lengthSeconds = 0.01f, .backendData = nullptr};
    const int voice = runtime.Audio().Play(clip, 1, 1, false);
    ASSERT_GT(voice, 0);
    Log log;
    ReportPlayingAtPostLateUpdate(&runtime.Audio(), voice, &log).Forget();
    runtime.Step(kDt);
    EXPECT_EQ(log, Log{"playing"});
    EXPECT_FALSE(runtime.Audio().IsPlaying(voice));
}

TEST(FrameOrder, AReplacedAudioBackendIsNoLongerStepped) {
    class CountingBackend : public NullAudioBackend {
      public:
        explicit CountingBackend(int& steps) : steps_(steps) {}
        void Update(float dt) override {
            ++steps_;
            NullAudioBackend::Update(dt);
        }

      private:
        int& steps_;
    };
    Runtime runtime;
    int first = 0, second = 0;
    runtime.SetAudioBackend(std::make_unique<CountingBackend>(first));
    runtime.Step(kDt);
    runtime.SetAudioBackend(std::make_unique<CountingBackend>(second));
    runtime.Step(kDt);
    runtime.Step(kDt);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

}  // namespace
}  // namespace host
