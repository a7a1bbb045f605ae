#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "host/core/Subscription.h"
#include "host/tween/TweenTypes.h"

namespace host {

class Object;
class Runtime;

namespace detail {
class TweenCore;
}

// Owns every playing tween and advances them once a frame, in the Update
// phase after the component updates and the awaits resumed there (a phase
// hook of its own). Lives in the Runtime; the helpers in Tweens.h reach it
// through Runtime::Current().
//
// Callbacks may create, kill or complete tweens while Update runs: the list is
// only compacted once nothing walks it, and tweens made during an Update get
// their first step on the next one. Dead tweens (and ones moved into a
// sequence) are dropped by the first walk that sees them, so a finished tween
// costs nothing for long, whoever still holds a handle to it.
class TweenManager {
  public:
    explicit TweenManager(Runtime& runtime);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Tweens that ignore the time scale step by unscaledDeltaTime.
    void Update(float deltaTime, float unscaledDeltaTime);

    // With `complete`, every tween first jumps to its end (callbacks included).
    // The Kill functions return how many tweens they killed.
    int KillAll(bool complete = false);
    int Kill(const TweenId& id, bool complete = false);
    // Also reaches tweens nested in sequences; the sequences themselves go on.
    int KillTarget(const Object* target, bool complete = false);

    // Live top-level tweens and sequences (a sequence's children are not counted).
    size_t ActiveCount() const;

    // Takes a new tween; used by the creation helpers.
    void Add(std::shared_ptr<detail::TweenCore> tween);

  private:
    // Keeps the list from being compacted while something walks it.
    class Walk;
    void Compact();
    // The one kill loop: `killOne` sees every live top-level tween and
    // returns how many it killed.
    template <class KillOne>
    int KillEach(KillOne&& killOne);

    Subscription frameHook_;
    std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
    int walking_ = 0;
    bool dirty_ = false;
};

}  // namespace host
