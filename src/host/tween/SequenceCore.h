#pragma once

#include <memory>
#include <vector>

#include "host/tween/TweenCore.h"

namespace host::detail {

// A timeline of nested tweens and callbacks. It owns its children and moves
// them itself: in start order going forwards, so a later leg reads its start
// values after the earlier ones finished, and in reverse going backwards.
class SequenceCore final : public TweenCore {
  public:
    SequenceCore();

    // Building; all refuse (and log) once the sequence has begun playing.
    void Append(const std::shared_ptr<TweenCore>& tween);
    void Join(const std::shared_ptr<TweenCore>& tween);
    void Insert(float time, const std::shared_ptr<TweenCore>& tween);
    void Prepend(const std::shared_ptr<TweenCore>& tween);
    void AppendInterval(float seconds);
    void PrependInterval(float seconds);
    void InsertCallback(float time, TweenCallback callback);
    void AppendCallback(TweenCallback callback) {
        InsertCallback(LoopDuration(), std::move(callback));
    }
    void PrependCallback(TweenCallback callback);

    int KillNestedOf(const Object* target, bool complete) override;

  protected:
    void Render(int loop, float progress) override;
    void ResetNested() override;
    void OnDied() override;

  private:
    struct Entry {
        float start = 0;
        std::shared_ptr<TweenCore> tween;  // or, when null, a callback
        TweenCallback callback;
        bool fired = false;  // callbacks: already run in this loop
    };

    bool CanEdit() const;
    // Takes `tween` as a child; its span on the timeline, or < 0 if refused.
    float Adopt(const std::shared_ptr<TweenCore>& tween);
    void Place(Entry entry);
    void Shift(float seconds);
    void MoveForward(float to, bool fireCallbacks);
    void MoveBackward(float to, bool fireCallbacks);
    void RewindChildren();
    void RearmCallbacks();
    static void RunCallback(Entry& entry);

    std::vector<Entry> entries_;  // sorted by start; ties keep insertion order
    float lastStart_ = 0;         // where Join puts the next child
    float position_ = 0;          // where the children were last put
    int renderedLoop_ = 0;
};

}  // namespace host::detail
