#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Node.h"
#include "host/core/Phase.h"
#include "host/core/Pointer.h"
#include "host/core/Scheduler.h"
#include "host/core/Subscription.h"
#include "host/core/Time.h"

namespace host {

class AudioBackend;
class SceneManager;
class TemplateLibrary;
class TweenManager;

// Owns the scene graph, the clock, the scheduler and the tweens, and runs
// frames. There is one runtime per process (tests make one per case); the
// awaitables and tween helpers reach it through Current().
class Runtime {
  public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* TryCurrent();

    const host::Time& Time() const { return time_; }
    void SetTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }
    host::Scheduler& Scheduler() { return scheduler_; }
    SceneManager& Scenes() { return *scenes_; }
    TweenManager& Tweens() { return *tweens_; }
    TemplateLibrary& Templates() { return *templates_; }
    AudioBackend& Audio() { return *audio_; }
    // Replaces the sound output (the window build installs SDL_mixer).
    void SetAudioBackend(std::unique_ptr<AudioBackend> backend);

    // Size of the drawing surface in pixels; the window or the offscreen
    // target sets it, cameras and UI read it.
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }
    void SetScreenSize(int width, int height) {
        screenWidth_ = width > 0 ? width : 1;
        screenHeight_ = height > 0 ? height : 1;
    }

    // Frames per second the game asks for (-1: the platform default).
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // A new root node (or a child of `parent`).
    Node* CreateNode(std::string name, Node* parent = nullptr);
    const std::vector<std::unique_ptr<Node>>& Roots() const { return roots_; }
    // By path from the roots: "Canvas/root_node/Play_btn".
    Node* Find(std::string_view path) const;

    // Registered before the first frame; each runs once, in registration order,
    // before the first scene loads (or before the first frame, if no scene is
    // loaded explicitly).
    void AddLoadHook(std::function<void()> hook);
    void RunLoadHooks();

    // Host services that must run at a fixed point of the frame (input, web
    // requests, tweens, audio). The hook runs while the handle is kept.
    Subscription AddPhaseHook(Phase phase, std::function<void()> hook,
                              HookPosition position = HookPosition::BeforePhaseWork);

    // Every raw press, release and move of this runtime's pointer inputs,
    // before the UI and the ray cast, while the handle is kept. Watchers
    // cannot consume anything.
    using PointerWatcher = std::function<void(const PointerEvent&, PointerPhase)>;
    Subscription WatchPointer(PointerWatcher watcher);
    void TellPointerWatchers(const PointerEvent& event, PointerPhase phase) const;

    // One frame of `deltaSeconds` real time.
    void Step(float deltaSeconds);
    bool InFrame() const { return inFrame_; }

    // Cancels every wait and destroys every node now. Called by the destructor.
    void Shutdown();

  private:
    friend class Node;
    friend class Component;
    friend class SceneManager;

    struct PhaseHook {
        int id;
        Phase phase;
        HookPosition position;
        std::function<void()> hook;
    };

    void RunPhase(Phase phase);
    void RunPhaseHooks(Phase phase, HookPosition position);
    void RunComponentStarts();
    void RunComponentUpdates(bool late);
    void FlushDestroyed();
    void Register(Component* component);
    void QueueDestroy(Object* object);
    std::unique_ptr<Node> TakeRoot(Node* node);
    void AddRoot(std::unique_ptr<Node> node);

    host::Time time_;
    host::Scheduler scheduler_{time_};
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<TemplateLibrary> templates_;
    std::unique_ptr<AudioBackend> audio_;
    std::vector<std::unique_ptr<Node>> roots_;
    std::vector<Component*> components_;  // update order; null once destroyed
    // Parts of components_ in the same order: those not started yet, and
    // those whose Update / LateUpdate hook is not known to be empty (an
    // empty one is found out on its first call and dropped at the next pass).
    std::vector<Component*> unstarted_;
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    bool dropUpdaters_ = false;
    bool dropLateUpdaters_ = false;
    std::vector<Object*> destroyQueue_;
    std::vector<std::function<void()>> loadHooks_;
    bool loadHooksRun_ = false;
    std::vector<PhaseHook> phaseHooks_;
    struct PointerWatch {
        int id;
        std::shared_ptr<PointerWatcher> watcher;
    };
    std::vector<PointerWatch> pointerWatchers_;
    int nextHookId_ = 1;
    Lifetime lifetime_ = MakeLifetime();  // reached by phase-hook handles
    int targetFrameRate_ = -1;
    int screenWidth_ = 540;
    int screenHeight_ = 960;
    bool inFrame_ = false;
    bool shutDown_ = false;
    Runtime* previous_ = nullptr;
};

}  // namespace host
